// Serving this process's windows on the desktop: the window table, the socket, and the queue of
// messages that only the owner's user-interface thread answers.
//
// Requests about the window table (lists, class, caption, style, show state, focus) are answered at once
// by the server's own thread. Paint requests, WM_COPYDATA, key events and WM_CLOSE wait in a queue until
// the user-interface thread dispatches them, so a process whose user-interface thread is busy or hung
// answers none of them and its callers run into their time-outs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "migrate/platform/desktop.h"
#include "migrate/platform/desktop_wire.h"

namespace platform::desktop {

/// What a window is created with.
struct WindowShape {
    std::string className;
    std::string caption;
    std::uint32_t style = 0;
    Hwnd parent = 0;  // 0: a top-level window
    Hwnd owner = 0;   // top-level windows: the window this one belongs to (a dialog's frame)
    bool visible = true;
    bool enabled = true;
};

/// A window as the table holds it.
struct WindowState {
    WindowShape shape;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
};

/// A key event as the user-interface thread receives it. `target` is the focused window when it lies in
/// the window the event was sent to, else that window. `ch` is the character a key-down types (0: none).
struct KeyEvent {
    Hwnd target = 0;
    std::uint8_t vk = 0;
    std::uint16_t scan = 0;
    bool down = false;
    char ch = 0;
};

/// The user-interface thread's handlers of queued messages. Each runs on the thread calling dispatch().
class WindowHandler {
  public:
    virtual ~WindowHandler() = default;
    virtual void onPaint(Hwnd) {}
    /// WM_COPYDATA; the result is the answer sent back.
    virtual std::int64_t onCopyData(Hwnd, std::uint64_t /*data*/, const std::string& /*bytes*/) { return 0; }
    virtual void onKey(const KeyEvent&) {}
    /// A button was pressed (space released on it).
    virtual void onButtonClick(Hwnd) {}
    virtual void onClose(Hwnd) {}
};

class DesktopServer {
  public:
    /// Serves this process's windows on "<pid>.sock" in the desktop folder (created when missing).
    /// nullptr with `error` filled when the socket cannot be set up.
    static std::unique_ptr<DesktopServer> start(std::string* error);
    /// Stops serving and removes the socket; queued messages go unanswered.
    ~DesktopServer();
    DesktopServer(const DesktopServer&) = delete;
    DesktopServer& operator=(const DesktopServer&) = delete;

    /// Creates a window, last among its parent's children (a top-level window goes first in desktop
    /// order). 0 when the parent is not a window of this process.
    Hwnd create(const WindowShape& shape);
    /// Destroys a window and its children. A destroyed foreground window hands the foreground to its owner.
    void destroy(Hwnd h);
    bool setCaption(Hwnd h, const std::string& caption);
    bool setEnabled(Hwnd h, bool enabled);
    bool setVisible(Hwnd h, bool visible);
    /// Gives `h` the keyboard focus. False when it is not a window or is disabled.
    bool setFocus(Hwnd h);
    Hwnd focus() const;
    std::optional<WindowState> state(Hwnd h) const;
    /// Direct children in order.
    std::vector<Hwnd> children(Hwnd h) const;
    /// Top-level windows in desktop order.
    std::vector<Hwnd> topLevel() const;

    /// Queues `task` to run on the user-interface thread at a later dispatch (from any thread).
    void post(std::function<void()> task);
    /// On the user-interface thread: waits up to `timeoutMs` (negative: without limit) for one queued
    /// message or task, runs it and sends its answer. True when one was run.
    bool dispatch(WindowHandler& handler, int timeoutMs);

  private:
    struct Window {
        WindowState state;
        std::vector<Hwnd> children;
    };
    /// A queued message: the request and the connection awaiting its answer (-1 for posted ones).
    struct Queued {
        wire::Fields request;
        int fd = -1;
        std::function<void()> task;
    };

    DesktopServer(int listenFd, int wakeRead, int wakeWrite, std::string path);
    void serve();
    /// Reads what has arrived on `fd`; closes it and sets it to -1 when the peer is gone without a whole
    /// request.
    static void readRequest(int& fd, std::string& received);
    void answer(int fd, const wire::Fields& request);
    wire::Fields handle(const wire::Fields& request, int fd, bool* queued);
    wire::Fields runQueued(const wire::Fields& request, WindowHandler& handler);
    void removeLocked(Hwnd h);
    bool isDescendantLocked(Hwnd h, Hwnd ancestor) const;
    const Window* findLocked(Hwnd h) const;
    Window* findLocked(Hwnd h);

    const ProcessId pid_;
    const int listenFd_;
    const int wakeRead_;
    const int wakeWrite_;
    const std::string path_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable queueReady_;
    std::map<std::uint32_t, Window> windows_;
    std::vector<Hwnd> topLevel_;
    std::uint32_t nextLocal_ = 1;
    Hwnd focus_ = 0;
    bool shiftDown_ = false;
    std::deque<Queued> queue_;
};

}  // namespace platform::desktop
