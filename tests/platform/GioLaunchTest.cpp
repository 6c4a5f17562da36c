// The launcher over GIO, on a desktop of the test's own: GLib reads its XDG folders once per
// process, so every test here runs again in a process of its own with the sandbox's environment.
#include "platform/Launch.h"
#include "tests/fakes/XdgSandbox.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using platform::LaunchStatus;

// The recorder claims the first type and is its default. The second has a file pattern but no
// application that claims it.
constexpr const char* kTestType = "application/x-kolva-test";
constexpr const char* kOrphanType = "application/x-kolva-orphan";

// Sets up two file types and one application that records how it was called. Entries are added to
// the sandbox before the first call to Gio() that should see them, because GIO reads them in then.
class GioLaunchTest : public ::testing::Test {
protected:
    GioLaunchTest() {
        m_xdg.AddType(kTestType, "*.kvt");
        m_xdg.AddType(kOrphanType, "*.kvo");
        AddRecorderApp("recorder", "Recorder", {kTestType});
        m_xdg.SetDefault(kTestType, "kolva-recorder.desktop");
        std::filesystem::create_directories(Docs());
    }

    // Makes the entry "kolva-<name>.desktop", whose command is the recording program followed by
    // %f, the field code for a single file. With no types given, the application can still be
    // chosen by its id but is nobody's default.
    void AddRecorderApp(const std::string& name, const std::string& title,
                        const std::vector<std::string>& types) {
        m_xdg.AddApplication("kolva-" + name + ".desktop", title, m_xdg.AddRecorder(name).string() + " %f",
                             types);
    }
    std::filesystem::path Docs() const { return m_xdg.Root() / "docs"; }
    // Writes the file before giving its path, so a test can pass the result straight to the
    // launcher.
    std::string Doc(const std::string& name, const std::string& bytes = "x") const {
        fakes::WriteBytes(Docs() / name, bytes);
        return (Docs() / name).string();
    }

    // Called only after the RunInOwnProcess check, so that the outer process does not load GIO
    // with the real desktop's folders.
    platform::ILaunchService& Gio() { return platform::Launcher(); }

    fakes::XdgSandbox m_xdg;
};

TEST_F(GioLaunchTest, AnyFileNameReachesTheApplicationAsExactlyOneArgument) {
    // True in the process that only starts the second run; the body below runs where it is false,
    // under the sandbox's environment.
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    // Each name holds something that a shell, the Exec line's quoting or its field codes could
    // take apart or replace. If a shell ran the fourth one, it would leave a file called pwned,
    // which is looked for at the end.
    const std::vector<std::string> names = {
        "with space.kvt",          "single'quote\"double.kvt", "semi;colon&amp.kvt",
        "$(touch pwned) `id`.kvt", "-leading-dash.kvt",        "new\nline.kvt",
        "back\\slash *.kvt",       "field %f %u codes.kvt",    "日本語 タイトル.kvt",
    };
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(Doc(name));
        const platform::LaunchResult result = Gio().OpenWithDefault(paths.back());
        EXPECT_EQ(result.status, LaunchStatus::Started) << name << ": " << result.reason;
    }
    // Started means only that the program was launched, so the recorded calls have to be waited
    // for.
    const auto calls = m_xdg.WaitForCalls(names.size());
    std::vector<std::string> received;
    for (const auto& call : calls) {
        EXPECT_EQ(call.program, "recorder");
        // A path split at its space, as in "with space.kvt", would arrive as two arguments.
        ASSERT_EQ(call.arguments.size(), 1u) << "one call got " << call.arguments.size() << " arguments";
        received.push_back(call.arguments[0]);
    }
    // The programs run side by side and may record in any order, so both lists are sorted before
    // they are compared.
    std::sort(paths.begin(), paths.end());
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, paths);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(Docs() / "pwned"));
}

