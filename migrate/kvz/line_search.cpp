// The per-line rule walk and the comment test of the compatibility search.
#include "migrate/kvz/line_search.h"

namespace kvz {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

bool lineHasCode(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    const std::string_view trimmed = text.substr(first, last - first);
    if (trimmed.empty()) return false;
    return trimmed[0] != ';' || (trimmed.size() > 1 && trimmed[1] == '|');
}

bool matchOutsideComment(std::string_view before) {
    const auto semicolon = before.rfind(';');
    if (semicolon == std::string_view::npos) return true;
    return semicolon >= 1 && before[semicolon - 1] == '|';
}

std::optional<RuleHit> walkLine(std::string_view line, std::size_t startCol,
                                std::span<const std::size_t> order, RuleMatcher& matcher) {
    if (startCol > line.size()) return std::nullopt;
    const std::string_view text = line.substr(startCol);
    if (!lineHasCode(text)) return std::nullopt;
    for (const std::size_t rule : order) {
        const MatchResult m = matcher.matchRule(rule, text);
        if (m.kind != MatchResult::Found) continue;
        if (!matchOutsideComment(text.substr(0, m.index))) continue;
        return RuleHit{rule, startCol + m.index, m.length};
    }
    return std::nullopt;
}

}  // namespace kvz
