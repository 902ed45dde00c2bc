// The layout of the host event block: a message count and up to 100 records of type and text.
//
//   offset 0          4 bytes  message count, 32-bit little-endian, 0 to 100
//   offset 4          1 byte   reserved, never written or read
//   offset 5 + 512*i  256      type of message i, text ending in a zero byte
//   + 256             256      text of message i, text ending in a zero byte
//
// The block belongs to another process and is read as untrusted input: a count outside 0..100 or a
// field without its zero byte never makes a reader go past the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trcatch {

constexpr std::size_t kBlockSize = 64000;
constexpr std::int32_t kMaxMessages = 100;
constexpr std::size_t kRecordOffset = 5;
constexpr std::size_t kRecordSize = 512;
constexpr std::size_t kFieldSize = 256;
constexpr std::size_t kMaxFieldChars = kFieldSize - 1;

/// The count at offset 0 as stored, which may be anything.
std::int32_t blockCount(const std::uint8_t* block);
void setBlockCount(std::uint8_t* block, std::int32_t count);

/// Stores type and text, each cut to 255 characters, as the next record and counts it. False, with the
/// block untouched, when it holds 100 messages already or its count is not a valid 0..99.
bool appendRecord(std::uint8_t* block, std::string_view type, std::string_view text);

/// Takes every message in order and empties the block. With a count above 0, both arrays are resized to
/// the count (at most 100) and filled, each field read up to its zero byte and at most 255 characters;
/// with a count of 0 or below, the arrays are left as they are. Any count other than 0 is reset to 0.
/// Returns the index of the last message read, or -1 when there was none.
int takeRecords(std::uint8_t* block, std::vector<std::string>& types, std::vector<std::string>& texts);

}  // namespace trcatch