TEST_F(GioLaunchTest, TheTypeComesFromTheNameAndOtherwiseFromTheFirstBytes) {
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    AddRecorderApp("texter", "Texter", {"text/plain"});
    // The length is given because the bytes start with a zero, where a plain C string would end.
    // The content is not text, yet the name's pattern decides.
    EXPECT_EQ(Gio().ContentTypeOf(Doc("binary.kvt", std::string("\x00\x01\x02", 3))), kTestType);
    // README matches neither pattern of the fixture, so its type has to come from its content.
    const std::string readme = Doc("README", "Plain words, nothing else.\n");
    EXPECT_EQ(Gio().ContentTypeOf(readme), "text/plain");
    EXPECT_EQ(Gio().OpenWithDefault(readme).status, LaunchStatus::Started);
    const auto calls = m_xdg.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "texter");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{readme});
}

TEST_F(GioLaunchTest, ATypeWithNoApplicationHasNone) {
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    // The type is known from *.kvo, but no entry claims it, so nothing may be started.
    EXPECT_EQ(Gio().OpenWithDefault(Doc("lonely.kvo")).status, LaunchStatus::NoApplication);
    EXPECT_TRUE(m_xdg.WaitForCalls(0).empty());
}

TEST_F(GioLaunchTest, ApplicationsAreTheRecommendedFirstThenTheOthersByName) {
    m_xdg.AddApplication("kolva-zeta.desktop", "Zeta Viewer", "/bin/true %F", {kTestType});
    m_xdg.AddApplication("kolva-beta.desktop", "beta tool", "/bin/true %u");
    m_xdg.AddApplication("kolva-alpha.desktop", "Alpha", "/bin/true %f");
    // Without a field code in its command an application cannot be given a file, so this one must
    // be missing from both lists, as must the NoDisplay one below.
    m_xdg.AddApplication("kolva-nofile.desktop", "Takes No File", "/bin/true");
    m_xdg.AddApplication("kolva-hidden.desktop", "Hidden", "/bin/true %f", {}, "NoDisplay=true\n");
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    std::vector<std::pair<std::string, bool>> listed;
    for (const platform::AppEntry& app : Gio().ApplicationsFor(kTestType)) {
        listed.emplace_back(app.name, app.recommended);
    }
    // Recorder and Zeta Viewer claim the type and come first, although Alpha sorts before both by
    // name.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Recorder", true}, {"Zeta Viewer", true}, {"Alpha", false}, {"beta tool", false}};
    EXPECT_EQ(listed, expected);

    // A type nothing claims offers every application that takes files, none recommended.
    listed.clear();
    for (const platform::AppEntry& app : Gio().ApplicationsFor(kOrphanType)) {
        listed.emplace_back(app.id, app.recommended);
    }
    // Sorted by title without regard to case: in plain byte order "beta tool" would come after
    // "Zeta Viewer", since small letters follow capitals.
    const std::vector<std::pair<std::string, bool>> all = {{"kolva-alpha.desktop", false},
                                                           {"kolva-beta.desktop", false},
                                                           {"kolva-recorder.desktop", false},
                                                           {"kolva-zeta.desktop", false}};
    EXPECT_EQ(listed, all);
}

TEST_F(GioLaunchTest, BrokenEntriesCountAsNoApplication) {
    // GIO drops an entry whose Exec line does not parse or whose program does not exist; the file
    // then has no application, and the Open With dialog does not offer the broken ones.
    m_xdg.AddType("application/x-kolva-broken", "*.kvb");
    m_xdg.AddType("application/x-kolva-missing", "*.kvm");
    // The opening quote is never closed, so the command does not parse.
    m_xdg.AddApplication("kolva-broken.desktop", "Broken", "\"/bin/true %f", {"application/x-kolva-broken"});
    m_xdg.AddApplication("kolva-missing.desktop", "Missing", "/nonexistent/program %f",
                         {"application/x-kolva-missing"});
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    EXPECT_EQ(Gio().OpenWithDefault(Doc("a.kvb")).status, LaunchStatus::NoApplication);
    EXPECT_EQ(Gio().OpenWithDefault(Doc("a.kvm")).status, LaunchStatus::NoApplication);
    for (const platform::AppEntry& app : Gio().ApplicationsFor("application/x-kolva-broken")) {
        EXPECT_NE(app.id, "kolva-broken.desktop");
        EXPECT_NE(app.id, "kolva-missing.desktop");
    }
    // Asking for an application by its id gives ProgramMissing where asking by the file's type
    // gives NoApplication: here a certain application was wanted and could not be had.
    EXPECT_EQ(Gio().OpenWith("kolva-broken.desktop", Doc("a.kvt")).status, LaunchStatus::ProgramMissing);
}

