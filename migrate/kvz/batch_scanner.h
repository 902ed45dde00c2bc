// The compatibility search over whole files for kvz-scan: the stops that Recheck followed by Find until
// "File checking is complete." gives, found without asking the regex engine about every line and rule.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "migrate/kvz/editor/regex_pattern.h"
#include "migrate/kvz/literal_set.h"
#include "migrate/kvz/search_rule.h"

namespace kvz {

/// A stop: 0-based line, byte column and length of the match, and the rule's index in the RuleList.
struct ScanStop {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t length = 0;
    std::size_t rule = 0;
    bool operator==(const ScanStop&) const = default;
};

/// The active rules prepared once for many files and threads: each pattern compiled once, and the way
/// to find the lines it may match: a text every match contains, a search of the whole file, or (when
/// neither is possible) every line.
class ScanRules {
  public:
    /// A rule whose pattern does not compile is listed in `broken` (rule index, compiler's message) and
    /// passed over; empty patterns never match and are left out.
    ScanRules(const RuleList& rules, std::vector<std::pair<std::size_t, std::string>>* broken);
    const RuleList& rules() const { return rules_; }

  private:
    friend class FileScanner;
    struct Entry {
        std::size_t rule = 0;
        std::shared_ptr<const RegexPattern> line;   // as the interactive search matches it
        std::shared_ptr<const RegexPattern> whole;  // multi-line form, when a whole-file search is safe
        std::vector<std::string> otherRuns;         // further texts a matching line must contain
        // How the rest of a line after a stop is searched: a match starting `nearZone` or more characters
        // after the search start is the one a search of the whole line finds there, so that a rule's
        // next match can be kept from one stop to the next. Not `resumable`: searched anew every time.
        std::size_t nearZone = 0;
        bool resumable = true;
    };
    RuleList rules_;
    std::vector<Entry> entries_;                    // in list order
    std::vector<int> entryOfRule_;                  // rule index -> entry, -1 when not searched
    LiteralSet literals_;                           // one literal per screened entry
    std::vector<std::vector<int>> literalEntries_;  // literal id -> entries
    std::vector<int> wholeTextEntries_;             // entries found by a whole-file search
    std::vector<int> everyLineEntries_;             // entries tried on every line
};

/// Scans files one after another on one thread; several scanners may share one ScanRules.
class FileScanner {
  public:
    /// `onFailure` hears about a rule the engine could not apply to a line (its backtracking limit);
    /// that rule counts as not matching there, as in the interactive search.
    FileScanner(const ScanRules& rules,
                std::function<void(std::size_t rule, const std::string& error)> onFailure);
    ~FileScanner();

    /// The stops in the order Find reaches them. Lines end at LF; a CR before it or at the end is dropped.
    std::vector<ScanStop> scan(std::string_view content);

  private:
    class Matcher;
    /// Lines that may hold a first stop: (line start, entry), sorted, each entry once per line.
    void collectCandidates(std::string_view content, std::vector<int>& everyLine);
    /// Every stop on one line; each stop's line holds `lineStart`, the line's offset, for the time being.
    void searchLine(std::string_view line, std::size_t lineStart, const std::vector<std::size_t>& firstOrder,
                    std::vector<ScanStop>& stops);
    /// A rule's match in a line, and what the comment test found in front of it.
    struct NextMatch {
        bool known = false;  // kept: the whole line's first match at or after `searchedFrom`
        std::size_t searchedFrom = 0;
        bool found = false;
        std::size_t index = 0, length = 0;
        // The last ";" in [semicolonFrom, index), npos for none; worked out once per start region.
        std::size_t semicolonFrom = std::string_view::npos, semicolon = std::string_view::npos;
    };
    /// A rule's next match in the rest of the line from `from`, as a search of that rest finds it.
    /// Null when there is none or the engine failed (reported through onFailure).
    NextMatch* nextMatch(int entry, std::string_view line, std::size_t from);
    /// Whether a match at `match.index` lies outside a comment of the text from `from`.
    bool outsideComment(NextMatch& match, std::string_view line, std::size_t from);

    const ScanRules& rules_;
    std::unique_ptr<Matcher> matcher_;
    MatchScratch scratch_;
    std::vector<LiteralSet::Hit> hits_;
    std::vector<std::pair<std::size_t, int>> candidates_;
    std::vector<std::size_t> allRules_;
    std::vector<NextMatch> next_;  // per entry, for the line being searched
    NextMatch once_;               // a match found in the rest only
    std::function<void(std::size_t rule, const std::string& error)> onFailure_;
};

}  // namespace kvz
