#pragma once

#include <QApplication>

/// The one QApplication of the test program, made by its main; offscreen unless a platform is named.
QApplication& TestApplication();