TEST_F(GioLaunchTest, AProgramThatIsGoneLeavesItsTypeWithoutApplication) {
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    // This first start makes GIO read the entries while the program still exists.
    ASSERT_EQ(Gio().OpenWithDefault(Doc("first.kvt")).status, LaunchStatus::Started);
    ASSERT_EQ(m_xdg.WaitForCalls(1).size(), 1u);
    // GIO has read the entries already; the program goes afterwards, and GIO looks again.
    std::filesystem::remove(m_xdg.Root() / "bin/recorder");
    EXPECT_EQ(Gio().OpenWithDefault(Doc("second.kvt")).status, LaunchStatus::NoApplication);
    const platform::LaunchResult chosen = Gio().OpenWith("kolva-recorder.desktop", Doc("second.kvt"));
    EXPECT_EQ(chosen.status, LaunchStatus::ProgramMissing);
    // The reason names the entry that was asked for, so the user can tell which application is
    // gone.
    EXPECT_NE(chosen.reason.find("kolva-recorder.desktop"), std::string::npos) << chosen.reason;
    // Still the one call from the first file: neither later attempt started anything.
    EXPECT_EQ(m_xdg.WaitForCalls(1).size(), 1u);
}

TEST_F(GioLaunchTest, AProgramThatCannotStartIsReported) {
    m_xdg.AddType("application/x-kolva-stuck", "*.kvs");
    // The script itself exists, but the interpreter in its first line does not, so the failure
    // comes only when the system tries to run it. That is why CannotStart is expected and not
    // ProgramMissing.
    const auto program = m_xdg.AddScript("stuck", "#!/nonexistent/interpreter\n");
    m_xdg.AddApplication("kolva-stuck.desktop", "Stuck Viewer", program.string() + " %f",
                         {"application/x-kolva-stuck"});
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    const platform::LaunchResult result = Gio().OpenWithDefault(Doc("a.kvs"));
    EXPECT_EQ(result.status, LaunchStatus::CannotStart);
    EXPECT_NE(result.reason.find("Stuck Viewer"), std::string::npos) << result.reason;
    // The next file is opened as ever.
    EXPECT_EQ(Gio().OpenWithDefault(Doc("b.kvt")).status, LaunchStatus::Started);
    // The one call is for b.kvt; the stuck program never ran to record anything.
    EXPECT_EQ(m_xdg.WaitForCalls(1).size(), 1u);
}

TEST_F(GioLaunchTest, AChosenApplicationOpensTheFileAndCanBecomeTheDefault) {
    // It claims no type, so it opens a .kvo file only when chosen by its id or made the default.
    AddRecorderApp("other", "Other", {});
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    const std::string orphan = Doc("it's.kvo");
    EXPECT_EQ(Gio().OpenWith("kolva-other.desktop", orphan).status, LaunchStatus::Started);
    auto calls = m_xdg.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "other");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{orphan});

    std::string error;
    // The choice must land in the user's own list as a line under [Default Applications], here
    // "application/x-kolva-orphan=kolva-other.desktop".
    ASSERT_TRUE(Gio().SetDefaultFor("kolva-other.desktop", kOrphanType, &error)) << error;
    const std::string written = m_xdg.UserMimeApps();
    EXPECT_NE(written.find("[Default Applications]"), std::string::npos) << written;
    EXPECT_NE(written.find(std::string(kOrphanType) + "=kolva-other.desktop"), std::string::npos) << written;
    EXPECT_EQ(Gio().OpenWithDefault(orphan).status, LaunchStatus::Started);
    // The count covers the whole test: one call from the chosen start and one from the new
    // default.
    EXPECT_EQ(m_xdg.WaitForCalls(2).size(), 2u);

    // An id with no entry behind it fails both ways, and SetDefaultFor must also fill in the
    // error.
    EXPECT_EQ(Gio().OpenWith("kolva-nowhere.desktop", orphan).status, LaunchStatus::ProgramMissing);
    EXPECT_FALSE(Gio().SetDefaultFor("kolva-nowhere.desktop", kOrphanType, &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
