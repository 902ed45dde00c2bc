// One pass over a text for many literals: a bit filter on short prefixes, then a full comparison.
#include "migrate/kvz/literal_set.h"

#include <cstring>

namespace kvz {

namespace {

constexpr std::uint32_t kFold = 0x20202020u;

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool equalCaseless(const char* text, std::string_view lowerNeedle) {
    for (std::size_t i = 0; i < lowerNeedle.size(); ++i)
        if (lowerAscii(text[i]) != lowerNeedle[i]) return false;
    return true;
}

std::uint32_t maskFor(std::size_t length) {
    return length >= 4 ? 0xFFFFFFFFu : (1u << (8 * length)) - 1u;
}

std::uint32_t load4(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

}  // namespace

bool containsCaseless(std::string_view text, std::string_view needle) {
    if (needle.empty()) return true;
    if (needle.size() > text.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (equalCaseless(text.data() + i, needle)) return true;
    return false;
}

std::uint32_t LiteralSet::hashOf(std::uint32_t key) {
    return (key * 0x9E3779B1u) >> 16;
}

int LiteralSet::add(const std::string& literal) {
    for (std::size_t i = 0; i < literals_.size(); ++i)
        if (literals_[i] == literal) return static_cast<int>(i);
    const int id = static_cast<int>(literals_.size());
    literals_.push_back(literal);
    const std::size_t length = std::min<std::size_t>(literal.size(), 4);
    const std::uint32_t mask = maskFor(length);
    std::uint32_t key = 0;
    std::memcpy(&key, literal.data(), length);
    key = (key | kFold) & mask;
    for (auto& prefix : prefixes_)
        if (prefix.key == key && prefix.mask == mask) {
            prefix.literals.push_back(id);
            return id;
        }
    prefixes_.push_back({key, mask, {id}});
    const std::uint32_t h = hashOf(key);
    filter_[length - 2][h >> 6] |= std::uint64_t{1} << (h & 63);
    hasLength_[length - 2] = true;
    return id;
}

void LiteralSet::scan(std::string_view text, std::vector<Hit>& hits) const {
    const char* data = text.data();
    const std::size_t size = text.size();
    auto verify = [&](std::size_t pos, std::uint32_t key, std::uint32_t mask) {
        for (const auto& prefix : prefixes_) {
            if (prefix.mask != mask || prefix.key != key) continue;
            for (const int id : prefix.literals) {
                const std::string& lit = literals_[id];
                if (pos + lit.size() <= size && equalCaseless(data + pos, lit)) hits.push_back({pos, id});
            }
        }
    };
    auto probe = [&](std::size_t pos, std::uint32_t word, int lengthIndex) {
        const std::uint32_t mask = maskFor(static_cast<std::size_t>(lengthIndex) + 2);
        const std::uint32_t key = (word | kFold) & mask;
        const std::uint32_t h = hashOf(key);
        if ((filter_[lengthIndex][h >> 6] >> (h & 63)) & 1) verify(pos, key, mask);
    };
    // The main loop reads four bytes at every position; the last three positions read a padded word.
    for (std::size_t pos = 0; pos < size; ++pos) {
        std::uint32_t word = 0;
        if (pos + 4 <= size)
            word = load4(data + pos);
        else
            std::memcpy(&word, data + pos, size - pos);
        const std::size_t left = size - pos;
        if (hasLength_[2] && left >= 4) probe(pos, word, 2);
        if (hasLength_[1] && left >= 3) probe(pos, word, 1);
        if (hasLength_[0] && left >= 2) probe(pos, word, 0);
    }
}

}  // namespace kvz
