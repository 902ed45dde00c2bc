// Reading and writing the host event block, byte by byte as its layout says.
#include "migrate/tallyrun/catch/channel_block.h"

#include <algorithm>
#include <cstring>

namespace trcatch {
namespace {

// Record i's type field starts at 5 + 512 * i, and its text field 256 bytes later. For example, i
// = 2 puts the type at 1029 and the text at 1285. Callers keep i within 0..99.
std::uint8_t* typeField(std::uint8_t* block, std::int32_t i) {
    return block + kRecordOffset + kRecordSize * i;
}
std::uint8_t* textField(std::uint8_t* block, std::int32_t i) {
    return typeField(block, i) + kFieldSize;
}

// At most 255 bytes are copied, and a zero byte always follows them. A 1000-character string
// therefore ends at byte 255 of its field and leaves the next field alone.
void storeField(std::uint8_t* field, std::string_view s) {
    std::size_t n = std::min(s.size(), kMaxFieldChars);
    std::memcpy(field, s.data(), n);
    field[n] = 0;
}

std::string readField(const std::uint8_t* field) {
    const auto* begin = reinterpret_cast<const char*>(field);
    // strnlen stops at 255 characters, so a field written without its zero byte still yields 255
    // characters.
    return std::string(begin, strnlen(begin, kMaxFieldChars));
}

}  // namespace

std::int32_t blockCount(const std::uint8_t* block) {
    std::uint32_t v = std::uint32_t(block[0]) | std::uint32_t(block[1]) << 8 | std::uint32_t(block[2]) << 16 |
                      std::uint32_t(block[3]) << 24;
    return static_cast<std::int32_t>(v);
}

void setBlockCount(std::uint8_t* block, std::int32_t count) {
    auto v = static_cast<std::uint32_t>(count);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool appendRecord(std::uint8_t* block, std::string_view type, std::string_view text) {
    std::int32_t count = blockCount(block);
    if (count < 0 || count >= kMaxMessages) return false;
    storeField(typeField(block, count), type);
    storeField(textField(block, count), text);
    setBlockCount(block, count + 1);
    return true;
}

int takeRecords(std::uint8_t* block, std::vector<std::string>& types, std::vector<std::string>& texts) {
    std::int32_t count = blockCount(block);
    if (count == 0) return -1;
    // The count is cleared before the sign check, so a negative count is repaired as well. A count
    // of 0 returns earlier and is not rewritten.
    setBlockCount(block, 0);
    if (count < 0) return -1;
    count = std::min(count, kMaxMessages);
    types.assign(count, {});
    texts.assign(count, {});
    for (std::int32_t i = 0; i < count; ++i) {
        types[i] = readField(typeField(block, i));
        texts[i] = readField(textField(block, i));
    }
    // A full block of 100 messages gives 99.
    return count - 1;
}

}  // namespace trcatch
