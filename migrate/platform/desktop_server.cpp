// Serving this process's windows on the desktop: table, socket thread and user-interface queue.
#include "migrate/platform/desktop_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "migrate/platform/keyboard.h"
#include "migrate/platform/text.h"

namespace platform::desktop {
namespace {

/// How long the server waits for a client to send its whole request.
constexpr int kRequestReadMs = 1000;
/// How long the user-interface thread waits for a client to take its answer.
constexpr int kAnswerWriteMs = 200;
/// Messages waiting for the user-interface thread beyond this many are refused.
constexpr std::size_t kMaxQueued = 1000;
/// Connections read side by side; more wait in the listen backlog.
constexpr std::size_t kMaxIncoming = 64;

// The answer for an unknown window and for a full queue.
const wire::Fields kNo{"no"};

void closeFd(int fd) {
    if (fd >= 0) ::close(fd);
}

// nullopt both when field i is missing and when it does not parse.
std::optional<Hwnd> hwndField(const wire::Fields& r, std::size_t i) {
    if (r.size() <= i) return std::nullopt;
    return wire::parseNum(r[i]);
}

// These ops are answered only by the user-interface thread through dispatch(). All others are
// answered by the socket thread under mutex_.
bool needsUiThread(const std::string& op) {
    return op == "paint" || op == "copydata" || op == "key" || op == "close";
}

}  // namespace

// Steps in order: folder, non-blocking socket, removal of a leftover, bind and listen, mode 0600,
// wake pipe. A failure undoes the earlier steps and fills `error`.
std::unique_ptr<DesktopServer> DesktopServer::start(std::string* error) {
    const std::string folder = desktopFolder();
    const ProcessId pid = static_cast<ProcessId>(::getpid());
    const std::string path = folder + std::to_string(pid) + ".sock";
    auto fail = [&](const std::string& what) {
        // errno is read when fail runs, so each caller calls it before close or unlink can change
        // errno.
        if (error) *error = what + ": " + path + ": " + std::strerror(errno);
        return nullptr;
    };
    ::mkdir(folder.c_str(), 0700);
    sockaddr_un addr{};
    if (path.size() >= sizeof(addr.sun_path)) {
        // Set by hand so the message carries a fitting reason, since no system call failed here.
        errno = ENAMETOOLONG;
        return fail("Desktop socket name too long");
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    addr.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return fail("Cannot create desktop socket");
    // A socket of this process id can only be left over from an ended process.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 64) != 0) {
        // fail comes before close so the message still names the error from bind or listen.
        auto r = fail("Cannot serve desktop socket");
        ::close(fd);
        return r;
    }
    ::chmod(path.c_str(), 0600);
    int wake[2];
    // The pipe lets the destructor wake the poll in serve(). Non-blocking, so that write never
    // blocks.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        auto r = fail("Cannot create desktop wake pipe");
        ::close(fd);
        ::unlink(path.c_str());
        return r;
    }
    return std::unique_ptr<DesktopServer>(new DesktopServer(fd, wake[0], wake[1], path));
}

DesktopServer::DesktopServer(int listenFd, int wakeRead, int wakeWrite, std::string path)
    : pid_(static_cast<ProcessId>(::getpid())),
      listenFd_(listenFd),
      wakeRead_(wakeRead),
      wakeWrite_(wakeWrite),
      path_(std::move(path)) {
    // The thread starts last, once every descriptor and the path it uses are set.
    thread_ = std::thread([this] { serve(); });
}

