// Videos in the real window over the fake stick: a console video's title edited in place, and the
// question before videos the console will not play are copied onto the stick, with what each answer does.
#include "ListWindow.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/Clips.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/Mp4Builder.h"
#include "transfer/ClipboardFiles.h"
#include "transfer/gui/ConvertQuestion.h"
#include "transfer/gui/EditErrors.h"
#include "transfer/gui/FileOperationDialogs.h"
#include "video/Converter.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Stands in for the error box, so that no dialog waits for a click. Each message is kept as
// "title: message", the form the tests compare with.
class RecordingEditErrors final : public IEditErrorUi {
public:
    void ShowError(QWidget*, std::string_view title, std::string_view message) override {
        shown.push_back(std::string(title) + ": " + std::string(message));
    }
    Strings shown;
};

/// Answers the question before the copy as the test says, and records what it was shown.
class ScriptedConvertQuestion final : public IConvertQuestionUi {
public:
    ConvertAnswer Ask(QWidget*, const std::vector<video::VideoToConvert>& videos) override {
        // One entry for each question, holding the names asked about in it. So the outer size
        // counts the questions, and an empty list means that none was put.
        asked.emplace_back();
        for (const auto& video : videos) {
            asked.back().push_back(video.name);
        }
        return answer;
    }
    ConvertAnswer answer = ConvertAnswer::kCancel;
    std::vector<Strings> asked;
};

// Puts the window over a stick with two videos in its root, one whose title can be edited and one
// that can't, and replaces the dialogs an edit or a paste could open with recorders.
class VideoEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clipboard belongs to the whole process, so what an earlier test put there would
        // still be found.
        QGuiApplication::clipboard()->clear();
        fakes::WriteTitledMp4(m_window.Stick().Path() / "M4V00001.MP4", u"運動会");
        m_window.Stick().WriteFile("M4V00001.THM", "thumb");
        // Has the extension of a video but not its contents: it is listed by its file name, and a
        // new title can't be written into it.
        m_window.Stick().WriteFile("M4V00002.MP4", "no MP4 at all");
        // The window existed before these files did. Navigating to "" lists the current folder
        // again, and 0 means that it worked.
        ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    }

    CFileListCtrl& List() { return m_window.List(); }

    // Looks at the current item only, and gives null when no editor is open there. The tests ask
    // anew after each step instead of keeping the pointer, as an editor goes away when its edit
    // ends.
    QLineEdit* Editor() {
        auto* editor = qobject_cast<QLineEdit*>(List().indexWidget(List().currentIndex()));
        return editor != nullptr && editor->objectName() == QStringLiteral("renameEditor") ? editor : nullptr;
    }

    Strings OnStick(const std::string& folder = {}) const {
        return fakes::SortedNames(m_window.Stick().Path() / folder);
    }

    std::string Bytes(const char* name) const { return fakes::ReadBytes(m_window.Stick().Path() / name); }

    ListWindow m_window;
    fakes::ScriptedFileOperationUi m_dialogs;
    // Each recorder is declared before the scope that installs it. Destruction runs in reverse, so
    // a recorder is uninstalled before it goes, and both go before the window.
    ScopedFileOperationDialogs m_installedDialogs{m_dialogs};
    RecordingEditErrors m_errors;
    ScopedEditErrors m_installedErrors{m_errors};
    ScriptedConvertQuestion m_question;
    ScopedConvertQuestion m_installedQuestion{m_question};
};

TEST_F(VideoEditTest, F2EditsTheTitleShownAndStoredAndTheNameOnDiskStays) {
    // The names on disk before the edit. The title lives inside the MP4, so this list has to be
    // the same afterwards.
    const Strings names = OnStick();
    m_window.Select({"運動会.MP4"});
    m_window.Key(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    // The title without the list's ".MP4", all of it to be typed over.
    EXPECT_EQ(Editor()->text(), QStringLiteral("運動会"));
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("運動会"));
    // Inserting replaces the selection. As the whole title is selected, the result is the new
    // title alone and not both joined.
    Editor()->insert(QStringLiteral("花火大会"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    // The list takes up the new title some time after Return, so the row is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.RowOf("花火大会.MP4") >= 0; }));
    EXPECT_EQ(ReadVideoTitle("P:\\M4V00001.MP4"), std::optional<std::string>("花火大会.MP4"));
    EXPECT_EQ(OnStick(), names);
    EXPECT_EQ(m_window.RowOf("運動会.MP4"), -1);
    // The current item follows the video to the row of its new title.
    EXPECT_EQ(List().currentIndex().row(), m_window.RowOf("花火大会.MP4"));
    EXPECT_TRUE(m_errors.shown.empty()) << testing::PrintToString(m_errors.shown);

    // 名前の変更 in the context menu opens the same editor.
    const auto menu = List().MakeContextMenu();
    QAction* rename = menu->findChild<QAction*>(QStringLiteral("rename"));
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    // The menu isn't put on screen, which would wait for the user; its action is handed straight
    // to the list.
    List().OnMenuCommand(rename);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QStringLiteral("花火大会"));
}

TEST_F(VideoEditTest, EscapeAndAnUnchangedTitleChangeNothing) {
    const std::string before = Bytes("M4V00001.MP4");
    // Two ways to end without a change: Escape after typing something, and Return on the title as
    // it was.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        m_window.Select({"運動会.MP4"});
        m_window.Key(Qt::Key_F2);
        ASSERT_NE(Editor(), nullptr);
        if (key == Qt::Key_Escape) {
            Editor()->insert(QStringLiteral("花火"));
        }
        QTest::keyClick(Editor(), key);
        // There is nothing to wait for when nothing should happen, so a write or an error that
        // comes late gets 50 ms to show itself.
        QTest::qWait(50);
        EXPECT_FALSE(List().IsRenaming());
        EXPECT_EQ(Bytes("M4V00001.MP4"), before);
        EXPECT_GE(m_window.RowOf("運動会.MP4"), 0);
    }
    EXPECT_TRUE(m_errors.shown.empty());
}

