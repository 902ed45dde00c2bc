// Host process control against real stand-in hosts: start and channel, window roles, typing, dialogs,
// shutdown, vanished windows and processes, bad input.
#include "migrate/tallyrun/tr_host_control.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/clock.h"
#include "migrate/platform/desktop_client.h"
#include "migrate/platform/named_shared_memory.h"
#include "migrate/tallyrun/bns_wnd.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/tr_host_dialogs.h"
#include "migrate/tallyrun/tr_host_input.h"
#include "migrate/tallyrun/tr_host_lookup.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_host_shutdown.h"
#include "migrate/tallyrun/tr_host_windows.h"
#include "migrate/tallyrun/tr_on_top.h"
#include "migrate/testing/files.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/wait_until.h"

namespace tallyrun {
namespace {

using migrate::testing::HostMessage;
using migrate::testing::readFile;
using migrate::testing::StandinHost;
using migrate::testing::waitUntil;
namespace fs = std::filesystem;

/// Waits until the host shows a dialog; its handle, 0 when none came.
Hwnd waitForDialog(ProcessId pid, int limitMs = 10000) {
    Hwnd dialog = 0;
    // The lambda stores each polled handle as a side effect. After the limit the last poll's 0 is
    // what gets returned.
    waitUntil([&] { return (dialog = vexaDialog(pid)) != 0; }, limitMs);
    return dialog;
}

/// The runner's waits, the limits shortened so that each is reached in a second or two; the pauses after a
/// press or a WM_CLOSE stay the runner's, so that a busy machine still sees the host act in time.
HostTimings shortTimings() {
    // Fields not set below keep HostTimings' defaults.
    HostTimings t;
    t.responsiveMs = 500;
    t.halfPauseMs = 50;
    t.longPauseMs = 100;
    t.foregroundMs = 500;
    // ShutdownTest keeps this 1500 for its terminated cases, so termination there must take at
    // least this long.
    t.ladderLimitMs = 1500;
    return t;
}

int countLines(const std::string& text, const std::string& prefix) {
    // Only matches at the very start of the text or right after a newline count. For the text "key
    // a\nxkey a\nkey b" and the prefix "key ", the result is 2, because the middle match follows
    // 'x'. The search skips past each match, so overlapping matches are not counted.
    int n = 0;
    for (std::size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size())
        if (at == 0 || text[at - 1] == '\n') ++n;
    return n;
}

class HostControlTest : public ::testing::Test {
  protected:
    StandinHost host;
    const HostTimings t = shortTimings();
};

TEST_F(HostControlTest, StartedHostBecomesReadyAndReportsOpenLogDoneInOrder) {
    host.logOn();
    // The script makes a change and saves, so three messages follow in order: "open", "log",
    // "done".
    const ProcessId pid = host.start("-LAYER NEW Walls\n\nSETVAR CLAYER Walls\nSAVE\n");
    ASSERT_TRUE(host.waitForMessage(pid, "done"));
    EXPECT_TRUE(waitUntil([&] { return vexaResponds(pid); }));
    const auto& msgs = host.messages(pid);
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0], HostMessage("open", host.drawing()));
    EXPECT_EQ(msgs[1].first, "log");
    // The second message's text is a path, and that log file must show the script's SETVAR
    // command.
    EXPECT_NE(readFile(msgs[1].second).find("Command: SETVAR"), std::string::npos);
    EXPECT_EQ(msgs[2].first, "done");
    // The script really ran on the drawing.
    EXPECT_NE(readFile(host.drawing()).find("\"Walls\""), std::string::npos);
}

TEST_F(HostControlTest, InstalledHostIsFoundThroughItsRegistryTree) {
    EXPECT_EQ(VexaCurrentRelease(), "R16.0");
    EXPECT_EQ(VexaExecutable(), host.executable());
    EXPECT_EQ(VexaTempFolder(), host.folder() + "vexa/Temp/");
    EXPECT_TRUE(fs::is_directory(VexaTempFolder()));
    // The support folder is on the host's search path.
    const ProcessId pid = host.start("(qzt-tr-post \"found\" (findfile \"tallyrun.lsp\"))\n");
    ASSERT_TRUE(host.waitForMessage(pid, "found"));
    EXPECT_EQ(host.messages(pid)[1], HostMessage("found", host.folder() + "vexa/Support/tallyrun.lsp"));
}

