// Reading a common menu line whole: the same event the scanner's tokens and the grammar's actions give it.
#include "migrate/ckcore/menu_common_lines.h"

#include <optional>

#include "migrate/ckcore/menu_keywords.h"
#include "migrate/ckcore/toolbar_line_fields.h"

namespace Halyard {
namespace {

// Far inside the scanner's limits (labels of 2047 bytes, tokens of 3071), so that no line taken here
// could have met one of them.
constexpr std::size_t kLongestCommonLine = 2000;
constexpr std::size_t kMaxIconName = 63;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class LineReader {
  public:
    LineReader(std::string_view line, CommonLabels labels, const std::array<std::uint8_t, 256>& trailCount,
               std::string& scratch, ParseEvent& event)
        : s_(line), labels_(labels), trail_(trailCount), scratch_(scratch), e_(event) {}

    bool read();

  private:
    /// The character at `i`, or a line end past the end of the line.
    char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\n'; }
    std::size_t skipBlanks(std::size_t i) const {
        while (i < s_.size() && isBlank(s_[i])) ++i;
        return i;
    }
    /// Whether a comment (`;|` or `//`) begins at `i`, where the scanner looks for one.
    bool commentAt(std::size_t i) const {
        return (at(i) == ';' && at(i + 1) == '|') || (at(i) == '/' && at(i + 1) == '/');
    }
    bool isLeadByte(char c) const { return trail_[static_cast<unsigned char>(c)] != 0; }
    bool macroFrom(std::size_t i);
    bool labelFrom(std::size_t i);
    std::size_t textLabelFrom(std::size_t i);
    std::size_t toolbarLabelFrom(std::size_t i);
    std::size_t toolbarFieldFrom(std::size_t i, ToolbarLineFields& fields);
    std::size_t markersFrom(std::size_t i);
    std::optional<std::string_view> labelText(std::string_view text);

    std::string_view s_;
    CommonLabels labels_;
    const std::array<std::uint8_t, 256>& trail_;
    std::string& scratch_;
    ParseEvent& e_;
};

bool LineReader::read() {
    if (s_.size() > kLongestCommonLine) return false;
    e_ = ParseEvent{};
    std::size_t first = skipBlanks(0);
    if (first == s_.size()) {
        e_.kind = tok::BlankLine;
        return true;
    }
    e_.kind = tok::Item;
    if (s_[0] == '*') return false;  // a section header, a `**` line, or a macro beginning with `*`
    if (isIdentChar(s_[0])) {
        // A name tag when a label follows it; otherwise the whole line, name and all, is the macro.
        std::size_t end = 0;
        while (end < s_.size() && isIdentChar(s_[end])) ++end;
        std::size_t bracket = skipBlanks(end);
        if (at(bracket) != '[') return macroFrom(0);
        e_.nameTag = s_.substr(0, end);
        return labelFrom(bracket + 1);
    }
    if (s_[first] == '[') return labelFrom(first + 1);
    if (commentAt(first)) return false;
    return macroFrom(first);
}

// The macro runs to the line end; one ending in `+` continues on the next line.
bool LineReader::macroFrom(std::size_t i) {
    std::string_view macro = s_.substr(i);
    if (macro.back() == '+') return false;
    e_.macro = macro;
    return true;
}

bool LineReader::labelFrom(std::size_t i) {
    std::size_t close = labels_ == CommonLabels::Toolbar ? toolbarLabelFrom(i) : textLabelFrom(i);
    if (close == std::string_view::npos) return false;
    // After the label: blanks, then the line end, a macro, or what only the scanner and grammar know.
    std::size_t rest = skipBlanks(close + 1);
    if (rest == s_.size()) return true;
    if (s_[rest] == '[' || commentAt(rest)) return false;
    return macroFrom(rest);
}

// A pop-up, help or screen label from `i` up to its `]`, whose position it returns (npos: not taken).
std::size_t LineReader::textLabelFrom(std::size_t i) {
    if (labels_ == CommonLabels::PopUp) i = markersFrom(i);
    std::size_t close = s_.find(']', i);
    if (close == std::string_view::npos) return close;  // a label without its end is an error
    std::optional<std::string_view> text = labelText(s_.substr(i, close - i));
    if (!text) return std::string_view::npos;
    if (!text->empty() || labels_ == CommonLabels::Help) e_.label = *text;
    return close;
}

// A toolbar label from `i` up to its `]`, whose position it returns (npos: not taken).
std::size_t LineReader::toolbarLabelFrom(std::size_t i) {
    i = skipBlanks(i);
    if (at(i) == '-' && at(i + 1) == '-') {
        i = skipBlanks(i + 2);
        if (at(i) != ']') return std::string_view::npos;
        e_.subtype = ItemSubtype::ToolSeparator;
        e_.label = "--";
        return i;
    }
    // The tool type: a word ending in `(`.
    std::size_t open = i;
    while (open < s_.size() && std::string_view(",)(]\"").find(s_[open]) == std::string_view::npos) {
        if (isLeadByte(s_[open])) return std::string_view::npos;
        ++open;
    }
    if (open == i || at(open) != '(') return std::string_view::npos;
    switch (toolTypeToken(trimBlanksRight(s_.substr(i, open - i)))) {
        case tok::ToolToolbar:
            e_.subtype = ItemSubtype::ToolbarDefinition;
            break;
        case tok::ToolButton:
            e_.subtype = ItemSubtype::Button;
            break;
        case tok::ToolFlyout:
            e_.subtype = ItemSubtype::Flyout;
            break;
        case tok::ToolControl:
            e_.subtype = ItemSubtype::Control;
            break;
        default:
            return std::string_view::npos;
    }
    ToolbarLineFields fields;
    for (i = skipBlanks(open + 1); at(i) != ']'; i = skipBlanks(i)) {
        i = toolbarFieldFrom(i, fields);
        if (i == std::string_view::npos) return i;
    }
    return i;
}

// One toolbar field from `i` with the `,` or `)` that ends it; the position after them (npos: not taken).
// A quoted text ends at a quote followed, after blanks, by `,` or `)`; any other quote is part of it.
std::size_t LineReader::toolbarFieldFrom(std::size_t i, ToolbarLineFields& fields) {
    if (at(i) == '"') {
        for (std::size_t quote = i + 1;; ++quote) {
            if (quote >= s_.size() || isLeadByte(s_[quote])) return std::string_view::npos;
            if (s_[quote] != '"') continue;
            std::size_t after = skipBlanks(quote + 1);
            if (at(after) != ',' && at(after) != ')') continue;
            if (fields.take(e_, tok::ToolLabelString, 0)) e_.label = s_.substr(i + 1, quote - i - 1);
            return after + 1;
        }
    }
    if (at(i) == '-' && at(i + 1) == '-') return std::string_view::npos;  // a separator among fields
    std::size_t end = i;
    while (end < s_.size() && std::string_view(",)(]").find(s_[end]) == std::string_view::npos) {
        if (isLeadByte(s_[end])) return std::string_view::npos;
        ++end;
    }
    if (at(end) != ',' && at(end) != ')') return std::string_view::npos;  // another tool type, or no end
    std::string_view word = trimBlanksRight(s_.substr(i, end - i));
    ToolWord field = toolFieldOf(word);
    if (fields.take(e_, field.token, field.value)) e_.label = word;
    return end + 1;
}

// Pop-up label markers, in any number and order, up to the first character that is not one; the label
// text begins there. A marker that is not complete is text.
std::size_t LineReader::markersFrom(std::size_t i) {
    for (;;) {
        const char c = at(i), d = at(i + 1);
        switch (c) {
            case '-':
                if (d == '-') {
                    e_.itemFlags |= itemflag::Separator;
                } else if (d == '>') {
                    e_.itemFlags |= itemflag::BeginHier;
                } else {
                    return i;
                }
                i += 2;
                continue;
            case '<':
                if (d != '-') return i;
                e_.itemFlags |= itemflag::EndHier;
                ++e_.endHierCount;
                i += 2;
                continue;
            case '~':
                e_.itemFlags |= itemflag::Gray;
                ++i;
                continue;
            case '!':
            case '/':
                if (d == '\n' || d == ']' || trail_[static_cast<unsigned char>(d)] != 0) return i;
                if (c == '!') {
                    e_.itemFlags |= itemflag::Mark;
                    e_.markChar = d;
                } else {
                    e_.itemFlags |= itemflag::Mnemonic;
                    e_.mnemonic = d;
                }
                i += 2;
                continue;
            case '^': {
                std::size_t end = s_.find_first_of("^]", i + 1);
                if (end == std::string_view::npos || s_[end] != '^') return i;
                std::size_t length = end - (i + 1);
                if (length == 0 || length > kMaxIconName) return i;
                e_.itemFlags |= itemflag::Icon;
                e_.icon = s_.substr(i + 1, length);
                i = end + 1;
                continue;
            }
            case '$':
                if (d == '(') e_.itemFlags |= itemflag::Diesel;  // the `$(` stays part of the text
                return i;
            default:
                return i;
        }
    }
}

// The label text as the scanner gives it, or nullopt for one with a character of more than one byte.
std::optional<std::string_view> LineReader::labelText(std::string_view text) {
    bool escape = false;
    for (char c : text) {
        if (trail_[static_cast<unsigned char>(c)] != 0) return std::nullopt;
        escape |= c == '\\';
    }
    if (!escape || labels_ != CommonLabels::PopUp) return text;
    scratch_.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
            scratch_ += '\t';
            ++i;
        } else {
            scratch_ += text[i];
        }
    }
    return std::string_view(scratch_);
}

}  // namespace

bool readCommonLine(std::string_view content, CommonLabels labels,
                    const std::array<std::uint8_t, 256>& trailCount, std::string& scratch,
                    ParseEvent& event) {
    return LineReader(content, labels, trailCount, scratch, event).read();
}

}  // namespace Halyard
