// Tests of the desktop protocol against real window owners (desktop_peer processes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "migrate/platform/desktop_client.h"
#include "migrate/platform/desktop_server.h"
#include "migrate/platform/desktop_wire.h"
#include "migrate/platform/keyboard.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;

// Elapsed milliseconds on the monotonic clock; used to bound how long calls to hung or stopped
// owners may take.
std::int64_t msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
        .count();
}

/// Each test gets its own desktop folder and kills the peers it started.
class DesktopTest : public ::testing::Test {
  protected:
    // Points MIGRATE_DESKTOP at a folder of this test, so the desktop state of one test never
    // meets another's; the 1 overwrites an earlier value.
    void SetUp() override { ::setenv("MIGRATE_DESKTOP", (dir_ / "desk").c_str(), 1); }

    /// Starts a peer and waits until it serves all its windows (the dialog's button is made last).
    pid_t startPeer(const char* option = nullptr) {
        std::vector<std::string> args;
        // option is passed as the peer's only argument, such as "--hang".
        if (option) args.push_back(option);
        auto& peer = peers_.emplace_back(std::make_unique<migrate::testing::RunningProgram>(
            migrate::testing::builtProgram("desktop_peer"), args));
        EXPECT_TRUE(peer->started()) << peer->error();
        const pid_t pid = peer->pid();
        // Polls at most 500 times at 10 ms, about five seconds. The peer makes the button last, so
        // once the button is found all windows exist.
        for (int i = 0; i < 500 && windowsOf(pid).button == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The frame and dialog are the two top-level windows. EXPECT reports a slow start but
        // still returns the pid.
        EXPECT_EQ(topLevelWindows(pid).size(), 2u);
        return pid;
    }

    /// The peer's windows: frame, edit field, dialog, dialog button; 0 for those not (yet) found.
    struct PeerWindows {
        Hwnd frame = 0, edit = 0, dialog = 0, button = 0;
    };
    // False also when windowInfo answers nothing, as for a window that is gone or an owner that
    // does not answer.
    static bool isClass(Hwnd h, const char* name) {
        const auto info = windowInfo(h);
        return info && info->className == name;
    }
    // The edit field and button are looked up under the frame and dialog found in the first pass,
    // so they stay 0 while those are not yet found.
    PeerWindows windowsOf(pid_t pid) {
        PeerWindows w;
        for (Hwnd h : topLevelWindows(pid)) {
            if (isClass(h, "PeerFrame")) w.frame = h;
            if (isClass(h, "#32770")) w.dialog = h;
        }
        for (const auto& c : childWindows(w.frame))
            if (isClass(c.handle, "Edit")) w.edit = c.handle;
        for (const auto& c : childWindows(w.dialog))
            if (isClass(c.handle, "Button")) w.button = c.handle;
        return w;
    }

    /// Waits until the peer has ended and reaps it; a loaded machine may take a few seconds.
    bool waitGone(pid_t pid) {
        // Waits up to 10000 ms. A pid this test did not start gives false.
        for (const auto& peer : peers_)
            if (peer->pid() == pid) return peer->wait(10000).has_value();
        return false;
    }

    // Each test gets a fresh folder; the peers in peers_ are killed when the fixture is destroyed.
    migrate::testing::TempFolder dir_{"desktop-test"};
    /// Killed at the end of the test unless they ended before.
    std::vector<std::unique_ptr<migrate::testing::RunningProgram>> peers_;
};

TEST_F(DesktopTest, TableRequestsDescribeTheOwnersWindows) {
    const pid_t pid = startPeer();
    const auto top = topLevelWindows(pid);
    // The list holds only the peer's frame and dialog.
    ASSERT_EQ(top.size(), 2u);
    // The newest top-level window comes first in desktop order.
    EXPECT_EQ(windowInfo(top[0])->className, "#32770");
    const PeerWindows w = windowsOf(pid);
    const auto frame = windowInfo(w.frame);
    EXPECT_EQ(frame->caption, "Peer");
    // The style reads back exactly as the peer passed it to create.
    EXPECT_EQ(frame->style, unsigned(WS_BORDER | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(windowInfo(w.dialog)->owner, w.frame);
    EXPECT_EQ(hwndProcess(w.frame), pid);

    // Children come in tree order with their depth: the panel at depth 1, then the edit field
    // inside it at depth 2, whose parent is therefore the panel.
    const auto children = childWindows(w.frame);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].depth, 1);
    EXPECT_EQ(children[1].handle, w.edit);
    EXPECT_EQ(children[1].depth, 2);
    EXPECT_EQ(windowInfo(w.edit)->parent, children[0].handle);

    EXPECT_TRUE(setCaption(w.dialog, "Renamed"));
    EXPECT_EQ(windowInfo(w.dialog)->caption, "Renamed");

    // Each change of show state is read back through windowInfo right after the call.
    EXPECT_TRUE(showWindow(w.frame, SW_MINIMIZE));
    EXPECT_TRUE(windowInfo(w.frame)->minimized);
    EXPECT_TRUE(showWindow(w.frame, SW_RESTORE));
    EXPECT_FALSE(windowInfo(w.frame)->minimized);
    EXPECT_TRUE(showWindow(w.frame, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(windowInfo(w.frame)->maximized);
    EXPECT_TRUE(showWindow(w.frame, SW_HIDE));
    EXPECT_FALSE(windowInfo(w.frame)->visible);
    EXPECT_TRUE(setTopmost(w.frame, true));
    EXPECT_TRUE(windowInfo(w.frame)->topmost);

    // setFocus answers with the window that now has focus, here the button itself.
    EXPECT_EQ(setFocus(w.button), w.button);
}

TEST_F(DesktopTest, UserInterfaceThreadAnswersPaintCopyDataAndKeys) {
    const pid_t pid = startPeer();
    const PeerWindows w = windowsOf(pid);
    // Requests to the user-interface thread take a timeout in ms and give false when it runs out.
    EXPECT_TRUE(sendPaint(w.frame, 1000));

    // The data is "ab" plus a NUL. The peer appends only the text before the NUL and answers with
    // the byte count, 3.
    EXPECT_EQ(sendCopyData(w.frame, 1, std::string("ab\0", 3), 1000), 3);
    // Key events reach the focused edit field through its frame; SHIFT makes capitals.
    for (char c : std::string("x!")) {
        const auto key = keyForChar(c);
        ASSERT_TRUE(key);
        if (key->shift) sendKey(w.frame, VK_SHIFT, scanCodeForKey(VK_SHIFT), true, 1000);
        EXPECT_TRUE(sendKey(w.frame, key->vk, scanCodeForKey(key->vk), true, 1000));
        EXPECT_TRUE(sendKey(w.frame, key->vk, scanCodeForKey(key->vk), false, 1000));
        if (key->shift) sendKey(w.frame, VK_SHIFT, scanCodeForKey(VK_SHIFT), false, 1000);
    }
    // "ab" from the copied data, followed by the two typed characters.
    EXPECT_EQ(windowInfo(w.edit)->caption, "abx!");

    // Space released on a focused button presses it.
    ASSERT_EQ(setFocus(w.button), w.button);
    // The keys go to the dialog while its button has focus. The peer then renames the frame with
    // the button caption, '&' included.
    EXPECT_TRUE(sendKey(w.dialog, VK_SPACE, scanCodeForKey(VK_SPACE), true, 1000));
    EXPECT_TRUE(sendKey(w.dialog, VK_SPACE, scanCodeForKey(VK_SPACE), false, 1000));
    EXPECT_EQ(windowInfo(w.frame)->caption, "clicked &OK");
}

TEST_F(DesktopTest, PostedCloseDestroysDialogAndEndsOwner) {
    const pid_t pid = startPeer();
    const PeerWindows w = windowsOf(pid);
    // Making the dialog the foreground lets the test see the foreground pass to the owner once the
    // dialog is destroyed.
    ASSERT_TRUE(recordForeground(w.dialog));
    EXPECT_TRUE(postClose(w.dialog));
    // Gone is told by an answered list without it: a request not answered in time also gives no window.
    const auto dialogGone = [&] { return topLevelWindows(pid) == std::vector<Hwnd>{w.frame}; };
    // Polls at most 1000 times at 5 ms.
    for (int i = 0; i < 1000 && !dialogGone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(dialogGone());
    // A destroyed window gives no information.
    EXPECT_FALSE(windowInfo(w.dialog));
    // The foreground passes from the destroyed dialog to its owner.
    EXPECT_EQ(foregroundWindow(), w.frame);

    // On a frame close the peer leaves its dispatch loop and exits, and its socket is gone
    // afterwards.
    EXPECT_TRUE(postClose(w.frame));
    EXPECT_TRUE(waitGone(pid));
    EXPECT_FALSE(fs::exists(socketPath(pid)));
}

// The peer never takes a message, yet windowInfo answers, so table requests are served apart from
// the user-interface thread.
TEST_F(DesktopTest, HungOwnerAnswersTableButNotUserInterfaceRequests) {
    const pid_t pid = startPeer("--hang");
    const PeerWindows w = windowsOf(pid);
    ASSERT_NE(w.frame, 0u);
    EXPECT_TRUE(windowInfo(w.frame));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sendPaint(w.frame, 150));
    EXPECT_FALSE(sendCopyData(w.frame, 1, "x", 150));
    EXPECT_FALSE(sendKey(w.frame, 'X', scanCodeForKey('X'), true, 150));
    // Three requests with a 150 ms timeout each must return well under 2000 ms, so none waits past
    // its timeout.
    EXPECT_LT(msSince(start), 2000);
    // A posted close is accepted even though nobody will act on it.
    EXPECT_TRUE(postClose(w.frame));
}

// SIGSTOP halts the whole process, so even table requests get no answer; that reads as no window
// and an empty list. SIGCONT afterwards lets the peer be killed normally.
TEST_F(DesktopTest, StoppedOwnerNeverBlocksTheCaller) {
    const pid_t pid = startPeer();
    const PeerWindows w = windowsOf(pid);
    ::kill(pid, SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sendPaint(w.frame, 150));
    EXPECT_FALSE(windowInfo(w.frame));
    EXPECT_TRUE(topLevelWindows(pid).empty());
    // The limit is looser than for the hung owner, since table requests wait on their own timeout
    // too.
    EXPECT_LT(msSince(start), 5000);
    ::kill(pid, SIGCONT);
}

// SIGKILL gives the peer no chance to remove its socket, so the client must do it and every call
// must fail.
TEST_F(DesktopTest, VanishedOwnerGivesFalseAndItsSocketIsRemoved) {
    const pid_t pid = startPeer();
    const PeerWindows w = windowsOf(pid);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(waitGone(pid));
    EXPECT_TRUE(topLevelWindows(pid).empty());
    EXPECT_TRUE(childWindows(w.frame).empty());
    EXPECT_FALSE(windowInfo(w.frame));
    EXPECT_FALSE(setCaption(w.frame, "x"));
    EXPECT_FALSE(postClose(w.frame));
    EXPECT_FALSE(sendPaint(w.frame, 100));
    EXPECT_FALSE(sendCopyData(w.frame, 1, "x", 100));
    EXPECT_FALSE(sendKey(w.frame, 'X', 0, true, 100));
    // With no owner left, setFocus answers 0.
    EXPECT_EQ(setFocus(w.edit), 0u);
    EXPECT_FALSE(showWindow(w.frame, SW_SHOW));
    EXPECT_FALSE(setTopmost(w.frame, true));
    EXPECT_FALSE(setForeground(w.frame));
    // Handle 0 names no owner and fails the same way.
    EXPECT_FALSE(sendPaint(0, 100));
    // The first refused connection of a dead owner already cleared its socket away.
    EXPECT_FALSE(fs::exists(socketPath(pid)));
    // Nothing is left to remove, so this gives false.
    EXPECT_FALSE(removeStaleSocket(pid));
}

TEST_F(DesktopTest, DesktopWideListingCoversEveryOwner) {
    const pid_t a = startPeer();
    const pid_t b = startPeer();
    const auto all = desktopTopLevelWindows();
    // Two peers with a frame and a dialog each make four windows, and each pid owns two of them.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](Hwnd h) { return hwndProcess(h) == a; }), 2);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](Hwnd h) { return hwndProcess(h) == b; }), 2);
}

TEST_F(DesktopTest, ForegroundRecordIsReplacedOnlyWhileItNamesTheExpectedWindow) {
    // Only this test's desktop folder is in use, so no foreground is recorded yet.
    EXPECT_EQ(foregroundWindow(), 0u);
    // makeHwnd builds handles for which no window exists; the foreground record accepts them.
    ASSERT_TRUE(recordForeground(makeHwnd(42, 1)));
    EXPECT_EQ(foregroundWindow(), makeHwnd(42, 1));
    // The record names (42, 1), not the expected (42, 2), so it is left as it is.
    EXPECT_FALSE(replaceForeground(makeHwnd(42, 2), makeHwnd(42, 3)));
    EXPECT_TRUE(replaceForeground(makeHwnd(42, 1), makeHwnd(42, 3)));
    EXPECT_EQ(foregroundWindow(), makeHwnd(42, 3));
}

/// Sends raw bytes to a peer's socket and reads whatever comes back until the peer closes.
std::string rawExchange(pid_t pid, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = socketPath(pid);
    // Copies the path with its NUL; the path must fit in sun_path.
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    std::string got;
    // A failed connect gives an empty reply.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char buf[256];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, n);
    }
    ::close(fd);
    return got;
}

TEST_F(DesktopTest, MalformedRequestsAreRefusedAndTheOwnerKeepsServing) {
    const pid_t pid = startPeer();
    const PeerWindows w = windowsOf(pid);
    const std::string bad[] = {
        std::string("\xff\xff\xff\x7f", 4),           // announces far more than any frame may hold
        std::string("\x08\0\0\0\x10\0\0\0abcd", 12),  // a field running past the frame
        wire::encode({"info"}),                       // no window named
        wire::encode({"info", "not-a-number"}),       // window not a number
        wire::encode({"key", wire::num(w.frame), "999", "1", "1"}),  // no such virtual key
        wire::encode({"launch", wire::num(w.frame)}),                // no such request
        wire::encode({}),                                            // empty request
    };
    for (const auto& b : bad) {
        const std::string reply = rawExchange(pid, b);
        // A refused request may answer with nothing or with an error, but never with the encoded
        // field "ok".
        EXPECT_EQ(reply.find(std::string("\x02\0\0\0ok", 6)), std::string::npos);
    }
    // After all the bad requests, the same owner still answers paint and table requests.
    EXPECT_TRUE(sendPaint(w.frame, 1000));
    EXPECT_EQ(windowInfo(w.frame)->caption, "Peer");
}

TEST_F(DesktopTest, AClientThatNeverFinishesItsRequestHoldsUpNobodyElse) {
    const pid_t pid = startPeer();
    const PeerWindows w = windowsOf(pid);
    std::vector<int> stalled;
    // Each connection sends a length prefix and part of a field and then never sends the rest.
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = socketPath(pid);
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::send(fd, "\x10\0\0\0\x04\0", 6, MSG_NOSIGNAL);  // half a frame, and then nothing
        stalled.push_back(fd);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(windowInfo(w.frame));
    EXPECT_TRUE(sendPaint(w.frame, 1000));
    EXPECT_TRUE(setCaption(w.dialog, "Still here"));
    // Three requests answered within 500 ms show that the eight stalled connections do not hold
    // the owner up.
    EXPECT_LT(msSince(start), 500);
    for (int fd : stalled) ::close(fd);
}

TEST(DesktopWire, FrameBytesAreLengthPrefixedFields) {
    // Every frame and every field starts with a little-endian 32-bit length.
    const std::string frame = wire::encode({"ok", ""});
    // total length 10; field "ok" of length 2; empty field
    EXPECT_EQ(frame, std::string("\x0a\0\0\0"
                                 "\x02\0\0\0"
                                 "ok"
                                 "\0\0\0\0",
                                 14));
    // decodePayload takes the frame without its 4-byte total length.
    EXPECT_EQ(wire::decodePayload(frame.substr(4)), (wire::Fields{"ok", ""}));
    // A field announcing 3 bytes with only 2 present fails, and so does a length of only 2 bytes.
    EXPECT_FALSE(wire::decodePayload(std::string("\x03\0\0\0ok", 6)));
    EXPECT_FALSE(wire::decodePayload(std::string("\x02\0", 2)));

    // Taken from what a connection has received so far.
    wire::Fields fields;
    // Three bytes do not yet hold the length prefix, and 13 bytes are one short of the 14-byte
    // frame; both are Incomplete.
    EXPECT_EQ(wire::takeFrame(frame.substr(0, 3), &fields), wire::FrameStatus::Incomplete);
    EXPECT_EQ(wire::takeFrame(frame.substr(0, 13), &fields), wire::FrameStatus::Incomplete);
    // Bytes past the end of the frame do not stop it from being taken.
    EXPECT_EQ(wire::takeFrame(frame + "more", &fields), wire::FrameStatus::Complete);
    EXPECT_EQ(fields, (wire::Fields{"ok", ""}));
    // An announced length beyond the frame limit is Bad at once, not Incomplete.
    EXPECT_EQ(wire::takeFrame(std::string("\xff\xff\xff\x7f", 4), &fields), wire::FrameStatus::Bad);
    // The frame holds 6 bytes, but its field claims 3 bytes and only 2 follow.
    EXPECT_EQ(wire::takeFrame(std::string("\x06\0\0\0\x03\0\0\0ok", 10), &fields), wire::FrameStatus::Bad);
}

TEST(Keyboard, EveryPrintableCharacterTypesItselfBack) {
    // Every printable ASCII character, 32 to 126, must map to a key that maps back to the same
    // character and has a scan code.
    for (int c = 32; c < 127; ++c) {
        const auto key = keyForChar(static_cast<char>(c));
        ASSERT_TRUE(key) << c;
        EXPECT_EQ(charForKey(key->vk, key->shift), static_cast<char>(c));
        EXPECT_NE(scanCodeForKey(key->vk), 0);
    }
    // Escape and carriage return also have keys. Other control characters and bytes above 127 have
    // none.
    EXPECT_EQ(keyForChar(27)->vk, VK_ESCAPE);
    EXPECT_EQ(keyForChar(13)->vk, VK_RETURN);
    EXPECT_FALSE(keyForChar('\x01'));
    EXPECT_FALSE(keyForChar('\xe9'));
    EXPECT_EQ(charForKey(VK_SHIFT, false), 0);
}

}  // namespace
}  // namespace platform::desktop