TEST_F(VideoEditTest, ARefusedTitleSaysWhyLeavesTheFileAndOffersTheTitleAgain) {
    const std::string before = Bytes("M4V00002.MP4");
    m_window.Select({"M4V00002.MP4"});
    m_window.Key(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QStringLiteral("M4V00002"));
    Editor()->setText(QStringLiteral("花火"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_errors.shown.size() == 1; }));
    // The message names the item as the editor showed it, without the extension.
    EXPECT_EQ(m_errors.shown[0],
              "タイトルの変更: 'M4V00002' のタイトルを変更できません: ファイルを書き換えられませんでした");
    EXPECT_EQ(Bytes("M4V00002.MP4"), before);
    EXPECT_GE(m_window.RowOf("M4V00002.MP4"), 0);
    ASSERT_NE(Editor(), nullptr);
    // The editor opens again with the refused text, not with the old name, so the user can correct
    // it without typing it anew.
    EXPECT_EQ(Editor()->text(), QStringLiteral("花火"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
}

/// Clips on C: made once: one the console will not play (H.264 High profile 640×480 in Matroska), and
/// one it will where only what a file holds counts (that clip converted).
class CheckBeforeCopyTest : public VideoEditTest {
protected:
    // Encoding and converting take long, so the clips are made once for the suite and copied for
    // each test.
    static void SetUpTestSuite() {
        video::QuietLibraryMessages();
        s_clips = new fakes::TempDir;
        fakes::ClipSpec spec;
        spec.width = 640;
        spec.height = 480;
        spec.videoOptions = {"-profile:v", "high"};
        spec.format = "matroska";
        fakes::MakeClip(s_clips->Path() / "high.mkv", spec);
        video::ConvertRequest request;
        // The second clip comes from the same converter that the paste uses.
        request.source = (s_clips->Path() / "high.mkv").string();
        request.target = (s_clips->Path() / "ready.mp4").string();
        ASSERT_TRUE(video::ConvertVideo(std::move(request)).ok);
    }
    static void TearDownTestSuite() {
        delete s_clips;
        s_clips = nullptr;
    }

    void SetUp() override {
        // The base class has to go first: it fills the stick and lists it. The clips are copied so
        // that no test works on the shared originals.
        VideoEditTest::SetUp();
        for (const char* name : {"high.mkv", "ready.mp4"}) {
            fs::copy_file(s_clips->Path() / name, m_window.System().Path() / name);
        }
        m_window.System().WriteFile("notes.txt", "notes");
    }

    /// Pastes files of C: into a folder of the stick, as GNOME Files puts them on the clipboard.
    void Paste(const Strings& names, const char* folder) {
        QStringList lines{QStringLiteral("copy")};
        for (const auto& name : names) {
            lines << QString::fromStdString("file://" + (m_window.System().Path() / name).string());
        }
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kGnomeCopiedFilesType), lines.join(QLatin1Char('\n')).toUtf8());
        // The clipboard takes ownership of the data, so it isn't deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        // A paste goes into the folder on show, so the navigation comes before the key. The tests
        // look at the stick right after this returns, without waiting.
        m_window.Go(folder);
        m_window.Key(Qt::Key_V, Qt::ControlModifier);
    }

    inline static fakes::TempDir* s_clips = nullptr;
};

