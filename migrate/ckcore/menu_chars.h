// The character classes of menu text, shared by the scanner, the common-line reader and the label markers.
#pragma once

#include <array>
#include <cstdint>

namespace Halyard::menuchars {
namespace detail {

constexpr std::uint8_t kBlank = 1, kIdent = 2, kLetter = 4;

// One lookup per character: these tests run on every byte of a large file.
constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    classes[' '] = classes['\t'] = kBlank;
    for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] = kIdent | kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] = kIdent | kLetter;
    for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = kIdent;
    classes['_'] = kIdent;
    return classes;
}();

constexpr bool is(char c, std::uint8_t what) {
    return (kClasses[static_cast<unsigned char>(c)] & what) != 0;
}

}  // namespace detail

/// A space or a tab.
constexpr bool isBlank(char c) {
    return detail::is(c, detail::kBlank);
}
/// A letter, a digit or `_`: the characters of a name tag.
constexpr bool isIdentChar(char c) {
    return detail::is(c, detail::kIdent);
}
/// An ASCII letter.
constexpr bool isLetter(char c) {
    return detail::is(c, detail::kLetter);
}

}  // namespace Halyard::menuchars