TEST_F(HostControlTest, WindowRolesAndIdleFollowTheDialog) {
    const ProcessId pid = host.start("TESTDIALOG host\n");
    const Hwnd dialog = waitForDialog(pid);
    ASSERT_NE(dialog, 0u);
    const Hwnd main = vexaMainWindow(pid);
    ASSERT_NE(main, 0u);
    EXPECT_NE(vexaSecondFrame(pid), 0u);
    EXPECT_NE(vexaCommandWindow(pid), 0u);
    // While the dialog shows, the main window is disabled, the host is not idle and the dialog is
    // the active window.
    EXPECT_FALSE(BnsWnd::isEnabled(main));
    EXPECT_FALSE(vexaIsIdle(pid));
    EXPECT_EQ(vexaActiveWindow(pid), dialog);
    EXPECT_TRUE(isHostOwnDialog(dialog));
    // The runner leaves this dialog alone, but one left after the others were dismissed is reported with
    // its texts.
    const trHostDialog shown = makeDesktopHostControl(t, "Tallyrun")->dialog(pid);
    EXPECT_TRUE(shown.showing && shown.hostOwn);
    EXPECT_TRUE(shown.texts.starts_with("[[ \"")) << shown.texts;

    // Closing the dialog lets the script go on to post "done". Only then does the host answer
    // again and turn idle.
    ASSERT_TRUE(BnsWnd::closeWindow(dialog));
    ASSERT_TRUE(host.waitForMessage(pid, "done"));
    ASSERT_TRUE(waitUntil([&] { return vexaResponds(pid); }));
    EXPECT_TRUE(vexaIsIdle(pid));
    EXPECT_TRUE(BnsWnd::isEnabled(main));
    EXPECT_EQ(vexaActiveWindow(pid), vexaCommandWindow(pid));
    EXPECT_EQ(BnsWnd::childByCaption(main, "COMMAND LINE"), vexaCommandWindow(pid));

    // The closed dialog's handle now names no window of the living host.
    EXPECT_FALSE(BnsWnd::isWindow(dialog));
    EXPECT_FALSE(isDialog(dialog));
    EXPECT_EQ(BnsWnd::windowProcess(dialog), 0);
    EXPECT_FALSE(BnsWnd::closeWindow(dialog));
    EXPECT_FALSE(BnsWnd::isResponsive(dialog, t));
    EXPECT_EQ(trGetDialogStrings(dialog), "");
}

TEST(HostKeyNames, AreReplacedByTheirCharacters) {
    // Only a closed brace name is replaced: "{{ENTER}}" keeps the outer braces, and "{ENTER"
    // without its closing brace stays as typed. The expected "a\x1b" "b\rc" is split into two
    // literals because a single "\x1bb" would read the following 'b' as one more hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"{BACKSPACE}{BACKSPACE}", "\b\b"},
        {"{ESC}{ESC}{ESC}", "\x1b\x1b\x1b"},
        {"(qzt-tr-isaidquit){ENTER}", "(qzt-tr-isaidquit)\r"},
        {"a{ESC}b{ENTER}c",
         "a\x1b"
         "b\rc"},
        {"{{ENTER}}", "{\r}"},
        {"{ENTER", "{ENTER"},
        {"", ""},
    };
    for (const auto& [text, typed] : cases) EXPECT_EQ(expandKeyNames(text), typed) << text;
}

TEST_F(HostControlTest, WindowToolkitChangesShowStateTopmostAndCaption) {
    // With an empty script, the host only opens its drawing and posts "done".
    const ProcessId pid = host.start("");
    ASSERT_TRUE(host.waitForMessage(pid, "done"));
    const Hwnd main = vexaMainWindow(pid);
    EXPECT_EQ(BnsWnd::windowProcess(main), pid);
    EXPECT_EQ(BnsWnd::caption(main), "Vexa - [Plan.dwg]");
    EXPECT_NE(BnsWnd::className(main).find("Afx:400000:8:"), std::string::npos);
    EXPECT_EQ(BnsWnd::showState(main), BnsWnd::kNormal);
    ASSERT_TRUE(BnsWnd::setForeground(main, 500));
    EXPECT_TRUE(BnsWnd::setShowState(main, BnsWnd::kMinimised, 500, 20));
    EXPECT_EQ(BnsWnd::showState(main), BnsWnd::kMinimised);
    EXPECT_TRUE(BnsWnd::setShowState(main, BnsWnd::kMaximised, 500, 20));
    EXPECT_EQ(BnsWnd::showState(main), BnsWnd::kMaximised);
    // Maximising left the main window in the foreground that was set before.
    EXPECT_EQ(BnsWnd::foregroundWindow(), main);
    EXPECT_TRUE(BnsWnd::showWindow(main, false));
    EXPECT_FALSE(BnsWnd::isVisible(main));
    EXPECT_TRUE(BnsWnd::setTopmost(main, true));
    EXPECT_TRUE(platform::desktop::windowInfo(main)->topmost);
    // The caption reads back with its surrounding spaces trimmed.
    EXPECT_TRUE(BnsWnd::setCaption(main, "  Renamed  "));
    EXPECT_EQ(BnsWnd::caption(main), "Renamed");
}

