// The per-line rule walk of the compatibility search, shared by the interactive search and kvz-scan.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "migrate/kvz/editor/regex_pattern.h"

namespace kvz {

/// Whether the text of a line from the start column is worth searching: not blank, and not beginning
/// (after blanks) with ";" unless that ";" opens a ";|" comment.
bool lineHasCode(std::string_view text);
/// The position after the last non-blank character of `line` (0 for a blank line).
std::size_t codeEnd(std::string_view line);
/// lineHasCode(line.substr(from)) for `end` = codeEnd(line), without looking at the line's end again.
bool hasCodeFrom(std::string_view line, std::size_t from, std::size_t end);
/// The comment test on the text in front of a match: the match is code when that text holds no ";", or
/// when its last ";" stands after the first character and follows a "|" (the end of a ";|" ... "|;").
/// Strings are not recognised: a ";" inside a string literal hides what follows.
bool matchOutsideComment(std::string_view before);

/// An accepted match on a line: the rule's index in the RuleList, the byte column in the whole line.
struct RuleHit {
    std::size_t rule = 0;
    std::size_t column = 0;
    std::size_t length = 0;
    bool operator==(const RuleHit&) const = default;
};

/// Matches one rule against a text; a rule it cannot apply gives Failed (the caller reports and passes over).
class RuleMatcher {
  public:
    virtual ~RuleMatcher() = default;
    virtual MatchResult matchRule(std::size_t rule, std::string_view text) = 0;
};

/// Tries the rules `order` (indexes into the RuleList, in list order) on `line` from `startCol` and returns
/// the first accepted match: each rule gives at most its first match, and a match in a comment passes the
/// turn to the next rule. nullopt when the line has nothing to search or no rule is accepted.
std::optional<RuleHit> walkLine(std::string_view line, std::size_t startCol,
                                std::span<const std::size_t> order, RuleMatcher& matcher);

}  // namespace kvz
