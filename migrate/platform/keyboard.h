// The keyboard layout: virtual keys, scan codes and the characters they type (a US layout).
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

/// Virtual keys used by name, with the platform's values.
enum VirtualKey : std::uint8_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_END = 35,
};

/// A key and whether SHIFT must be held to type a character with it.
struct KeyStroke {
    std::uint8_t vk = 0;
    bool shift = false;
};

/// The key that types `c`; nullopt when the layout has none (characters above 127, control characters
/// other than backspace, tab, carriage return and escape).
std::optional<KeyStroke> keyForChar(char c);
/// The scan code of a virtual key; 0 when the layout has none.
std::uint16_t scanCodeForKey(std::uint8_t vk);
/// The character a key types with SHIFT up or down; 0 when it types none.
char charForKey(std::uint8_t vk, bool shift);

}  // namespace platform