TEST_F(HostControlTest, IdleHostGetsTextByCopyDataAndDialogGetsKeysOnly) {
    const ProcessId pid = host.start("");
    ASSERT_TRUE(host.waitForMessage(pid, "done"));
    ASSERT_TRUE(waitUntil([&] { return vexaResponds(pid); }));
    const std::string typed = "(qzt-tr-post \"typed\" \"yes\")";
    ASSERT_TRUE(vexaSendKeys(pid, typed + "{ENTER}", false, t));
    ASSERT_TRUE(host.waitForMessage(pid, "typed"));
    std::string trace = host.traceText();
    // Each character of the text goes by its own WM_COPYDATA, one trace line per character. The
    // Enter expanded from {ENTER} is a single key event with code 13.
    EXPECT_EQ(countLines(trace, "copydata main 1 "), static_cast<int>(typed.size()));
    EXPECT_EQ(countLines(trace, "key main 13 13"), 1);  // Enter goes by a keyboard event

    // A dialog shows: the same text goes to it by keyboard events, never by WM_COPYDATA.
    ASSERT_TRUE(vexaSendKeys(pid, "TESTDIALOG seven\r", true, t));
    ASSERT_NE(waitForDialog(pid), 0u);
    ASSERT_TRUE(vexaSendKeys(pid, "Ab", false, t));
    ASSERT_TRUE(vexaSendKeys(pid, "c", true, t));  // direct text too
    trace = host.traceText();
    // The total is the first text's count plus those 17. The dialog's "Ab" and "c" add none, even
    // though "c" was sent as direct text.
    EXPECT_EQ(countLines(trace, "copydata "), static_cast<int>(typed.size() + 17));
    EXPECT_EQ(countLines(trace, "key dialog:seven 65 65"), 1);  // 'A' with SHIFT held
    // For the lower-case 'b', the first number is the key of the letter, 66, and the second is the
    // character, 98.
    EXPECT_EQ(countLines(trace, "key dialog:seven 66 98"), 1);
    EXPECT_EQ(countLines(trace, "key dialog:seven 67 99"), 1);
}

TEST_F(HostControlTest, OneCharacterCanGoToAControlGivenTheFocusAndBetweenEndKeys) {
    const ProcessId pid = host.start("TESTDIALOG seven\n");
    const Hwnd dialog = waitForDialog(pid);
    // The dialog is made the foreground window before a character is typed into one of its
    // controls.
    ASSERT_TRUE(BnsWnd::setForeground(dialog, 500));
    // The dialog opens with the focus on "&Continue"; the space goes to "&Help" instead.
    const Hwnd help = BnsWnd::childByCaption(dialog, "&Help");
    // The trace must show, in exactly this order, the same end key before and after the space and
    // the "&Help" press right after the space. No other line may come between them.
    EXPECT_TRUE(BnsWnd::typeCharacter(pid, ' ', {help, true}, t));
    EXPECT_NE(host.traceText().find("key dialog:seven 35 0\nkey dialog:seven 32 32\npress seven &Help\n"
                                    "key dialog:seven 35 0\n"),
              std::string::npos)
        << host.traceText();
}

