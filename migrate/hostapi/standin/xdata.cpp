// Extended data packed as the stand-in host keeps it.
#include "migrate/hostapi/standin/xdata.h"

#include <cstring>
#include <stdexcept>

namespace vexa {

// For example, code 1011 gives Point, while 1020 falls into no range and gives Unknown.
XKind xkindOf(int code) {
    if (code >= 1000 && code <= 1005) return XKind::Text;
    if (code >= 1010 && code <= 1013) return XKind::Point;
    if (code >= 1040 && code <= 1042) return XKind::Real;
    if (code == 1070) return XKind::Int16;
    if (code == 1071) return XKind::Int32;
    return XKind::Unknown;
}

namespace {

// Copies the value's raw bytes in the machine's own byte order. No conversion is made.
template <typename T>
void put(std::string& out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// The caller must make sure sizeof(T) bytes remain from `at`. Using memcpy keeps the read free of
// alignment demands.
template <typename T>
T get(const std::string& in, std::size_t& at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

/// Reads the item at `at` and moves `at` past it.
XItem unpack(const std::string& packed, std::size_t& at) {
    XItem item;
    item.code = get<std::int16_t>(packed, at);
    switch (xkindOf(item.code)) {
        case XKind::Text: {
            // Text is stored as a 2-byte length followed by exactly that many bytes.
            const auto length = get<std::uint16_t>(packed, at);
            item.text.assign(packed, at, length);
            at += length;
            break;
        }
        case XKind::Point:
            for (double& r : item.reals) r = get<double>(packed, at);
            break;
        case XKind::Real:
            item.reals[0] = get<double>(packed, at);
            break;
        case XKind::Int16:
            item.integer = get<std::int16_t>(packed, at);
            break;
        case XKind::Int32:
            item.integer = get<std::int32_t>(packed, at);
            break;
        // Only the code is consumed here. push_back never stores an unknown code.
        case XKind::Unknown:
            break;
    }
    return item;
}

/// Moves `at` past the item there without reading its value.
void skip(const std::string& packed, std::size_t& at) {
    const auto code = get<std::int16_t>(packed, at);
    switch (xkindOf(code)) {
        case XKind::Text:
            // Reads the 2-byte length, which moves `at` past it, then adds the length to skip the
            // text itself.
            at += get<std::uint16_t>(packed, at);
            break;
        case XKind::Point:
            at += 3 * sizeof(double);
            break;
        case XKind::Real:
            at += sizeof(double);
            break;
        case XKind::Int16:
            at += sizeof(std::int16_t);
            break;
        case XKind::Int32:
            at += sizeof(std::int32_t);
            break;
        case XKind::Unknown:
            break;
    }
}

}  // namespace

// bytes_ follows the host's size rule, not the length of packed_. For a 1004 item with text
// "0A1B", bytes_ grows by 2 + 2 + 2 = 6 while packed_ grows by 8.
void XData::push_back(const XItem& item) {
    const XKind kind = xkindOf(item.code);
    if (kind == XKind::Unknown) return;
    put(packed_, static_cast<std::int16_t>(item.code));
    bytes_ += 2;
    switch (kind) {
        case XKind::Text:
            put(packed_, static_cast<std::uint16_t>(item.text.size()));
            packed_ += item.text;
            bytes_ += 2 + (item.code == 1004 ? item.text.size() / 2 : item.text.size());
            break;
        case XKind::Point:
            for (double r : item.reals) put(packed_, r);
            bytes_ += 24;
            break;
        case XKind::Real:
            put(packed_, item.reals[0]);
            bytes_ += 8;
            break;
        case XKind::Int16:
            put(packed_, static_cast<std::int16_t>(item.integer));
            bytes_ += 2;
            break;
        // This branch is reached only by Int32: Unknown returned earlier and every other kind has
        // its own case.
        default:
            put(packed_, item.integer);
            bytes_ += 4;
            break;
    }
    ++count_;
}

// Skips index items from the start, so the cost grows with index.
XItem XData::at(std::size_t index) const {
    if (index >= count_) throw std::out_of_range("extended data item " + std::to_string(index));
    std::size_t at = 0;
    for (std::size_t i = 0; i < index; ++i) skip(packed_, at);
    return unpack(packed_, at);
}

// Works on a copy of the position, so dereferencing does not move the iterator.
XItem XData::const_iterator::operator*() const {
    std::size_t at = at_;
    return unpack(*packed_, at);
}

// end() sits at packed_.size(), which the position reaches exactly after the last item is skipped.
XData::const_iterator& XData::const_iterator::operator++() {
    skip(*packed_, at_);
    return *this;
}

}  // namespace vexa
