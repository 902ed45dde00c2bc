// Finds every place where any of a set of texts occurs, without regard to ASCII case, in one pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvz {

/// Whether `text` contains `needle` (lower-case) without regard to ASCII case.
bool containsCaseless(std::string_view text, std::string_view needle);

class LiteralSet {
  public:
    struct Hit {
        std::size_t position;
        int id;
    };

    /// Adds a literal of at least two bytes (ASCII letters lower-cased) and returns its id; an equal
    /// literal added before gives that one's id.
    int add(const std::string& literal);
    bool empty() const { return literals_.empty(); }

    /// Appends every occurrence in `text` to `hits`, by increasing position (literals found at the same
    /// position in any order).
    void scan(std::string_view text, std::vector<Hit>& hits) const;

  private:
    /// The literals share a filter keyed by their last two, three or four bytes with bit 0x20 set in each
    /// byte (so that letters of either case meet); a hit of the filter is then compared in full. The last
    /// bytes, because Morlang literals often begin alike ("(vx-...", "(set...") but seldom end alike.
    struct Ending {
        std::uint32_t key;
        std::vector<int> literals;
    };
    struct Table {
        std::array<std::uint8_t, 8192> filter{};  // 65,536 bits by hash
        std::array<std::vector<int>, 256> slots;  // endings by the hash's low byte
        std::vector<Ending> endings;
    };
    void scanLength(std::string_view text, std::size_t length, std::vector<Hit>& hits) const;
    /// Compares the literals whose ending is `key`, found at `pos`, with the text.
    [[gnu::noinline]] void verifyAt(const Table& table, std::string_view text, std::size_t pos,
                                    std::uint32_t key, std::vector<Hit>& hits) const;

    std::vector<std::string> literals_;
    Table tables_[3];  // by ending length 2, 3, 4
};

}  // namespace kvz
