// Opening documents from the window on a desktop of the test's own, through GIO. GLib reads its XDG
// folders once per process, so each test runs again in a process of its own.
#include "ListWindow.h"
#include "tests/fakes/XdgSandbox.h"

namespace {

// The first type gets an application of its own and the second gets none, which gives one test a
// direct launch and the other a question.
constexpr const char* kTestType = "application/x-kolva-test";
constexpr const char* kOrphanType = "application/x-kolva-orphan";

class LaunchDesktopTest : public ::testing::Test {
protected:
    LaunchDesktopTest() {
        m_xdg.AddType(kTestType, "*.kvt");
        m_xdg.AddType(kOrphanType, "*.kvo");
        m_xdg.AddApplication("kolva-recorder.desktop", "Recorder",
                             m_xdg.AddRecorder("recorder").string() + " %f", {kTestType});
        // Registered without a type, so it can be offered for a document but is not the default
        // for either type.
        m_xdg.AddApplication("kolva-other.desktop", "Other", m_xdg.AddRecorder("other").string() + " %f");
    }

    fakes::XdgSandbox m_xdg;
};

TEST_F(LaunchDesktopTest, EnterHandsEachDocumentToItsApplicationAsOneArgument) {
    // The outer process gets true once the test has been run again, and leaves; everything below
    // runs only in the inner process. Anything that makes GLib read its folders has to stay below
    // this line.
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    ListWindow window;
    // A shell would split, expand or unquote these names, and the leading dash could pass for an
    // option. Each must arrive unchanged as a single argument.
    const std::vector<std::string> names = {"-x;y $(id) 'q'.kvt", "two  spaces & \"dq\".kvt"};
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        expected.push_back(window.Stick().WriteFile(name, "x").string());
    }
    ASSERT_EQ(window.List().NavigateTo(""), 0);
    window.Select(names);
    window.Key(Qt::Key_Return);
    // The launched programs run on their own, so their calls have to be waited for.
    const auto calls = m_xdg.WaitForCalls(names.size());
    std::vector<std::string> received;
    for (const auto& call : calls) {
        EXPECT_EQ(call.program, "recorder");
        ASSERT_EQ(call.arguments.size(), 1u);
        received.push_back(call.arguments[0]);
    }
    // The two programs may report in either order, so both lists are sorted before they are
    // compared.
    std::sort(received.begin(), received.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(window.Ui().messages.empty());
    EXPECT_TRUE(window.Ui().offers.empty());
}

TEST_F(LaunchDesktopTest, ATypeWithNoApplicationAsksAndCanKeepTheAnswer) {
    if (fakes::RunInOwnProcess(m_xdg.Variables())) {
        return;
    }
    ListWindow window;
    const std::string path = window.Stick().WriteFile("lonely.kvo", "x").string();
    ASSERT_EQ(window.List().NavigateTo(""), 0);
    // The answer is queued before the double-click that asks for it. Index 0 picks the first
    // application offered, Other, and true keeps that choice for the type.
    window.Ui().choices.push_back(platform::OpenWithChoice{0, true});
    window.DoubleClick("lonely.kvo");

    ASSERT_EQ(window.Ui().offers.size(), 1u);
    EXPECT_EQ(window.Ui().offers[0].fileName, "lonely.kvo");
    std::vector<std::string> offered;
    for (const platform::AppEntry& app : window.Ui().offers[0].apps) {
        offered.push_back(app.name);
        EXPECT_FALSE(app.recommended) << app.name;
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Other", "Recorder"}));
    const auto calls = m_xdg.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, "other");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{path});
    // The kept choice is written to the user's own associations as the type followed by the
    // desktop file's name.
    EXPECT_NE(m_xdg.UserMimeApps().find(std::string(kOrphanType) + "=kolva-other.desktop"), std::string::npos)
        << m_xdg.UserMimeApps();

    // Kept: the next time the file opens without a question.
    window.DoubleClick("lonely.kvo");
    // No second answer was queued, and the offer count staying at one shows that none was needed.
    // Calls accumulate, so two means one launch for each double-click.
    EXPECT_EQ(window.Ui().offers.size(), 1u);
    EXPECT_EQ(m_xdg.WaitForCalls(2).size(), 2u);
    EXPECT_TRUE(window.Ui().messages.empty());
}

} // namespace
