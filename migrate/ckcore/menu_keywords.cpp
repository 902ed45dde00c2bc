// Keyword tables of the menu scanner, all compared without regard to case, and its number reading.
#include "migrate/ckcore/menu_keywords.h"

#include <array>
#include <limits>

#include "migrate/ckcore/menu_chars.h"
#include "migrate/ckcore/menu_tokens.h"
#include "migrate/platform/text.h"

namespace Halyard {
namespace {

struct SectionKeyword {
    std::string_view keyword;
    int token;
};

// Matched by prefix without regard to case, and the first match wins, so `***POP12` or
// `***Tablet1` reaches its entry. `***ICON` and `***IMAGE` share one token.
constexpr std::array<SectionKeyword, 12> kSections{{
    {"***COMMENT", tok::CommentSection},
    {"***ICON", tok::ImageSection},
    {"***IMAGE", tok::ImageSection},
    {"***BUTTONS", tok::ButtonsSection},
    {"***AUX", tok::AuxSection},
    {"***POP", tok::PopSection},
    {"***SCREEN", tok::ScreenSection},
    {"***TABLET", tok::TabletSection},
    {"***MENUGROUP=", tok::MenuGroup},
    {"***ACCELERATORS", tok::AcceleratorsSection},
    {"***HELPSTRINGS", tok::HelpStringsSection},
    {"***TOOLBARS", tok::ToolbarsSection},
}};

struct NamedValue {
    std::string_view name;
    int value;
};

// Flag bits, one per word, that the accelerator scanner ORs into the label's close value.
constexpr std::array<NamedValue, 5> kModifiers{{
    {"CONTROL", 0x2},
    {"ALT", 0x4},
    {"SHIFT", 0x1},
    {"TOOLBAR", 0x10},
    {"INTERNAL", 0x20},
}};

// Consulted only after the `F` and `NUMPAD` forms fail. Each value is the code returned for that
// name.
constexpr std::array<NamedValue, 11> kKeyNames{{
    {"UP", 38},
    {"DOWN", 40},
    {"LEFT", 37},
    {"RIGHT", 39},
    {"HOME", 36},
    {"END", 35},
    {"PAGEUP", 33},
    {"PAGEDOWN", 34},
    {"INSERT", 45},
    {"DELETE", 46},
    {"ESCAPE", 27},
}};

constexpr std::array<NamedValue, 4> kToolTypes{{
    {"_TOOLBAR", tok::ToolToolbar},
    {"_BUTTON", tok::ToolButton},
    {"_FLYOUT", tok::ToolFlyout},
    {"_CONTROL", tok::ToolControl},
}};

constexpr std::array<NamedValue, 5> kOrientations{{
    {"_FLOATING", 1},
    {"_TOP", 2},
    {"_BOTTOM", 3},
    {"_LEFT", 4},
    {"_RIGHT", 5},
}};

// `_SHOW` and `_OWNICON` share value 1, `_HIDE` and `_OTHERICON` share value 0, and all four share
// the ToolAttribute token, so only the word tells them apart.
constexpr std::array<NamedValue, 4> kAttributes{{
    {"_SHOW", 1},
    {"_HIDE", 0},
    {"_OWNICON", 1},
    {"_OTHERICON", 0},
}};

constexpr std::array<NamedValue, 10> kControls{{
    {"_LAYER", 1},
    {"_LINETYPE", 2},
    {"_COLOR", 3},
    {"_LINEWEIGHT", 4},
    {"_REFBLKNAME", 5},
    {"_VIEWPORTSCALE", 6},
    {"_VIEW", 7},
    {"_PLOTSTYLE", 8},
    {"_UCSMANAGER", 9},
    {"_DIMSTYLE", 10},
}};

// Whether `word` is `name` (capitals) in any case. Inline: toolbar lines ask this for most of their words.
bool isName(std::string_view name, std::string_view word) {
    // Only `word` is folded, and only `a`..`z`. `name` must already be in capitals, or it never
    // matches. Bytes of 0x80 and above compare as they are.
    if (name.size() != word.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = word[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != name[i]) return false;
    }
    return true;
}

// Whether `s` begins with `name` (capitals) in any case.
bool startsWithName(std::string_view s, std::string_view name) {
    // A shorter `s` is rejected before the substr is taken.
    return s.size() >= name.size() && isName(name, s.substr(0, name.size()));
}

// Linear search that returns the first entry whose name matches, or nullptr.
template <std::size_t N>
const NamedValue* find(const std::array<NamedValue, N>& table, std::string_view word) {
    for (const auto& entry : table) {
        if (isName(entry.name, word)) return &entry;
    }
    return nullptr;
}

// The number of a "F1".."F12" or "NUMPAD0".."NUMPAD9" name, or -1.
int numberAfter(std::string_view name, std::string_view prefix) {
    // Takes one or two digits only: `f12` gives 12, while `F`, `F123` and `F1x` give -1. `F0`
    // gives 0 and leaves the range check to the caller.
    if (!startsWithName(name, prefix) || name.size() == prefix.size() || name.size() > prefix.size() + 2)
        return -1;
    int n = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

int sectionTokenOf(std::string_view header) {
    // Every keyword begins with "***" and is longer than four letters; comparing the fourth first rules out
    // most of them at once.
    if (header.size() < 4) return tok::UserSection;
    // Example `***pop3`: its fourth character folds to `P`, which only `***POP` has there, so only
    // one prefix comparison runs.
    const char c = header[3];
    const char fourth = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (const auto& s : kSections) {
        if (s.keyword[3] == fourth && startsWithName(header, s.keyword)) return s.token;
    }
    return tok::UserSection;
}

std::optional<unsigned> acceleratorModifier(std::string_view word) {
    if (const auto* m = find(kModifiers, word)) return static_cast<unsigned>(m->value);
    return std::nullopt;
}

int acceleratorKeyCode(std::string_view name) {
    // F1..F12 give 112..123 and NUMPAD0..NUMPAD9 give 96..105. The size test refuses `NUMPAD05`.
    // `F13` and `F0` fall through to the name table and give 0.
    if (int f = numberAfter(name, "F"); f >= 1 && f <= 12) return 111 + f;
    if (int d = numberAfter(name, "NUMPAD"); d >= 0 && d <= 9 && name.size() == 7) return 96 + d;
    if (const auto* k = find(kKeyNames, name)) return k->value;
    return 0;
}

AcceleratorKey acceleratorKeyOf(std::string_view key) {
    // One byte: its capital is the code and no flags are set. Anything longer is treated as a name
    // and gets KeyName, even when the name is unknown and the code is 0.
    AcceleratorKey k{platform::toUpper(key)};
    if (k.upper.size() == 1) {
        k.code = static_cast<unsigned char>(k.upper[0]);
    } else {
        k.code = acceleratorKeyCode(k.upper);
        k.flags = accelflag::KeyName;
    }
    return k;
}

int toolTypeToken(std::string_view word) {
    const auto* t = find(kToolTypes, word);
    // A 0 here makes the scanner give ScanError for the word before `(`.
    return t ? t->value : 0;
}

std::optional<ToolWord> classifyToolWord(std::string_view word) {
    if (word.empty() || word[0] != '_') return std::nullopt;  // every word of the tables begins with `_`
    if (const auto* o = find(kOrientations, word)) return ToolWord{tok::ToolOrientation, o->value};
    if (const auto* a = find(kAttributes, word)) return ToolWord{tok::ToolAttribute, a->value};
    if (const auto* c = find(kControls, word)) return ToolWord{tok::ControlKind, c->value};
    return std::nullopt;
}

ToolWord toolFieldOf(std::string_view word) {
    // A number wins over any word: `-5` gives ToolLabelNumeric -5, `_Top` gives ToolOrientation 2,
    // and `Draw` gives text.
    if (auto n = decimalNumber(word)) return {tok::ToolLabelNumeric, *n};
    if (auto w = classifyToolWord(word)) return *w;
    return {tok::ToolLabelString, 0};
}

std::optional<int> decimalNumber(std::string_view s) {
    // A lone `-` or empty text is no number. Every digit is checked before any is added, so `12a`
    // fails as a whole.
    std::string_view digits = !s.empty() && s[0] == '-' ? s.substr(1) : s;
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    long long n = 0;
    // Summed in long long and stopped at INT_MAX, so `99999999999` gives 2147483647 and
    // `-99999999999` gives -2147483647.
    for (char c : digits) {
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<int>::max()) {
            n = std::numeric_limits<int>::max();
            break;
        }
    }
    return static_cast<int>(s[0] == '-' ? -n : n);
}

std::string_view trimBlanksRight(std::string_view s) {
    while (!s.empty() && menuchars::isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace Halyard