DesktopServer::~DesktopServer() {
    const char stop = 'x';
    // Any byte on the wake pipe ends the loop in serve(). join waits until serve has closed its
    // pending connections; only then are the descriptors closed, so serve never polls a closed
    // one.
    [[maybe_unused]] auto n = ::write(wakeWrite_, &stop, 1);
    thread_.join();
    ::unlink(path_.c_str());
    closeFd(listenFd_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    // Queued messages that still hold a client connection are closed without an answer; the client
    // sees the connection end.
    for (auto& q : queue_) closeFd(q.fd);
}

void DesktopServer::serve() {
    // Connections whose request has not fully arrived yet. They are read side by side, so that a client
    // that sends its request slowly, or never, holds up nobody but itself.
    struct Incoming {
        int fd;
        std::string received;
        std::int64_t deadline;
    };
    std::vector<Incoming> incoming;
    const auto drop = [](Incoming& c) {
        ::close(c.fd);
        c.fd = -1;
    };
    for (;;) {
        // With every reading place taken, new connections wait in the backlog.
        const short acceptEvents = incoming.size() < kMaxIncoming ? POLLIN : 0;
        std::vector<pollfd> p{{listenFd_, acceptEvents, 0}, {wakeRead_, POLLIN, 0}};
        std::int64_t firstDeadline = -1;
        for (const Incoming& c : incoming) {
            p.push_back({c.fd, POLLIN, 0});
            if (firstDeadline < 0 || c.deadline < firstDeadline) firstDeadline = c.deadline;
        }
        // Example: earliest deadline 300 ms away gives a timeout of 300; a deadline already past
        // gives 0; with nothing pending, -1 waits without limit.
        const int timeout =
            firstDeadline < 0
                ? -1
                : static_cast<int>(std::max<std::int64_t>(0, firstDeadline - wire::realNowMs()));
        if (::poll(p.data(), p.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Any event on the wake pipe, including POLLHUP, stops serving.
        if (p[1].revents) break;
        // A new connection's request has mostly arrived already: it is read at once, like the others.
        const std::size_t polled = incoming.size();
        if (p[0].revents & POLLIN) {
            // The listen socket is non-blocking, so accepting stops at EAGAIN or when the cap is
            // reached.
            for (int fd; incoming.size() < kMaxIncoming &&
                         (fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
                incoming.push_back({fd, {}, wire::realNowMs() + kRequestReadMs});
        }
        for (std::size_t i = 0; i < incoming.size(); ++i) {
            Incoming& c = incoming[i];
            const short events = i < polled ? p[i + 2].revents : POLLIN;
            if (events) readRequest(c.fd, c.received);
            // readRequest sets fd to -1 when the peer left without a whole request.
            if (c.fd < 0) continue;
            wire::Fields request;
            switch (wire::takeFrame(c.received, &request)) {
                case wire::FrameStatus::Incomplete:
                    // An unfinished request is dropped on hang-up or error, or once its
                    // kRequestReadMs deadline has passed.
                    if (events & (POLLHUP | POLLERR) || wire::realNowMs() >= c.deadline) drop(c);
                    break;
                case wire::FrameStatus::Bad:
                    drop(c);
                    break;
                case wire::FrameStatus::Complete:
                    answer(c.fd, request);
                    // answer() now owns the descriptor (it closes it or queues it), so the entry
                    // is only marked done, not closed.
                    c.fd = -1;
                    break;
            }
        }
        // Removal waits until after the loop so that indexes into p stay matched to incoming while
        // it runs.
        std::erase_if(incoming, [](const Incoming& c) { return c.fd < 0; });
    }
    for (Incoming& c : incoming) drop(c);
}

void DesktopServer::readRequest(int& fd, std::string& received) {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            received.append(buf, static_cast<std::size_t>(n));
            // Reading stops once the buffer holds more than wire::kMaxFrameBytes + 4 bytes;
            // takeFrame then judges what arrived.
            if (received.size() > wire::kMaxFrameBytes + 4) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means everything available has been read; the connection stays open for more.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The peer closed its end or the connection broke: a request that is whole still gets its answer.
        if (wire::Fields whole; wire::takeFrame(received, &whole) == wire::FrameStatus::Complete) return;
        ::close(fd);
        fd = -1;
        return;
    }
}

void DesktopServer::answer(int fd, const wire::Fields& request) {
    // An empty request has no op, and handle() reads r[0], so it is closed without an answer.
    if (request.empty()) {
        ::close(fd);
        return;
    }
    bool queued = false;
    const wire::Fields reply = handle(request, fd, &queued);
    // The queue now holds fd; dispatch() writes the answer and closes it.
    if (queued) return;
    wire::writeFrame(fd, reply, wire::realNowMs() + kAnswerWriteMs);
    ::close(fd);
}

wire::Fields DesktopServer::handle(const wire::Fields& r, int fd, bool* queued) {
    const std::string& op = r[0];
    // The whole request is handled under one lock, so each answer reflects a single consistent
    // state of the table.
    std::lock_guard lock(mutex_);
    if (op == "list") {
        wire::Fields reply{"ok"};
        for (Hwnd h : topLevel_) reply.push_back(wire::num(h));
        return reply;
    }
    const auto h = hwndField(r, 1);
    Window* w = h ? findLocked(*h) : nullptr;
    // Every op except "list" needs a window of this process in field 1; otherwise the answer is
    // "no".
    if (!w) return kNo;
    if (needsUiThread(op)) {
        if (queue_.size() >= kMaxQueued) return kNo;
        // A posted WM_CLOSE is answered at once; the others when the user-interface thread has run them.
        const bool posted = op == "close";
        // A close keeps fd -1, so dispatch() sends no answer. This caller gets "ok" now, and
        // answer() closes the connection.
        queue_.push_back({r, posted ? -1 : fd, nullptr});
        queueReady_.notify_one();
        *queued = !posted;
        return {"ok"};
    }
    if (op == "children") {
        wire::Fields reply{"ok"};
        // Depth-first, so each window comes right before its own descendants. A with children B
        // (child C) and D gives B 1, C 2, D 1. This relies on every listed child still being in
        // the table, which removeLocked keeps by removing whole subtrees.
        std::function<void(Hwnd, int)> walk = [&](Hwnd parent, int depth) {
            for (Hwnd c : findLocked(parent)->children) {
                reply.push_back(wire::num(c));
                reply.push_back(wire::num(static_cast<std::uint64_t>(depth)));
                walk(c, depth + 1);
            }
        };
        walk(*h, 1);
        return reply;
    }
    if (op == "info") {
        const WindowState& s = w->state;
        // This field order must match the positions windowInfo() in desktop_client.cpp reads.
        return {"ok",
                s.shape.className,
                s.shape.caption,
                wire::num(s.shape.style),
                s.shape.enabled ? "1" : "0",
                s.shape.visible ? "1" : "0",
                s.minimized ? "1" : "0",
                s.maximized ? "1" : "0",
                s.topmost ? "1" : "0",
                wire::num(s.shape.parent),
                wire::num(s.shape.owner)};
    }
    if (op == "caption" && r.size() == 3) {
        w->state.shape.caption = r[2];
        return {"ok"};
    }
    if (op == "focus") {
        // A disabled window leaves the focus unchanged. The reply carries the focus afterwards
        // either way.
        if (w->state.shape.enabled) focus_ = *h;
        return {"ok", wire::num(focus_)};
    }
    if (op == "show" && r.size() == 3) {
        const auto cmd = wire::parseSnum(r[2]);
        if (!cmd) return {"bad"};
        WindowState& s = w->state;
        // Every command except SW_HIDE makes the window visible, including unknown numbers, which
        // change nothing else.
        s.shape.visible = *cmd != SW_HIDE;
        switch (*cmd) {
            case SW_SHOWNORMAL:
                s.minimized = s.maximized = false;
                break;
            case SW_RESTORE:
                (s.minimized ? s.minimized : s.maximized) = false;
                break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                s.minimized = true;
                break;
            case SW_SHOWMAXIMIZED:
                s.maximized = true, s.minimized = false;
                break;
            case SW_SHOWNOACTIVATE:
                s.minimized = false;
                break;
            default:
                break;
        }
        return {"ok"};
    }
    if (op == "topmost" && r.size() == 3) {
        w->state.topmost = r[2] == "1";
        return {"ok"};
    }
    // An unknown op, or a known one with the wrong field count.
    return {"bad"};
}

bool DesktopServer::dispatch(WindowHandler& handler, int timeoutMs) {
    Queued item;
    {
        // A negative timeout waits without limit. The predicate guards against spurious wake-ups.
        std::unique_lock lock(mutex_);
        auto ready = [&] { return !queue_.empty(); };
        if (timeoutMs < 0) {
            queueReady_.wait(lock, ready);
        } else if (!queueReady_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
            return false;
        }
        item = std::move(queue_.front());
        queue_.pop_front();
    }
    // Posted tasks have an empty request and never reach the handler.
    if (item.task) {
        item.task();
        return true;
    }
    // The handler runs without mutex_ held, so it can call back into the server (state, setFocus,
    // create) without deadlock.
    const wire::Fields reply = runQueued(item.request, handler);
    // A posted close has fd -1: it runs, but no answer is sent.
    if (item.fd >= 0) {
        wire::writeFrame(item.fd, reply, wire::realNowMs() + kAnswerWriteMs);
        ::close(item.fd);
    }
    return true;
}

wire::Fields DesktopServer::runQueued(const wire::Fields& r, WindowHandler& handler) {
    const std::string& op = r[0];
    const Hwnd h = hwndField(r, 1).value_or(0);
    // The window may have gone while the message waited.
    if (!state(h)) return kNo;
    if (op == "paint") {
        handler.onPaint(h);
        return {"ok"};
    }
    if (op == "close") {
        handler.onClose(h);
        return {"ok"};
    }
    if (op == "copydata" && r.size() == 4) {
        const auto data = wire::parseNum(r[2]);
        if (!data) return {"bad"};
        return {"ok", wire::snum(handler.onCopyData(h, *data, r[3]))};
    }
    if (op == "key" && r.size() == 5) {
        const auto vk = wire::parseNum(r[2]);
        const auto scan = wire::parseNum(r[3]);
        // Range checks come before the narrowing casts: vk 256 or scan 70000 answer "bad".
        if (!vk || !scan || *vk > 0xFF || *scan > 0xFFFF) return {"bad"};
        KeyEvent ev;
        ev.vk = static_cast<std::uint8_t>(*vk);
        ev.scan = static_cast<std::uint16_t>(*scan);
        ev.down = r[4] == "1";
        {
            std::lock_guard lock(mutex_);
            // The event goes to the focused window only when it is h itself or lies within h. A
            // focus_ naming a removed window falls back to h.
            ev.target = (focus_ && findLocked(focus_) && isDescendantLocked(focus_, h)) ? focus_ : h;
            // Shift state persists across events. ch is computed only for key-downs, using the
            // shift state after this event.
            if (ev.vk == VK_SHIFT) shiftDown_ = ev.down;
            if (ev.down) ev.ch = charForKey(ev.vk, shiftDown_);
        }
        handler.onKey(ev);
        const auto target = state(ev.target);
        // A space release on an enabled window of class "BUTTON" (any letter case) also reports a
        // click, after onKey. The state is read again because onKey may have changed it.
        if (!ev.down && ev.vk == VK_SPACE && target && target->shape.enabled &&
            iequals(target->shape.className, "BUTTON"))
            handler.onButtonClick(ev.target);
        return {"ok"};
    }
    return {"bad"};
}

void DesktopServer::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // An empty request and fd -1 mark a posted task.
    queue_.push_back({{}, -1, std::move(task)});
    queueReady_.notify_one();
}

Hwnd DesktopServer::create(const WindowShape& shape) {
    std::lock_guard lock(mutex_);
    Window* parent = nullptr;
    if (shape.parent) {
        parent = findLocked(shape.parent);
        if (!parent) return 0;
    }
    const Hwnd h = makeHwnd(pid_, nextLocal_++);
    // windows_ is keyed by the low 32 bits; findLocked checks that the high bits name this
    // process.
    windows_[static_cast<std::uint32_t>(h)] = Window{WindowState{shape}, {}};
    if (parent) {
        parent->children.push_back(h);
    } else {
        // A new top-level window goes first in desktop order; children go last among their
        // siblings.
        topLevel_.insert(topLevel_.begin(), h);
    }
    return h;
}

void DesktopServer::destroy(Hwnd h) {
    const auto s = state(h);
    if (!s) return;
    // The foreground passes on first, so that whoever sees the window gone also sees the new foreground.
    replaceForeground(h, s->shape.owner);
    std::lock_guard lock(mutex_);
    Window* w = findLocked(h);
    // Looked up again under the lock, since another thread may have destroyed the window after
    // state() returned.
    if (!w) return;
    if (Window* p = findLocked(w->state.shape.parent)) std::erase(p->children, h);
    std::erase(topLevel_, h);
    removeLocked(h);
}

void DesktopServer::removeLocked(Hwnd h) {
    Window* w = findLocked(h);
    if (!w) return;
    // Children go first, recursively; focus_ is cleared if any removed window held it.
    for (Hwnd c : w->children) removeLocked(c);
    if (focus_ == h) focus_ = 0;
    windows_.erase(static_cast<std::uint32_t>(h));
}

bool DesktopServer::setCaption(Hwnd h, const std::string& caption) {
    std::lock_guard lock(mutex_);
    Window* w = findLocked(h);
    if (w) w->state.shape.caption = caption;
    return w != nullptr;
}

bool DesktopServer::setEnabled(Hwnd h, bool enabled) {
    std::lock_guard lock(mutex_);
    Window* w = findLocked(h);
    if (w) w->state.shape.enabled = enabled;
    return w != nullptr;
}

bool DesktopServer::setVisible(Hwnd h, bool visible) {
    std::lock_guard lock(mutex_);
    Window* w = findLocked(h);
    if (w) w->state.shape.visible = visible;
    return w != nullptr;
}

bool DesktopServer::setFocus(Hwnd h) {
    std::lock_guard lock(mutex_);
    Window* w = findLocked(h);
    if (!w || !w->state.shape.enabled) return false;
    focus_ = h;
    return true;
}

Hwnd DesktopServer::focus() const {
    std::lock_guard lock(mutex_);
    return focus_;
}

std::optional<WindowState> DesktopServer::state(Hwnd h) const {
    std::lock_guard lock(mutex_);
    const Window* w = findLocked(h);
    if (!w) return std::nullopt;
    return w->state;
}

std::vector<Hwnd> DesktopServer::children(Hwnd h) const {
    std::lock_guard lock(mutex_);
    const Window* w = findLocked(h);
    return w ? w->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> DesktopServer::topLevel() const {
    std::lock_guard lock(mutex_);
    return topLevel_;
}

bool DesktopServer::isDescendantLocked(Hwnd h, Hwnd ancestor) const {
    // Starts at h itself, so a window counts as lying within itself. The walk ends at a top-level
    // window, whose parent 0 is never found.
    for (const Window* w = findLocked(h); w; w = findLocked(w->state.shape.parent)) {
        if (h == ancestor) return true;
        h = w->state.shape.parent;
    }
    return false;
}

const DesktopServer::Window* DesktopServer::findLocked(Hwnd h) const {
    // A handle of another process never matches, even when its low 32 bits equal a local key.
    if (hwndProcess(h) != pid_) return nullptr;
    auto it = windows_.find(static_cast<std::uint32_t>(h));
    return it == windows_.end() ? nullptr : &it->second;
}

DesktopServer::Window* DesktopServer::findLocked(Hwnd h) {
    // The non-const overload shares the one lookup of the const version.
    return const_cast<Window*>(std::as_const(*this).findLocked(h));
}

}  // namespace platform::desktop
