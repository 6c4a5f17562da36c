#pragma once

#include <QTranslator>
#include <cstdio>
#include <memory>

// What the program sets up around its window before it opens: what it tells the desktop and the
// terminal, and the language of Qt's own texts.

/// The application id: the name of the desktop entry, the icon and the AppStream component.
extern const char* const kApplicationId;

/// Names each malformed KOLVA_DRIVES entry on the stream, one line each, as the command line does, so
/// that a mistyped simulated drive does not vanish without a word.
void ReportMalformedDriveEntries(std::FILE* out);

/// Installs Qt's Japanese translations (the edit menus, the standard buttons) into the application;
/// null when they are not installed. The texts stay translated while the result lives.
std::unique_ptr<QTranslator> LoadQtTranslations();
