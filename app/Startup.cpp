/*
 * Reports drive entries that could not be parsed and loads Qt's Japanese texts.
 */
#include "app/Startup.h"

#include "cli/TerminalText.h"
#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope otherwise lacks.
const char* const kApplicationId = KOLVA_APP_ID;

void ReportMalformedDriveEntries(std::FILE* out) {
    for (const auto& entry : platform::MalformedDriveEntries()) {
        std::fprintf(out, "kolva: skipping malformed KOLVA_DRIVES entry '%s'\n",
                     cli::EscapeForTerminal(entry).c_str());
    }
}

std::unique_ptr<QTranslator> LoadQtTranslations() {
    // The whole interface is Japanese whatever the locale, so Qt's own texts are too.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    // The application object must exist by now. It does not take ownership, so the caller has to
    // keep the returned translator.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
