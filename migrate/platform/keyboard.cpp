// A US keyboard layout: which key types which character, and the keys' scan codes.
#include "migrate/platform/keyboard.h"

#include <array>

namespace platform {
namespace {

// One key of the layout: its virtual key, the characters it types without and with SHIFT (0 when
// none), and its scan code.
struct KeyRow {
    std::uint8_t vk;
    char plain;
    char shifted;
    std::uint16_t scan;
};

// Every key that types a character, in no particular order. Letters are listed in lower case.
constexpr std::array<KeyRow, 52> kKeys{{
    {VK_BACK, 8, 8, 0x0E},      {VK_TAB, 9, 9, 0x0F},    {VK_RETURN, 13, 13, 0x1C}, {VK_ESCAPE, 27, 27, 0x01},
    {VK_SPACE, ' ', ' ', 0x39}, {'0', '0', ')', 0x0B},   {'1', '1', '!', 0x02},     {'2', '2', '@', 0x03},
    {'3', '3', '#', 0x04},      {'4', '4', '$', 0x05},   {'5', '5', '%', 0x06},     {'6', '6', '^', 0x07},
    {'7', '7', '&', 0x08},      {'8', '8', '*', 0x09},   {'9', '9', '(', 0x0A},     {'A', 'a', 'A', 0x1E},
    {'B', 'b', 'B', 0x30},      {'C', 'c', 'C', 0x2E},   {'D', 'd', 'D', 0x20},     {'E', 'e', 'E', 0x12},
    {'F', 'f', 'F', 0x21},      {'G', 'g', 'G', 0x22},   {'H', 'h', 'H', 0x23},     {'I', 'i', 'I', 0x17},
    {'J', 'j', 'J', 0x24},      {'K', 'k', 'K', 0x25},   {'L', 'l', 'L', 0x26},     {'M', 'm', 'M', 0x32},
    {'N', 'n', 'N', 0x31},      {'O', 'o', 'O', 0x18},   {'P', 'p', 'P', 0x19},     {'Q', 'q', 'Q', 0x10},
    {'R', 'r', 'R', 0x13},      {'S', 's', 'S', 0x1F},   {'T', 't', 'T', 0x14},     {'U', 'u', 'U', 0x16},
    {'V', 'v', 'V', 0x2F},      {'W', 'w', 'W', 0x11},   {'X', 'x', 'X', 0x2D},     {'Y', 'y', 'Y', 0x15},
    {'Z', 'z', 'Z', 0x2C},      {0xBA, ';', ':', 0x27},  {0xBB, '=', '+', 0x0D},    {0xBC, ',', '<', 0x33},
    {0xBD, '-', '_', 0x0C},     {0xBE, '.', '>', 0x34},  {0xBF, '/', '?', 0x35},    {0xC0, '`', '~', 0x29},
    {0xDB, '[', '{', 0x1A},     {0xDC, '\\', '|', 0x2B}, {0xDD, ']', '}', 0x1B},    {0xDE, '\'', '"', 0x28},
}};

// Keys that type nothing but have scan codes of their own.
constexpr std::array<KeyRow, 2> kSilentKeys{{
    {VK_SHIFT, 0, 0, 0x2A},
    {VK_END, 0, 0, 0x4F},
}};

}  // namespace

// A linear scan that tests each row's plain character before its shifted one, so keys whose two
// characters match, such as tab or space, come back without SHIFT; 'a' gives {'A', false}, 'A'
// gives {'A', true}, and '%' gives key '5' with SHIFT.
std::optional<KeyStroke> keyForChar(char c) {
    for (const auto& k : kKeys) {
        if (k.plain == c) return KeyStroke{k.vk, false};
        if (k.shifted == c) return KeyStroke{k.vk, true};
    }
    return std::nullopt;
}

std::uint16_t scanCodeForKey(std::uint8_t vk) {
    for (const auto& k : kKeys)
        if (k.vk == vk) return k.scan;
    // Keys that type nothing are looked up only here, for their scan codes; charForKey does not
    // search them, so SHIFT and END give 0 there.
    for (const auto& k : kSilentKeys)
        if (k.vk == vk) return k.scan;
    // 0 means no scan code; no row in either table uses it.
    return 0;
}

char charForKey(std::uint8_t vk, bool shift) {
    for (const auto& k : kKeys)
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    // Unknown keys, and known keys whose character for that SHIFT state is 0, both return 0.
    return 0;
}

}  // namespace platform
