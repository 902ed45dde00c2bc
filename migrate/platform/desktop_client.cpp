// Requests to the owners of windows over their desktop sockets, each with a deadline.
#include "migrate/platform/desktop_client.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "migrate/platform/desktop_wire.h"

namespace platform::desktop {
namespace {

bool processExists(ProcessId pid) {
    // Signal 0 only checks whether the process exists. EPERM means it exists but may not be
    // signalled, so it still counts as alive.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

/// Sends one request to the owner of process `pid` and waits for the answer until the deadline.
/// nullopt when there is no such socket, no answer in time, or the answer is not "ok".
std::optional<wire::Fields> request(ProcessId pid, const wire::Fields& req, int timeoutMs) {
    if (pid <= 0) return std::nullopt;
    // One deadline covers connecting, writing and reading. A zero or negative timeout still gets 1
    // ms.
    const std::int64_t deadline = wire::realNowMs() + std::max(timeoutMs, 1);
    const std::string path = socketPath(pid);
    sockaddr_un addr{};
    // sun_path also needs room for the terminating zero, so a path exactly as long as the array is
    // refused.
    if (path.size() >= sizeof(addr.sun_path)) return std::nullopt;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::nullopt;
    // When the connection is refused and the process no longer exists, its socket is left over and
    // is unlinked, so later listings no longer find it.
    std::optional<wire::Fields> reply;
    // A full backlog (an owner that stopped accepting) answers EAGAIN: that owner is not answering.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        // The reply is read only when the whole request went out before the deadline.
        if (wire::writeFrame(fd, req, deadline)) reply = wire::readFrame(fd, deadline);
    } else if (errno == ECONNREFUSED && !processExists(pid)) {
        ::unlink(path.c_str());
    }
    ::close(fd);
    // Any first field other than "ok", such as "no" or "bad", becomes nullopt. Callers therefore
    // only ever see replies whose field 0 is "ok".
    if (!reply || reply->empty() || (*reply)[0] != "ok") return std::nullopt;
    return reply;
}

std::optional<wire::Fields> request(Hwnd h, const wire::Fields& req, int timeoutMs) {
    if (h == 0) return std::nullopt;
    return request(hwndProcess(h), req, timeoutMs);
}

// Skips field 0 ("ok"). Fields that do not parse as numbers are dropped rather than turned into 0.
std::vector<Hwnd> handles(const wire::Fields& reply) {
    std::vector<Hwnd> out;
    for (std::size_t i = 1; i < reply.size(); ++i)
        if (auto h = wire::parseNum(reply[i])) out.push_back(*h);
    return out;
}

}  // namespace

std::vector<Hwnd> topLevelWindows(ProcessId pid) {
    auto reply = request(pid, {"list"}, kTableRequestMs);
    return reply ? handles(*reply) : std::vector<Hwnd>{};
}

std::vector<Hwnd> desktopTopLevelWindows() {
    std::vector<ProcessId> pids;
    if (DIR* dir = ::opendir(desktopFolder().c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            // Only names of the form "<number>.sock" count; the length check rules out ".sock"
            // alone. Ids outside 1 .. 2^31−1 are skipped.
            if (name.size() <= 5 || !name.ends_with(".sock")) continue;
            if (auto pid = wire::parseNum(name.substr(0, name.size() - 5));
                pid && *pid > 0 && *pid < (1u << 31))
                pids.push_back(static_cast<ProcessId>(*pid));
        }
        ::closedir(dir);
    }
    // Sorting by process id keeps the order the same from call to call, whatever order readdir
    // returns. Within one process, the owner's order is kept.
    std::sort(pids.begin(), pids.end());
    std::vector<Hwnd> all;
    for (ProcessId pid : pids) {
        auto some = topLevelWindows(pid);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

std::vector<ChildWindow> childWindows(Hwnd parent) {
    std::vector<ChildWindow> out;
    auto reply = request(parent, {"children", wire::num(parent)}, kTableRequestMs);
    if (!reply) return out;
    // After "ok", the fields alternate handle and depth: {"ok","7","1","9","2"} gives two entries.
    // A trailing unpaired field is ignored, and pairs that do not parse or have a depth of 1000 or
    // more are skipped.
    for (std::size_t i = 1; i + 1 < reply->size(); i += 2) {
        auto h = wire::parseNum((*reply)[i]);
        auto depth = wire::parseNum((*reply)[i + 1]);
        if (h && depth && *depth < 1000) out.push_back({*h, static_cast<int>(*depth)});
    }
    return out;
}

std::optional<WindowInfo> windowInfo(Hwnd h) {
    auto r = request(h, {"info", wire::num(h)}, kTableRequestMs);
    // Exactly eleven fields are expected: "ok", then ten values in the positions the owner's info
    // answer uses. Any other count gives nullopt.
    if (!r || r->size() != 11) return std::nullopt;
    WindowInfo info;
    info.className = (*r)[1];
    info.caption = (*r)[2];
    // A style that does not parse reads as 0, just as a parent or owner that does not parse reads
    // as no window.
    info.style = static_cast<std::uint32_t>(wire::parseNum((*r)[3]).value_or(0));
    info.enabled = (*r)[4] == "1";
    info.visible = (*r)[5] == "1";
    info.minimized = (*r)[6] == "1";
    info.maximized = (*r)[7] == "1";
    info.topmost = (*r)[8] == "1";
    info.parent = wire::parseNum((*r)[9]).value_or(0);
    info.owner = wire::parseNum((*r)[10]).value_or(0);
    return info;
}

bool setCaption(Hwnd h, const std::string& caption) {
    return request(h, {"caption", wire::num(h), caption}, kTableRequestMs).has_value();
}

bool postClose(Hwnd h) {
    return request(h, {"close", wire::num(h)}, kTableRequestMs).has_value();
}

bool sendPaint(Hwnd h, int timeoutMs) {
    return request(h, {"paint", wire::num(h)}, timeoutMs).has_value();
}

std::optional<std::int64_t> sendCopyData(Hwnd h, std::uint64_t data, const std::string& bytes,
                                         int timeoutMs) {
    auto r = request(h, {"copydata", wire::num(h), wire::num(data), bytes}, timeoutMs);
    if (!r || r->size() != 2) return std::nullopt;
    // Parsed as a signed number, so negative handler results come through; a field that does not
    // parse also gives nullopt.
    return wire::parseSnum((*r)[1]);
}

bool sendKey(Hwnd h, std::uint8_t vk, std::uint16_t scan, bool down, int timeoutMs) {
    return request(h, {"key", wire::num(h), wire::num(vk), wire::num(scan), down ? "1" : "0"}, timeoutMs)
        .has_value();
}

Hwnd setFocus(Hwnd h) {
    auto r = request(h, {"focus", wire::num(h)}, kTableRequestMs);
    if (!r || r->size() != 2) return 0;
    // 0 stands both for no answer and for an owner that has no focus.
    return wire::parseNum((*r)[1]).value_or(0);
}

bool showWindow(Hwnd h, ShowCommand cmd) {
    return request(h, {"show", wire::num(h), wire::snum(cmd)}, kTableRequestMs).has_value();
}

bool setTopmost(Hwnd h, bool topmost) {
    return request(h, {"topmost", wire::num(h), topmost ? "1" : "0"}, kTableRequestMs).has_value();
}

bool setForeground(Hwnd h) {
    // The owner must answer an info request before the record is written. The window can still
    // vanish between the two steps.
    return windowInfo(h).has_value() && recordForeground(h);
}

bool removeStaleSocket(ProcessId pid) {
    // A living process, including one that answers EPERM, keeps its socket; only a socket of an
    // ended process is unlinked.
    if (pid <= 0 || processExists(pid)) return false;
    return ::unlink(socketPath(pid).c_str()) == 0;
}

}  // namespace platform::desktop
