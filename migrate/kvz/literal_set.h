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

    /// Appends every occurrence in `text` to `hits`, by increasing position.
    void scan(std::string_view text, std::vector<Hit>& hits) const;

  private:
    /// The literals share a filter keyed by their first two to four bytes with bit 0x20 set in each byte
    /// (so that letters of either case meet); a hit of the filter is then compared in full.
    struct Prefix {
        std::uint32_t key;
        std::uint32_t mask;
        std::vector<int> literals;
    };
    static std::uint32_t hashOf(std::uint32_t key);

    std::vector<std::string> literals_;
    std::vector<Prefix> prefixes_;
    std::array<std::uint64_t, 1024> filter_[3] = {};  // by prefix length 2, 3, 4
    bool hasLength_[3] = {false, false, false};
};

}  // namespace kvz