// `closed` is both the expected result of vexaDismissDialogs and whether the dialog is gone
// afterwards.
struct DismissCase {
    const char* name;
    const char* script;
    bool leaveHostDialog;
    std::string actions;  // the trace lines of presses and WM_CLOSE, in order
    bool closed;
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// This lets gtest print only the case's name when a parameter appears in a failure message.
void PrintTo(const DismissCase& c, std::ostream* os) {
    *os << c.name;
}

class DismissTest : public HostControlTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(DismissTest, DialogLayoutIsHandledAsExpected) {
    const DismissCase& c = GetParam();
    const ProcessId pid = host.start(c.script);
    ASSERT_NE(waitForDialog(pid), 0u);
    EXPECT_EQ(vexaDismissDialogs(pid, c.leaveHostDialog, t), c.closed);
    std::string actions;
    // Only "press " and "close " lines are kept, so the comparison covers the exact order of
    // attempts and ignores everything else in the trace.
    std::istringstream trace(host.traceText());
    for (std::string line; std::getline(trace, line);)
        if (line.starts_with("press ") || line.starts_with("close ")) actions += line + "\n";
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(vexaDialog(pid) == 0, c.closed);
    // A dismissed dialog must let the script finish and post "done".
    if (c.closed) {
        EXPECT_TRUE(host.waitForMessage(pid, "done"));
    }
}

// The name generator makes each case show under its own name, such as
// Layouts/DismissTest.DialogLayoutIsHandledAsExpected/ThreeBySecond.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DismissTest,
    ::testing::Values(
        DismissCase{"SevenByFourthThenFirst", "TESTDIALOG seven\n", false,
                    "press seven &Remember this choice\npress seven &Continue\n", true},
        DismissCase{"ThreeBySecond", "TESTDIALOG three\n", false, "press three &No\n", true},
        // WM_CLOSE first; then its buttons, standing "&Yes", "OK", "&Close", "Cancel", the other way round.
        DismissCase{"ClosedOnlyByCancel", "TESTDIALOG closeby cancel\n", false,
                    "close dialog:closeby\npress closeby cancel\n", true},
        DismissCase{"ClosedOnlyByClose", "TESTDIALOG closeby &close\n", false,
                    "close dialog:closeby\npress closeby Cancel\npress closeby &close\n", true},
        DismissCase{"ClosedOnlyByOk", "TESTDIALOG closeby ok\n", false,
                    "close dialog:closeby\npress closeby Cancel\npress closeby &Close\npress closeby ok\n",
                    true},
        DismissCase{"ClosedOnlyByYes", "TESTDIALOG closeby &yes\n", false,
                    "close dialog:closeby\npress closeby Cancel\npress closeby &Close\npress closeby OK\n"
                    "press closeby &yes\n",
                    true},
        DismissCase{"HostDialogLeftAloneWhenAsked", "TESTDIALOG host\n", true, "", false},
        DismissCase{"HostDialogClosedOtherwise", "TESTDIALOG host\n", false, "close dialog:host\n", true},
        // Twenty rounds, each ending in WM_CLOSE as nothing else is there to try.
        DismissCase{"NoButtonClosesIt", "TESTDIALOG stuck\n", false, repeated("close dialog:stuck\n", 20),
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostControlTest, DialogStringsListCaptionStaticTextsThenButtons) {
    const ProcessId pid = host.start("TESTDIALOG seven\n");
    const Hwnd seven = waitForDialog(pid);
    // The caption sits inside [[ " " ]], static texts in single quotes and buttons in brackets,
    // with the ampersands dropped: "&Continue" is listed as [Continue].
    EXPECT_EQ(trGetDialogStrings(seven),
              "[[ \"Vexa - Missing Files\" ]] 'Some files this drawing refers to  cannot be found.' "
              "'References: 2' 'Choose how to go on.' [Continue] [Browse...] [Help] [Remember this choice]");
    const Hwnd edit = BnsWnd::childWindows(seven).front().handle;
    // Hiding the first child window drops the first quoted text from the list.
    BnsWnd::showWindow(edit, false);  // hidden controls are left out
    EXPECT_EQ(
        trGetDialogStrings(seven),
        "[[ \"Vexa - Missing Files\" ]] 'References: 2' 'Choose how to go on.' [Continue] [Browse...] [Help] "
        "[Remember this choice]");

    // A second host is started while the first one's dialog still shows.
    const ProcessId other = host.start("TESTDIALOG host\n");
    const Hwnd own = waitForDialog(other);
    // The "??" text is left out, and so are controls that are neither static texts nor buttons.
    EXPECT_EQ(trGetDialogStrings(own),
              "[[ \"Vexa - Drawing Properties\" ]] 'Drawing:' 'Plan.dwg' 'Status:' 'Open' [OK] [Cancel]");
}

struct ShutdownCase {
    const char* name;
    const char* script;
    const char* traceLines;  // lines the host's trace must show, in this order
    bool terminated;         // ended only by termination after the ladder's limit
};

void PrintTo(const ShutdownCase& c, std::ostream* os) {
    *os << c.name;
}

class ShutdownTest : public HostControlTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownTest, HostEndsAndLeavesNothingBehind) {
    const ShutdownCase& c = GetParam();
    const ProcessId pid = host.start(c.script);
    // Waiting first for "open" and then for a state that fits the script means shutdown starts
    // with the host at a dialog, hung or idle.
    ASSERT_TRUE(host.waitForMessage(pid, "open"));
    const std::string script = c.script;
    if (script.find("DIALOG") != std::string::npos) {
        ASSERT_NE(waitForDialog(pid), 0u);
    } else if (script.find("HANG") != std::string::npos) {
        ASSERT_TRUE(waitUntil([&] { return host.traceText().find("hang") != std::string::npos; }));
    } else {
        ASSERT_TRUE(host.waitForMessage(pid, "done"));
    }

