// Words of the menu scanner: section headers, accelerator modifiers and key names, toolbar words, numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Halyard {

/// Looks up a header line (beginning with "***") by keyword prefix, without regard to case, in the
/// table's search order. Any other header is a user section.
int sectionTokenOf(std::string_view header);

/// Flag bit of an accelerator modifier word ("CONTROL", "ALT", "SHIFT", "TOOLBAR", "INTERNAL"), or nullopt.
std::optional<unsigned> acceleratorModifier(std::string_view word);
/// Virtual-key code of an accelerator key name ("F1" 112, "PAGEUP" 33, "NUMPAD0" 96); 0 when unknown.
int acceleratorKeyCode(std::string_view name);

/// A quoted accelerator key (not empty) as the parser gets it: in capitals, with its code (the character's
/// own for one character, else the key name's virtual-key code) and KeyName among `flags` for a name.
struct AcceleratorKey {
    std::string upper;
    int code = 0;
    std::uint32_t flags = 0;
};
AcceleratorKey acceleratorKeyOf(std::string_view key);

/// Token of a toolbar tool type word ("_TOOLBAR", "_BUTTON", "_FLYOUT", "_CONTROL"), or 0.
int toolTypeToken(std::string_view word);

/// Classification of a bare toolbar field word: orientation, then visibility/icon word, then control kind.
struct ToolWord {
    int token;  // ToolOrientation, ToolAttribute, ControlKind
    int value;
};
std::optional<ToolWord> classifyToolWord(std::string_view word);
/// A bare toolbar field word (blanks at its end already removed) as the parser gets it: a decimal number,
/// a word classifyToolWord knows, or text (ToolLabelString, value 0).
ToolWord toolFieldOf(std::string_view word);

/// A decimal number, optionally negative, clamped to the 32-bit range; nullopt when `s` is not one.
std::optional<int> decimalNumber(std::string_view s);
/// `s` without the blanks (spaces and tabs) at its end.
std::string_view trimBlanksRight(std::string_view s);

}  // namespace Halyard
