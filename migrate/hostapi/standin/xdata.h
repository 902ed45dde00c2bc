// Extended data as the stand-in host keeps it: items of an application packed one after another in a byte
// string, the way the drawing carries them, so that a drawing full of layer manager data stays small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>

namespace vexa {

/// One item of an application's extended data: a group code and its value.
/// Codes 1000-1005 hold `text` (at most kMaxXDataString bytes, no zero byte; 1004 as upper-case hexadecimal
/// bytes, at most kMaxXDataChunk of them), 1010-1013 a point in `reals`, 1040-1042 one real in `reals[0]`,
/// 1070 and 1071 an integer.
struct XItem {
    int code = 0;
    std::string text;
    double reals[3] = {0, 0, 0};
    std::int32_t integer = 0;

    static XItem str(int code, std::string t) { return {code, std::move(t), {0, 0, 0}, 0}; }
    static XItem num(int code, std::int32_t v) { return {code, {}, {0, 0, 0}, v}; }
    bool operator==(const XItem&) const = default;
};

/// Kinds of values by group code.
enum class XKind { Text, Point, Real, Int16, Int32, Unknown };
XKind xkindOf(int code);

/// Largest number of bytes of extended data one object may carry (all applications together).
constexpr std::size_t kMaxXDataBytes = 16383;
/// Longest text of one extended data string item, in bytes.
constexpr std::size_t kMaxXDataString = 255;
/// Most bytes one 1004 chunk holds.
constexpr std::size_t kMaxXDataChunk = 127;

/// The extended data of one application: the 1001 item naming it first, then its items. Items are read
/// back as values; only items of known codes are kept.
class XData {
  public:
    XData() = default;
    XData(std::initializer_list<XItem> items) {
        for (const XItem& item : items) push_back(item);
    }

    /// Adds an item at the end; an item of an unknown code is not kept.
    void push_back(const XItem& item);
    void clear() {
        packed_.clear();
        count_ = bytes_ = 0;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// The item at `index` (counted from the start: not for long lists); std::out_of_range past the end.
    XItem at(std::size_t index) const;
    XItem operator[](std::size_t index) const { return at(index); }
    XItem front() const { return at(0); }
    /// Bytes the items occupy towards kMaxXDataBytes.
    std::size_t bytes() const { return bytes_; }
    bool operator==(const XData& other) const { return packed_ == other.packed_; }

    class const_iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = XItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const XItem*;
        using reference = XItem;
        const_iterator(const std::string* packed, std::size_t at) : packed_(packed), at_(at) {}
        XItem operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

      private:
        const std::string* packed_;
        std::size_t at_;
    };
    const_iterator begin() const { return {&packed_, 0}; }
    const_iterator end() const { return {&packed_, packed_.size()}; }

  private:
    std::string packed_;  // per item: code (2 bytes), then its value (a text with a 2-byte length)
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace vexa
