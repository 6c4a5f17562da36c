/*
 * Checks two steps of program start: reporting malformed entries of KOLVA_DRIVES, and loading Qt's
 * own translations. The report is written to a memory stream and compared as text, with the
 * variable set anew for each case. The translations are judged by the context menu of a line edit,
 * read before, during and after the translator's life.
 */
#include "app/Startup.h"

#include "QtTestApp.h"
#include "tests/fakes/ScopedEnv.h"

#include <QLineEdit>
#include <QMenu>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace {

std::string Reported() {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    ReportMalformedDriveEntries(out);
    // The buffer and size of open_memstream are valid only after a flush or close, so the stream
    // is closed before they are read. The buffer then belongs to the caller and is freed below.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(StartupTest, NamesEachMalformedDriveEntryOnItsOwnLine) {
    {
        // The entry for R is well formed despite the escape character in its path, so two of the
        // five entries are reported.
        fakes::ScopedEnv drives("KOLVA_DRIVES",
                                "P=removable:/tmp;bad;Q=nothing:/x;E=empty;R=fixed:/a\x1b[2J");
        EXPECT_EQ(Reported(), "kolva: skipping malformed KOLVA_DRIVES entry 'bad'\n"
                              "kolva: skipping malformed KOLVA_DRIVES entry 'Q=nothing:/x'\n");
    }
    {
        // An entry that could move the terminal's cursor is shown escaped.
        fakes::ScopedEnv drives("KOLVA_DRIVES", "x\x1b[2J");
        // The escape byte 0x1b comes out as a backslash and its octal value, 033.
        EXPECT_EQ(Reported(), "kolva: skipping malformed KOLVA_DRIVES entry 'x\\033[2J'\n");
    }
    fakes::ScopedEnv drives("KOLVA_DRIVES", "P=removable:/tmp;E=empty");
    EXPECT_EQ(Reported(), "");
}

QStringList EditMenuTexts() {
    QLineEdit edit;
    // The menu belongs to the caller. A new edit and menu are made on each call, so the texts come
    // from the translator installed at that moment.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

TEST(StartupTest, QtsOwnTextsAreJapanese) {
    TestApplication();
    const QStringList english = EditMenuTexts();
    ASSERT_FALSE(english.isEmpty());
    {
        std::unique_ptr<QTranslator> translations = LoadQtTranslations();
        ASSERT_NE(translations, nullptr);
        const QStringList japanese = EditMenuTexts();
        ASSERT_EQ(japanese.size(), english.size());
        for (qsizetype i = 0; i < japanese.size(); ++i) {
            // Compared one by one, so that a single untranslated entry fails the test.
            EXPECT_NE(japanese[i], english[i]) << english[i].toStdString();
        }
        EXPECT_TRUE(japanese.join(QString()).contains(QStringLiteral("貼り付け")))
            << japanese.join(u' ').toStdString();
    }
    // Gone with the translator, so that other tests see Qt's texts as they were.
    EXPECT_EQ(EditMenuTexts(), english);
}

} // namespace
