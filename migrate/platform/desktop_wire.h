// Framing of desktop requests and answers: a 32-bit length, then fields each with a 32-bit length.
// Shared by the desktop client and server; not for other users.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop::wire {

using Fields = std::vector<std::string>;

/// Largest frame either side accepts; a peer announcing more is not trusted.
constexpr std::uint32_t kMaxFrameBytes = 1u << 20;

/// The frame of `fields`: total length (little-endian), then per field its length and bytes.
std::string encode(const Fields& fields);
/// Decodes a frame's payload (the bytes after the total length). nullopt when a field runs past the end
/// or bytes are left over.
std::optional<Fields> decodePayload(std::string_view payload);

/// What the bytes received so far on a connection hold.
enum class FrameStatus { Incomplete, Complete, Bad };
/// Looks for one whole frame at the start of `received`; with Complete, `fields` holds it. Bad when the
/// frame announces more than kMaxFrameBytes or its fields do not add up.
FrameStatus takeFrame(std::string_view received, Fields* fields);

/// Milliseconds of the real monotonic clock; socket deadlines are real time whatever clock the logic uses.
std::int64_t realNowMs();
/// Writes a frame to the non-blocking socket `fd` before `deadlineMs`. False on error or time-out.
bool writeFrame(int fd, const Fields& fields, std::int64_t deadlineMs);
/// Reads one frame from the non-blocking socket `fd` before `deadlineMs`. nullopt on error, time-out, a
/// closed peer or a malformed frame.
std::optional<Fields> readFrame(int fd, std::int64_t deadlineMs);

std::string num(std::uint64_t n);
std::string snum(std::int64_t n);
/// A decimal field; nullopt when it is not one.
std::optional<std::uint64_t> parseNum(std::string_view s);
std::optional<std::int64_t> parseSnum(std::string_view s);

}  // namespace platform::desktop::wire
