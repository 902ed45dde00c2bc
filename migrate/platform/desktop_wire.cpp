// Framing of desktop requests and answers over Unix stream sockets with deadlines.
#include "migrate/platform/desktop_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>

namespace platform::desktop::wire {
namespace {

// Appends v as four bytes, least significant first, so 0x01020304 becomes 04 03 02 01; every
// length on the wire uses this order.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads back the four bytes at `at` in the same order; the caller must already have checked that
// four bytes are there, since s is indexed without bounds checks.
std::uint32_t getU32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

/// Waits until `fd` is ready for `events` or the deadline passes.
bool waitReady(int fd, short events, std::int64_t deadlineMs) {
    for (;;) {
        // The time left is recomputed on each pass, so a poll interrupted by a signal retries with
        // only what remains rather than with the full wait again; a poll that times out returns 0,
        // and the next pass then finds no time left.
        const std::int64_t left = deadlineMs - realNowMs();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
}

bool readExact(int fd, char* buf, std::size_t n, std::int64_t deadlineMs) {
    std::size_t got = 0;
    while (got < n) {
        // recv may return fewer bytes than asked, so got accumulates until it reaches n; each wait
        // uses the same deadline, which bounds the whole read rather than each chunk.
        const ssize_t r = ::recv(fd, buf + got, n - got, 0);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r == 0) {
            // Zero from recv means the peer closed, and any part of a frame read so far is
            // dropped.
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitReady(fd, POLLIN, deadlineMs)) return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string encode(const Fields& fields) {
    std::string payload;
    // Example: fields {"ab", ""} give a ten-byte payload, 02 00 00 00 'a' 'b' then 00 00 00 00;
    // the frame puts its length 0A 00 00 00 in front, fourteen bytes in all.
    for (const auto& f : fields) {
        putU32(payload, static_cast<std::uint32_t>(f.size()));
        payload += f;
    }
    std::string frame;
    putU32(frame, static_cast<std::uint32_t>(payload.size()));
    return frame + payload;
}

std::optional<Fields> decodePayload(std::string_view payload) {
    Fields fields;
    std::size_t at = 0;
    while (at < payload.size()) {
        if (payload.size() - at < 4) return std::nullopt;
        const std::uint32_t len = getU32(payload, at);
        at += 4;
        // Comparing against the bytes left, not at + len, cannot overflow; a field running past
        // the end rejects the whole payload, and the loop ends only at exactly size, so no stray
        // bytes are accepted; an empty payload yields empty Fields.
        if (len > payload.size() - at) return std::nullopt;
        fields.emplace_back(payload.substr(at, len));
        at += len;
    }
    return fields;
}

FrameStatus takeFrame(std::string_view received, Fields* fields) {
    if (received.size() < 4) return FrameStatus::Incomplete;
    const std::uint32_t len = getU32(received, 0);
    // An oversized announced length is Bad at once, so a caller that buffers bytes does not wait
    // for data it would refuse; the subtraction below is safe because size is at least 4, and a
    // Complete frame occupies 4 + len bytes of received.
    if (len > kMaxFrameBytes) return FrameStatus::Bad;
    if (received.size() - 4 < len) return FrameStatus::Incomplete;
    auto decoded = decodePayload(received.substr(4, len));
    if (!decoded) return FrameStatus::Bad;
    *fields = std::move(*decoded);
    return FrameStatus::Complete;
}

std::int64_t realNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool writeFrame(int fd, const Fields& fields, std::int64_t deadlineMs) {
    const std::string frame = encode(fields);
    // Checked before anything is sent, so an oversized frame never reaches the peer in part;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    if (frame.size() - 4 > kMaxFrameBytes) return false;
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t r = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (r > 0) {
            sent += static_cast<std::size_t>(r);
        } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitReady(fd, POLLOUT, deadlineMs)) return false;
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<Fields> readFrame(int fd, std::int64_t deadlineMs) {
    char head[4];
    if (!readExact(fd, head, 4, deadlineMs)) return std::nullopt;
    const std::uint32_t len = getU32(std::string_view(head, 4), 0);
    // The limit is checked before the payload buffer is allocated; a length of 0 skips the read
    // and decodes to no fields.
    if (len > kMaxFrameBytes) return std::nullopt;
    std::string payload(len, '\0');
    if (len > 0 && !readExact(fd, payload.data(), len, deadlineMs)) return std::nullopt;
    return decodePayload(payload);
}

std::string num(std::uint64_t n) {
    return std::to_string(n);
}
std::string snum(std::int64_t n) {
    return std::to_string(n);
}

std::optional<std::uint64_t> parseNum(std::string_view s) {
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars rejects leading blanks and '+', the end check rejects trailing bytes such as
    // "12x", and a value too large for the type fails with result_out_of_range.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<std::int64_t> parseSnum(std::string_view s) {
    std::int64_t v = 0;
    // Same rules as parseNum, except that a leading '-' is accepted.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace platform::desktop::wire