TEST_F(CheckBeforeCopyTest, EachAnswerOfTheQuestion) {
    struct Case {
        ConvertAnswer answer;
        Strings inB;
        Strings converted; // in MP_ROOT\100ANV01
        const char* shown; // a row of the list afterwards, in P:\B
    };
    const Case cases[] = {
        {ConvertAnswer::kConvert, {"notes.txt"}, {"MAQ00001.MP4", "MAQ00001.THM"}, "notes.txt"},
        {ConvertAnswer::kCopyAsIs, {"high.mkv", "notes.txt"}, {}, "high.mkv"},
        {ConvertAnswer::kCancel, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Each case starts from an empty B and no folder for converted videos; otherwise files of
        // the case before would be counted, and the numbering would not begin at MAQ00001 again.
        // Removing a folder that isn't there is no error.
        fs::remove_all(m_window.Stick().Path() / "B");
        fs::remove_all(m_window.Stick().Path() / "MP_ROOT/100ANV01");
        m_window.Stick().MakeDir("B");
        m_question.asked.clear();
        m_question.answer = c.answer;
        Paste({"high.mkv", "notes.txt"}, "P:\\B");
        // One question, naming the video alone: the text file pasted with it isn't asked about.
        EXPECT_EQ(m_question.asked, std::vector<Strings>{{"high.mkv"}});
        // Converting sends the video to MP_ROOT\100ANV01 while the text file still lands in B.
        // Cancelling stops the whole paste, the text file included.
        EXPECT_EQ(OnStick("B"), c.inB);
        // The folder exists only where something was converted, and a missing one can't be listed,
        // so it counts as empty.
        EXPECT_EQ(fs::exists(m_window.Stick().Path() / "MP_ROOT/100ANV01") ? OnStick("MP_ROOT/100ANV01")
                                                                           : Strings{},
                  c.converted);
        if (c.shown != nullptr) {
            EXPECT_GE(m_window.RowOf(c.shown), 0);
        }
        EXPECT_TRUE(fs::exists(m_window.System().Path() / "high.mkv"));
    }
    EXPECT_TRUE(m_dialogs.errors.empty()) << testing::PrintToString(m_dialogs.errors);
}

TEST_F(CheckBeforeCopyTest, VideosThatPlayAndOtherFilesAreNotAskedAbout) {
    Paste({"ready.mp4", "notes.txt"}, "P:\\B");
    EXPECT_TRUE(m_question.asked.empty());
    // The video gets a console name here too, but no thumbnail beside it, unlike in the folder
    // under MP_ROOT further down.
    EXPECT_EQ(OnStick("B"), (Strings{"M4V00001.MP4", "notes.txt"}));
    // Off the stick nothing is asked either.
    Paste({"high.mkv"}, "C:\\");
    EXPECT_TRUE(m_question.asked.empty());
}

TEST_F(CheckBeforeCopyTest, ConvertedIntoTheFolderOnShowIsListed) {
    m_window.Stick().MakeDir("MP_ROOT/100ANV01");
    m_question.answer = ConvertAnswer::kConvert;
    Paste({"high.mkv"}, "P:\\MP_ROOT\\100ANV01");
    EXPECT_EQ(OnStick("MP_ROOT/100ANV01"), (Strings{"MAQ00001.MP4", "MAQ00001.THM"}));
    // The file on disk is MAQ00001.MP4; the list shows it by its title, which comes from the name
    // of the source.
    EXPECT_GE(m_window.RowOf("high.MP4"), 0);
}

TEST_F(CheckBeforeCopyTest, AVideoCopiedIntoTheConsolesFolderWithoutAThumbnailGetsOne) {
    m_window.Stick().MakeDir("MP_ROOT/100MNV01");
    m_question.answer = ConvertAnswer::kCopyAsIs;
    Paste({"ready.mp4"}, "P:\\MP_ROOT\\100MNV01");
    EXPECT_EQ(OnStick("MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4", "M4V00001.THM"}));
    // A JPEG file begins with the bytes FF D8, so the thumbnail is a real picture and not an empty
    // file.
    EXPECT_EQ(fakes::ReadBytes(m_window.Stick().Path() / "MP_ROOT/100MNV01/M4V00001.THM").substr(0, 2),
              "\xFF\xD8");
    EXPECT_TRUE(m_dialogs.errors.empty()) << testing::PrintToString(m_dialogs.errors);
}

TEST_F(CheckBeforeCopyTest, ACancelledConversionLeavesNothing) {
    m_question.answer = ConvertAnswer::kConvert;
    // Set before the paste, because the paste has ended by the time Paste returns.
    m_dialogs.cancelNow = true;
    Paste({"high.mkv"}, "P:\\MP_ROOT\\100MNV01");
    EXPECT_EQ(m_question.asked.size(), 1U);
    EXPECT_TRUE(OnStick("MP_ROOT/100MNV01").empty());
    // Not even the folder for converted videos may be left behind, so MP_ROOT holds just the
    // folder it had.
    EXPECT_EQ(OnStick("MP_ROOT"), Strings{"100MNV01"});
}

} // namespace
