// The per-line rule walk and the comment test of the compatibility search.
#include "migrate/kvz/line_search.h"

namespace kvz {

namespace {

// The six C whitespace characters, tested without the locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Example: "(a) \r\n" gives 3.
std::size_t codeEnd(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && isBlank(line[end - 1])) --end;
    return end;
}

// Only the first non-blank character before `end` decides: ";" alone makes the line a comment,
// while ";|" counts as code.
bool hasCodeFrom(std::string_view line, std::size_t from, std::size_t end) {
    std::size_t first = from;
    while (first < end && isBlank(line[first])) ++first;
    if (first >= end) return false;
    return line[first] != ';' || (first + 1 < end && line[first + 1] == '|');
}

bool lineHasCode(std::string_view text) {
    return hasCodeFrom(text, 0, codeEnd(text));
}

// Example: with "(a) ;| x |; " in front, the last ";" follows "|", so the match is code; with "(a)
// ; " in front it is not.
bool matchOutsideComment(std::string_view before) {
    const auto semicolon = before.rfind(';');
    if (semicolon == std::string_view::npos) return true;
    return semicolon >= 1 && before[semicolon - 1] == '|';
}

std::optional<RuleHit> walkLine(std::string_view line, std::size_t startCol,
                                std::span<const std::size_t> order, RuleMatcher& matcher) {
    // A start column past the end gives nothing; a start column equal to the size leaves an empty
    // text, which has no code.
    if (startCol > line.size()) return std::nullopt;
    const std::string_view text = line.substr(startCol);
    if (!lineHasCode(text)) return std::nullopt;
    for (const std::size_t rule : order) {
        const MatchResult m = matcher.matchRule(rule, text);
        if (m.kind != MatchResult::Found) continue;
        if (!matchOutsideComment(text.substr(0, m.index))) continue;
        // Adding startCol turns the offset in the text back into a column of the whole line.
        return RuleHit{rule, startCol + m.index, m.length};
    }
    return std::nullopt;
}

}  // namespace kvz
