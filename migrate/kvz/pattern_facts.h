// What a search pattern reveals before it runs: texts every match must contain, and whether it may be
// searched over a whole file at once instead of line by line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvz {

struct PatternFacts {
    /// Texts that every match contains, each in one piece, ASCII letters lower-cased. Empty when nothing
    /// could be proved (alternation, inline options, quoting and the like make the analysis give up).
    std::vector<std::string> requiredRuns;
    /// True when any line that the pattern matches from the line's start is also the line in which a
    /// multi-line search of the whole text (with "^" and "$" at line breaks) finds a match start: no
    /// lookaround, no inline options or verbs, no \A \z \Z \G \K \Q, no possessive quantifier.
    bool wholeTextSafe = false;
};

/// Analyses a pattern of the analyzer's dialect (see RegexPattern). Never fails; a pattern that does not
/// compile may give any facts, as it is never matched.
PatternFacts analysePattern(std::string_view pattern);

}  // namespace kvz
