#pragma once

#include <QApplication>

/// The one QApplication of the test program, made on first use; runs offscreen unless told otherwise.
QApplication& TestApplication();
