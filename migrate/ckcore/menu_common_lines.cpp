// Reading a common menu line whole: the same event the scanner's tokens and the grammar's actions give it.
#include "migrate/ckcore/menu_common_lines.h"

#include <cstring>
#include <optional>

#include "migrate/ckcore/label_markers.h"
#include "migrate/ckcore/menu_chars.h"
#include "migrate/ckcore/menu_keywords.h"
#include "migrate/ckcore/menu_scanner.h"
#include "migrate/ckcore/toolbar_line_fields.h"

namespace Halyard {
namespace {

// Far inside the scanner's limits (MenuScanner::kLabelBufferSize, kTokenBufferSize), so that no line taken
// here could have met one of them.
constexpr std::size_t kLongestCommonLine = 2000;
static_assert(kLongestCommonLine + 1 < MenuScanner::kLabelBufferSize &&
              MenuScanner::kLabelBufferSize <= MenuScanner::kTokenBufferSize);

using menuchars::isBlank;
using menuchars::isIdentChar;
using menuchars::isLetter;

class LineReader {
  public:
    LineReader(std::string_view line, CommonLabels labels, const CommonLineBytes& bytes, std::string& scratch,
               ParseEvent& event)
        : s_(line), labels_(labels), bytes_(bytes), scratch_(scratch), e_(event) {}

    CommonLine read();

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
    CommonLine macroFrom(std::size_t i);
    CommonLine labelFrom(std::size_t i);
    std::size_t textLabelFrom(std::size_t i);
    std::size_t toolbarLabelFrom(std::size_t i);
    std::size_t acceleratorLabelFrom(std::size_t i);
    std::size_t toolbarFieldFrom(std::size_t i, ToolbarLineFields& fields);
    std::size_t markersFrom(std::size_t i);
    std::string_view unescapeTabs(std::string_view text);

    std::string_view s_;
    CommonLabels labels_;
    const CommonLineBytes& bytes_;
    std::string& scratch_;
    ParseEvent& e_;
};

CommonLine LineReader::read() {
    if (s_.size() > kLongestCommonLine) return CommonLine::Left;
    static const ParseEvent kNone;
    e_ = kNone;  // a copy, cheaper than building a fresh one each line
    std::size_t first = skipBlanks(0);
    if (first == s_.size()) {
        e_.kind = tok::BlankLine;
        return CommonLine::Taken;
    }
    e_.kind = tok::Item;
    if (s_[0] == '*')
        return CommonLine::Left;  // a section header, a `**` line, or a macro beginning with `*`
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
    if (commentAt(first)) return CommonLine::Left;
    return macroFrom(first);
}

// The macro runs to the line end; one ending in `+` goes on in the next line.
CommonLine LineReader::macroFrom(std::size_t i) {
    std::string_view macro = s_.substr(i);
    if (macro.back() != '+') {
        e_.macro = macro;
        return CommonLine::Taken;
    }
    e_.macro = macro.substr(0, macro.size() - 1);
    return CommonLine::Continues;
}

CommonLine LineReader::labelFrom(std::size_t i) {
    std::size_t close = labels_ == CommonLabels::Toolbar       ? toolbarLabelFrom(i)
                        : labels_ == CommonLabels::Accelerator ? acceleratorLabelFrom(i)
                                                               : textLabelFrom(i);
    if (close == std::string_view::npos) return CommonLine::Left;
    // After the label: blanks, then the line end, a macro, or what only the scanner and grammar know.
    std::size_t rest = skipBlanks(close + 1);
    if (rest == s_.size()) return CommonLine::Taken;
    if (s_[rest] == '[' || commentAt(rest)) return CommonLine::Left;
    return macroFrom(rest);
}

// A pop-up, help or screen label from `i` up to its `]`, whose position it returns (npos: not taken).
std::size_t LineReader::textLabelFrom(std::size_t i) {
    if (labels_ == CommonLabels::PopUp) i = markersFrom(i);
    // Up to the `]`; a label without one is an error, and one with a long character is left to the scanner.
    std::size_t close = s_.find(']', i);
    if (close == std::string_view::npos) return close;
    std::string_view text = s_.substr(i, close - i);
    if (bytes_.anyLead(text)) return std::string_view::npos;
    if (labels_ == CommonLabels::PopUp && text.find('\\') != std::string_view::npos)
        text = unescapeTabs(text);
    if (!text.empty() || labels_ == CommonLabels::Help) e_.label = text;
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
    while (open < s_.size() && !bytes_.wordStop(s_[open])) ++open;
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
            quote = s_.find('"', quote);
            if (quote == std::string_view::npos) return quote;
            std::size_t after = skipBlanks(quote + 1);
            if (at(after) != ',' && at(after) != ')') continue;
            std::string_view text = s_.substr(i + 1, quote - i - 1);
            if (bytes_.anyLead(text)) return std::string_view::npos;
            if (fields.take(e_, tok::ToolLabelString, 0)) e_.label = text;
            return after + 1;
        }
    }
    if (at(i) == '-' && at(i + 1) == '-') return std::string_view::npos;  // a separator among fields
    std::size_t end = i;
    while (end < s_.size() && !bytes_.wordStop(s_[end])) ++end;
    if (at(end) != ',' && at(end) != ')') return std::string_view::npos;  // a tool type, no end, a lead byte
    std::string_view word = trimBlanksRight(s_.substr(i, end - i));
    ToolWord field = toolFieldOf(word);
    if (fields.take(e_, field.token, field.value)) e_.label = word;
    return end + 1;
}