    // Termination waits for the ladder's limit; a host that ends by itself does so well before it.
    HostTimings limits = t;
    // Terminated cases must take at least 1500 ms. Cases that end by themselves get 30000 ms and
    // must finish well before it.
    limits.ladderLimitMs = c.terminated ? 1500 : 30000;
    const std::int64_t start = platform::clock().nowMs();
    EXPECT_TRUE(vexaShutdown(pid, limits));
    const std::int64_t took = platform::clock().nowMs() - start;
    if (c.terminated) {
        EXPECT_GE(took, limits.ladderLimitMs);
    } else {
        EXPECT_LT(took, limits.ladderLimitMs);
    }
    EXPECT_FALSE(vexaProcessAlive(pid));
    // After shutdown, neither the process nor its socket file may remain.
    EXPECT_FALSE(fs::exists(platform::desktop::socketPath(pid)));
    EXPECT_NE(host.traceText().find(c.traceLines), std::string::npos) << host.traceText();
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ShutdownTest,
    ::testing::Values(ShutdownCase{"IdleByClose", "SETVAR CLAYER 0\n", "close main\n", false},
                      ShutdownCase{"ChangedDrawingAnswersSaveQuestionWithNo", "-LAYER NEW Doors\n\n",
                                   "dialog three closed by &No\n", false},
                      ShutdownCase{"IgnoringCloseByQuitFunction", "TESTIGNORECLOSE\n",
                                   // The whole ladder: two backspaces, three ESC, WM_CLOSE, three ESC, then
                                   // "(qzt-tr-isaidquit)" as direct text ("(" is 40, ")" 41) and Enter.
                                   "close main\n"
                                   "key main 8 8\nkey main 8 8\n"
                                   "key main 27 27\nkey main 27 27\nkey main 27 27\n"
                                   "close main\n"
                                   "key main 27 27\nkey main 27 27\nkey main 27 27\n"
                                   "copydata main 1 40\n",
                                   false},
                      ShutdownCase{"DialogNoButtonClosesByTermination", "TESTDIALOG stuck\n",
                                   "close dialog:stuck\n", true},
                      ShutdownCase{"HungByTermination", "TESTHANG\n", "hang\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostControlTest, ShutdownOfAHungHostLeavesAnotherHostsDialogAlone) {
    // Another runner's host shows a "Vexa" dialog while this runner's host hangs.
    const ProcessId hung = host.start("TESTHANG\n");
    const ProcessId other = host.start("TESTDIALOG three\n");
    ASSERT_NE(waitForDialog(other), 0u);
    ASSERT_TRUE(waitUntil([&] { return host.traceText().find("hang\n") != std::string::npos; }));

    // This uses the short 1500 ms ladder limit from shortTimings.
    EXPECT_TRUE(vexaShutdown(hung, t));
    EXPECT_FALSE(vexaProcessAlive(hung));
    // No close may reach the other host's dialog, and that host must stay alive with the dialog
    // still showing.
    EXPECT_EQ(host.traceText().find("close dialog:three"), std::string::npos) << host.traceText();
    EXPECT_NE(vexaDialog(other), 0u);
    EXPECT_TRUE(vexaProcessAlive(other));
}

TEST_F(HostControlTest, ProcessFamilyIsTheProcessAndEveryProcessItStarted) {
    std::string error;
    const ProcessId shell =
        vexaCreateProcess("/bin/sh", {"-c", "sleep 30 & (sleep 30 & sleep 30); wait"}, host.folder(), &error);
    ASSERT_NE(shell, 0) << error;
    std::vector<ProcessId> family;
    ASSERT_TRUE(waitUntil([&] { return (family = vexaProcessFamily(shell)).size() >= 4; }));
    EXPECT_EQ(family.front(), shell);
    // The test's own process, the shell's parent, is not part of the family.
    EXPECT_EQ(std::count(family.begin(), family.end(), platform::currentProcessId()), 0);
    EXPECT_TRUE(vexaProcessFamily(host.start("")).size() == 1u);
    // Processes are killed from the back of the list, so the shell, which comes first, is killed
    // last.
    for (auto it = family.rbegin(); it != family.rend(); ++it) ::kill(*it, SIGKILL);
    vexaWaitForEnd(shell, 5000);
    EXPECT_TRUE(vexaProcessFamily(shell).empty());
    // Once every process has ended, the family is empty, and for id 0 it is empty too.
    EXPECT_TRUE(vexaProcessFamily(0).empty());
}

TEST_F(HostControlTest, HostEndsWithTheRunnerThatStartedIt) {
    // A runner stand-in: a child of this test that starts a host the runner's way and is then killed.
    const std::string ids = host.folder() + "host.pid";
    // The forked child plays the runner: it starts a host, writes the host's id to a file and
    // pauses until it is killed.
    const pid_t runner = ::fork();
    if (runner == 0) {
        std::string error;
        const ProcessId pid = vexaCreateProcess(
            host.executable(),
            hostapi::commandArguments(host.drawing(), host.write("w.scr", "TESTWAIT 600\n")), host.folder(),
            &error);
        std::ofstream(ids) << pid;
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(runner, 0);
    ProcessId hostPid = 0;
    // The file can exist yet still be empty before the child writes to it, so the loop waits for a
    // non-zero id.
    ASSERT_TRUE(waitUntil([&] { return (std::ifstream(ids) >> hostPid) && hostPid != 0; }));
    ASSERT_TRUE(vexaProcessAlive(hostPid));
    // In a group of its own: Ctrl+C at the runner's terminal is for the runner, which shuts the host down.
    EXPECT_EQ(::getpgid(hostPid), hostPid);
    ::kill(runner, SIGKILL);
    ::waitpid(runner, nullptr, 0);
    // The host must end within 5000 ms of its runner being killed.
    EXPECT_TRUE(waitUntil([&] { return !vexaProcessAlive(hostPid); }, 5000));
    // This host was never shut down through the runner's calls, so the test removes its channel
    // and socket itself.
    trcatch::removeHostChannel(hostPid);
    platform::desktop::removeStaleSocket(hostPid);
}

TEST_F(HostControlTest, VanishedHostGivesFalseAndZeroEverywhere) {
    const ProcessId pid = host.start("TESTDIALOG seven\n");
    const Hwnd dialog = waitForDialog(pid);
    const Hwnd main = vexaMainWindow(pid);
    const Hwnd button = BnsWnd::childByCaption(dialog, "&Continue");
    ASSERT_NE(button, 0u);
    // Every call below works on ids and handles of a process that was terminated on purpose.
    ASSERT_TRUE(vexaTerminate(pid));

    EXPECT_FALSE(vexaProcessAlive(pid));
    EXPECT_FALSE(vexaWaitForEnd(pid, 100));
    EXPECT_FALSE(vexaTerminate(pid));
    EXPECT_EQ(vexaMainWindow(pid), 0u);
    EXPECT_EQ(vexaSecondFrame(pid), 0u);
    EXPECT_EQ(vexaCommandWindow(pid), 0u);
    EXPECT_EQ(vexaDialog(pid), 0u);
    EXPECT_EQ(vexaActiveWindow(pid), 0u);
    EXPECT_FALSE(vexaIsIdle(pid));
    EXPECT_FALSE(vexaResponds(pid, t));
    EXPECT_FALSE(vexaSendKeys(pid, "x", false, t));
    EXPECT_FALSE(vexaDismissDialogs(pid, false, t));
    EXPECT_EQ(trGetDialogStrings(dialog), "");
    EXPECT_TRUE(BnsWnd::topLevelWindows(pid).empty());
    EXPECT_TRUE(BnsWnd::childWindows(dialog).empty());
    EXPECT_EQ(BnsWnd::className(main), "");
    EXPECT_EQ(BnsWnd::caption(main), "");
    EXPECT_FALSE(BnsWnd::setCaption(main, "x"));
    EXPECT_FALSE(BnsWnd::closeWindow(main));
    EXPECT_EQ(BnsWnd::windowProcess(main), 0);
    EXPECT_EQ(BnsWnd::showState(main), BnsWnd::kNotAWindow);
    EXPECT_FALSE(BnsWnd::setShowState(main, BnsWnd::kMinimised, 100, 20));
    EXPECT_FALSE(BnsWnd::showWindow(main, true));
    EXPECT_FALSE(BnsWnd::setTopmost(main, true));
    EXPECT_EQ(BnsWnd::childByCaption(dialog, "&Continue"), 0u);
    EXPECT_FALSE(BnsWnd::setForeground(main, 50));
    EXPECT_FALSE(BnsWnd::isResponsive(main, t));
    EXPECT_FALSE(BnsWnd::giveFocus(button, t));
    EXPECT_FALSE(BnsWnd::pressButton(button, t));
    EXPECT_FALSE(BnsWnd::typeCharacter(pid, 'x', {}, t));
    // vexaShutdown still returns true for a process that is already gone.
    EXPECT_TRUE(vexaShutdown(pid, t));
    // Process id 0 is no process at all.
    EXPECT_FALSE(vexaProcessAlive(0));
    EXPECT_EQ(vexaMainWindow(0), 0u);
}

TEST_F(HostControlTest, BadInputReachesTheRunnerAsTheHostsErrors) {
    // A folder opens like a file but reads as nothing a host can use.
    fs::create_directory(host.folder() + "Folder.dwg");
    fs::create_directory(host.folder() + "folder.scr");
    const ProcessId missingDrawing = host.start("", host.folder() + "Missing.dwg");
    const ProcessId folderDrawing = host.start("", host.folder() + "Folder.dwg");
    const ProcessId missingScript = host.startWithScript(host.folder() + "missing.scr");
    const ProcessId folderScript = host.startWithScript(host.folder() + "folder.scr");
    const ProcessId unknownCommand = host.start("FROBNICATE\n(car 5)\n");
    const ProcessId all[] = {missingDrawing, folderDrawing, missingScript, folderScript, unknownCommand};
    // A drawing or a script that cannot be read fails the drawing: an error, no "done".
    for (ProcessId pid : {missingDrawing, folderDrawing, missingScript, folderScript})
        ASSERT_TRUE(host.waitForMessage(pid, "*error*"));
    ASSERT_TRUE(host.waitForMessage(unknownCommand, "done"));
    for (ProcessId pid : {missingDrawing, folderDrawing, missingScript, folderScript})
        for (const auto& message : host.messages(pid)) EXPECT_NE(message.first, "done") << pid;

    for (ProcessId pid : {missingDrawing, folderDrawing}) {
        const auto& drawing = host.messages(pid);
        // A drawing that cannot be opened still posts "open", naming "Drawing1.dwg", followed by
        // the error.
        EXPECT_EQ(drawing[0], HostMessage("open", "Drawing1.dwg"));
        EXPECT_EQ(drawing[1], HostMessage("*error*", "The drawing could not be opened."));
    }
    for (const auto& [pid, name] :
         {std::pair{missingScript, "missing.scr"}, std::pair{folderScript, "folder.scr"}})
        EXPECT_EQ(host.messages(pid)[1],
                  HostMessage("*error*", "Cannot read script file: " + host.folder() + name));
    const auto& unknown = host.messages(unknownCommand);
    EXPECT_EQ(unknown[1], HostMessage("*error*", "Unknown command \"FROBNICATE\""));
    // An error does not stop the script: the unknown command and the bad call each post "*error*",
    // and "done" still follows.
    EXPECT_EQ(unknown[2], HostMessage("*error*", "bad argument type: consp 5"));
    // None of these errors ends its host.
    for (ProcessId pid : all) EXPECT_TRUE(vexaProcessAlive(pid));
}

TEST_F(HostControlTest, ProcessNeedsExecutableAndStartFolderAndRunsThere) {
    std::string error;
    // A missing executable and a missing start folder each give 0, with an error naming the
    // missing path.
    EXPECT_EQ(vexaCreateProcess(host.folder() + "none.exe", {}, host.folder(), &error), 0);
    EXPECT_NE(error.find("none.exe"), std::string::npos);
    EXPECT_EQ(vexaCreateProcess(host.executable(), {}, host.folder() + "nowhere/", &error), 0);
    EXPECT_NE(error.find("nowhere"), std::string::npos);

    const ProcessId pid =
        vexaCreateProcess(host.executable(), {"/b", host.write("s.scr", "TESTWAIT 0.3\nQUIT\n")},
                          host.folder() + "vexa/Support/", &error);
    ASSERT_NE(pid, 0);
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd"),
              fs::path(host.folder() + "vexa/Support"));
    // Judged by these results, true means the process outlived the wait. 50 ms falls inside the
    // script's 0.3 s pause, and within 5000 ms the host quits, so that call returns false.
    EXPECT_TRUE(vexaWaitForEnd(pid, 50));
    EXPECT_FALSE(vexaWaitForEnd(pid, 5000));
    EXPECT_FALSE(vexaProcessAlive(pid));
}

TEST_F(HostControlTest, RunnersHostControlStartsReadsDismissesAndShutsDownARealHost) {
    const auto control = makeDesktopHostControl(t, "Tallyrun");
    std::string error;
    EXPECT_EQ(control->start(host.folder() + "none.exe", {}, host.folder(), &error), 0);
    EXPECT_FALSE(error.empty());

    const std::string script = host.write("ask.scr", "TESTDIALOG three\n");
    // The start script given on the command line wraps the script that shows the dialog.
    const std::string startup = host.writeStartScript("start.scr", script);
    const ProcessId pid = control->start(
        host.executable(), hostapi::commandArguments(host.drawing(), startup), host.folder(), &error);
    ASSERT_NE(pid, 0) << error;
    EXPECT_TRUE(control->alive(pid));
    std::vector<trHostMessage> posted;
    // readPosted returns false until something was posted. The first message read is "open" with
    // the drawing.
    ASSERT_TRUE(waitUntil([&] { return control->readPosted(pid, posted); }));
    EXPECT_EQ(posted.front(), (trHostMessage{"open", host.drawing()}));
    trHostDialog dialog;
    ASSERT_TRUE(waitUntil([&] { return (dialog = control->dialog(pid)).showing; }));
    EXPECT_FALSE(dialog.hostOwn);
    EXPECT_TRUE(dialog.texts.starts_with("[[ \"Vexa")) << dialog.texts;
    // Once its dialog is dismissed, the host becomes ready again.
    EXPECT_TRUE(control->dismissDialogs(pid));
    EXPECT_FALSE(control->dialog(pid).showing);
    ASSERT_TRUE(waitUntil([&] { return control->ready(pid); }));

    // After shutDown, every check on the ended host answers false.
    EXPECT_TRUE(control->shutDown(pid));
    EXPECT_FALSE(control->alive(pid));
    EXPECT_FALSE(control->waitForEnd(pid, 100));
    EXPECT_FALSE(control->terminate(pid));
    control->release(pid);
    // release removes the host's shared block, and after that readPosted fails for this id.
    EXPECT_FALSE(platform::NamedSharedMemory::exists(trcatch::blockName(pid)));
    EXPECT_FALSE(control->readPosted(pid, posted));
}

/// Records what meOntop did to the run window.
class RecordingWindow final : public OnTopWindow {
  public:
    // The window starts minimised so that a restore call is recorded.
    bool minimized = true;
    std::vector<std::string> calls;
    bool isMinimized() const override { return minimized; }
    void restore() override {
        minimized = false;
        calls.push_back("restore");
    }
    void setTopmost(bool topmost) override { calls.push_back(topmost ? "topmost" : "not topmost"); }
};

TEST_F(HostControlTest, RunWindowComesOnTopOnlyOverItsForegroundHostWhileArmed) {
    const ProcessId pid = host.start("");
    ASSERT_TRUE(host.waitForMessage(pid, "done"));
    RecordingWindow run;
    ASSERT_TRUE(BnsWnd::setForeground(vexaMainWindow(pid), 500));
    // meOntop does nothing and returns false when it is not armed or when the pid is not the
    // foreground host. Armed, it restores, sets topmost and then clears topmost, in that order.
    EXPECT_FALSE(meOntop(run, pid, false));
    EXPECT_FALSE(meOntop(run, pid + 1, true));
    EXPECT_TRUE(run.calls.empty());
    EXPECT_TRUE(meOntop(run, pid, true));
    EXPECT_EQ(run.calls, (std::vector<std::string>{"restore", "topmost", "not topmost"}));
}

}  // namespace
}  // namespace tallyrun
