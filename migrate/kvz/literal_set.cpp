// One pass over a text for many literals: a bit filter on their last bytes, then a full comparison.
#include "migrate/kvz/literal_set.h"

#include <algorithm>
#include <cstring>

namespace kvz {

namespace {

// OR-ing 0x20 into each byte lowers ASCII capitals, so keys from the literals and from the text
// agree regardless of case. Other bytes that differ only in that bit collide too, and the full
// comparison sorts those out.
constexpr std::uint32_t kFold = 0x20202020u;

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Only the text is lowered, so `lowerNeedle` must already be in lower case, and `text` must hold
// at least as many bytes as the needle.
bool equalCaseless(const char* text, std::string_view lowerNeedle) {
    for (std::size_t i = 0; i < lowerNeedle.size(); ++i)
        if (lowerAscii(text[i]) != lowerNeedle[i]) return false;
    return true;
}

// Keeps the low `length` bytes of a key: 2 gives 0xFFFF and 3 gives 0xFFFFFF.
std::uint32_t maskFor(std::size_t length) {
    return length >= 4 ? 0xFFFFFFFFu : (1u << (8 * length)) - 1u;
}

// Gives the top 16 bits of the product. Its bits from 3 up choose a filter byte, its low 3 bits a
// bit in that byte, and its low 8 bits one of 256 slots.
inline std::uint32_t hashOf(std::uint32_t key) {
    return (key * 0x9E3779B1u) >> 16;
}

// memcpy reads four possibly unaligned bytes without breaking aliasing rules.
inline std::uint32_t load4(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

}  // namespace

// The first character is looked for in both cases, and the rest of the needle is compared against
// the lowered text. `last` is the last place where the needle still fits: a text of 10 bytes and a
// needle of 3 give 7.
bool containsCaseless(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;
    const char first = needle[0];
    const char upper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - ('a' - 'A')) : first;
    const char* p = text.data();
    const char* last = text.data() + (text.size() - needle.size());
    // The next place of the first character in each case, each looked for again only once passed, so
    // that a character frequent in one case and rare in the other costs one pass over the text.
    auto find = [&](char c) { return static_cast<const char*>(std::memchr(p, c, last - p + 1)); };
    const char* a = find(first);  // nullptr: none left
    const char* b = upper == first ? nullptr : find(upper);
    while (p <= last) {
        // A candidate is searched again, from p, only once p has passed it.
        if (a && a < p) a = find(first);
        if (b && b < p) b = find(upper);
        const char* at = !a ? b : !b ? a : std::min(a, b);
        if (!at) return false;
        if (equalCaseless(at + 1, needle.substr(1))) return true;
        p = at + 1;
    }
    return false;
}

// Adding a literal twice returns its first id. The key is the literal's last min(size,4) bytes,
// folded and masked, in the table for that length, so "defun" goes to the 4-byte table with the
// key from "efun". Literals with the same key share one ending. A new key sets its bit in the
// filter and goes into the slot of its hash.
int LiteralSet::add(const std::string& literal) {
    for (std::size_t i = 0; i < literals_.size(); ++i)
        if (literals_[i] == literal) return static_cast<int>(i);
    const int id = static_cast<int>(literals_.size());
    literals_.push_back(literal);
    const std::size_t length = std::min<std::size_t>(literal.size(), 4);
    std::uint32_t key = 0;
    std::memcpy(&key, literal.data() + literal.size() - length, length);
    key = (key | kFold) & maskFor(length);
    Table& table = tables_[length - 2];
    for (auto& ending : table.endings)
        if (ending.key == key) {
            ending.literals.push_back(id);
            return id;
        }
    const std::uint32_t h = hashOf(key);
    table.filter[h >> 3] |= static_cast<std::uint8_t>(1u << (h & 7));
    table.slots[h & 255].push_back(static_cast<int>(table.endings.size()));
    table.endings.push_back({key, {id}});
    return id;
}

void LiteralSet::verifyAt(const Table& table, std::string_view text, std::size_t pos, std::uint32_t key,
                          std::vector<Hit>& hits) const {
    for (const int p : table.slots[hashOf(key) & 255]) {
        const Ending& ending = table.endings[p];
        if (ending.key != key) continue;
        for (const int id : ending.literals) {
            // The key is the literal's end: the literal starts that much before.
            const std::string& lit = literals_[id];
            const std::size_t before = lit.size() - std::min<std::size_t>(lit.size(), 4);
            // Skips a place where the literal would start before the text or run past its end.
            if (pos < before || pos - before + lit.size() > text.size()) continue;
            if (equalCaseless(text.data() + pos - before, lit)) hits.push_back({pos - before, id});
        }
    }
}

// Example: a text of 10 bytes and length 2 give 9 positions; positions 0 to 6 load four bytes in
// place, and 7 and 8 load them from a zero-padded copy. A position whose filter bit is clear
// cannot hold a key of this table.
void LiteralSet::scanLength(std::string_view text, std::size_t length, std::vector<Hit>& hits) const {
    const Table& table = tables_[length - 2];
    if (table.endings.empty() || text.size() < length) return;
    const char* data = text.data();
    const std::size_t size = text.size();
    const std::uint32_t mask = maskFor(length);
    const std::uint8_t* filter = table.filter.data();
    const std::size_t positions = size - length + 1;
    // Four bytes are read at every position; the last positions read from a padded copy.
    const std::size_t fast = std::min(positions, size >= 4 ? size - 3 : 0);
    std::size_t pos = 0;
    for (; pos < fast; ++pos) {
        const std::uint32_t key = (load4(data + pos) | kFold) & mask;
        const std::uint32_t h = hashOf(key);
        if (filter[h >> 3] & (1u << (h & 7))) [[unlikely]]
            verifyAt(table, text, pos, key, hits);
    }
    for (; pos < positions; ++pos) {
        char padded[4] = {};
        std::memcpy(padded, data + pos, size - pos);
        const std::uint32_t key = (load4(padded) | kFold) & mask;
        const std::uint32_t h = hashOf(key);
        if (filter[h >> 3] & (1u << (h & 7))) verifyAt(table, text, pos, key, hits);
    }
}

// Hits already in `hits` stay first and are not reordered. The new ones are sorted by position,
// then by id, whichever length found them.
void LiteralSet::scan(std::string_view text, std::vector<Hit>& hits) const {
    const std::size_t first = hits.size();
    for (std::size_t length = 4; length >= 2; --length) scanLength(text, length, hits);
    std::sort(hits.begin() + first, hits.end(), [](const Hit& a, const Hit& b) {
        return a.position != b.position ? a.position < b.position : a.id < b.id;
    });
}

}  // namespace kvz