// An accelerator label from `i` up to its `]`, whose position it returns (npos: not taken): modifier words
// each followed by `+`, then the key in quotes, which end at the quote before the `]`.
std::size_t LineReader::acceleratorLabelFrom(std::size_t i) {
    std::uint32_t flags = 0;
    for (i = skipBlanks(i); isLetter(at(i)); i = skipBlanks(i)) {
        std::size_t end = i;
        while (end < s_.size() && isIdentChar(s_[end])) ++end;
        std::optional<unsigned> modifier =
            at(end) == '+' ? acceleratorModifier(s_.substr(i, end - i)) : std::nullopt;
        if (!modifier) return std::string_view::npos;
        flags |= *modifier;
        i = end + 1;
    }
    if (at(i) != '"') return std::string_view::npos;
    std::size_t quote = s_.find("\"]", i + 1);
    if (quote == std::string_view::npos || quote == i + 1) return std::string_view::npos;  // no key
    AcceleratorKey key = acceleratorKeyOf(s_.substr(i + 1, quote - i - 1));
    scratch_ = std::move(key.upper);
    e_.subtype = ItemSubtype::Accelerator;
    e_.label = scratch_;
    e_.accelKey = key.code;
    e_.accelFlags = flags | key.flags;
    return quote + 1;
}

// Pop-up label markers, in any number and order, up to the first character that is not one; the label
// text begins there.
std::size_t LineReader::markersFrom(std::size_t i) {
    std::string_view marker;
    while (i < s_.size() && mayBeginLabelMarker(s_[i])) {
        const std::size_t length = labelMarkerAt(s_, i, bytes_.leadBytes(), &marker);
        if (length == 0) break;
        switch (marker[0]) {
            case '-':
                e_.itemFlags |= marker[1] == '-' ? itemflag::Separator : itemflag::BeginHier;
                break;
            case '<':
                e_.itemFlags |= itemflag::EndHier;
                ++e_.endHierCount;
                break;
            case '~':
                e_.itemFlags |= itemflag::Gray;
                break;
            case '!':
                e_.itemFlags |= itemflag::Mark;
                e_.markChar = marker[1];
                break;
            case '/':
                e_.itemFlags |= itemflag::Mnemonic;
                e_.mnemonic = marker[1];
                break;
            default:  // `^icon^`
                e_.itemFlags |= itemflag::Icon;
                e_.icon = marker.substr(1, length - 2);
                break;
        }
        i += length;
    }
    if (at(i) == '$' && at(i + 1) == '(')
        e_.itemFlags |= itemflag::Diesel;  // the `$(` stays part of the text
    return i;
}

// A pop-up label's text with each `\t` made a tab, left to right as the scanner reads it.
std::string_view LineReader::unescapeTabs(std::string_view text) {
    scratch_.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
            scratch_ += '\t';
            ++i;
        } else {
            scratch_ += text[i];
        }
    }
    return scratch_;
}

}  // namespace

CommonLineBytes::CommonLineBytes(const LeadBytes& lead) : lead_(lead) {
    for (int c = 0; c < 256; ++c) {
        std::uint8_t& classes = classes_[static_cast<std::size_t>(c)];
        if (lead.trailCount(static_cast<unsigned char>(c)) != 0) {
            classes = kLead | kWordStop;
            leadsAreHigh_ &= c >= 0x80;
        }
        if (c == ',' || c == ')' || c == '(' || c == ']') classes |= kWordStop;
    }
}

bool CommonLineBytes::anyLead(std::string_view text) const {
    // Lead bytes have their high bit set (in every code page the platform knows): most texts are ruled out
    // eight bytes at a time.
    std::uint64_t high = leadsAreHigh_ ? 0 : 0x80;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + i, 8);
        high |= eight;
    }
    for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
    if ((high & 0x8080808080808080u) == 0) return false;
    for (char c : text) {
        if (lead(c)) return true;
    }
    return false;
}

CommonLine readCommonLine(std::string_view content, CommonLabels labels, const CommonLineBytes& bytes,
                          std::string& scratch, ParseEvent& event) {
    return LineReader(content, labels, bytes, scratch, event).read();
}

}  // namespace Halyard
