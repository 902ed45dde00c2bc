// The whole-file compatibility search: candidate lines from literals and whole-file searches, then the
// interactive search's own rule walk on those lines only.
#include "migrate/kvz/batch_scanner.h"

#include <algorithm>
#include <cstring>

#include "migrate/kvz/line_search.h"
#include "migrate/kvz/pattern_facts.h"

namespace kvz {

namespace {

std::size_t lineStartOf(std::string_view text, std::size_t pos) {
    const void* nl = pos == 0 ? nullptr : ::memrchr(text.data(), '\n', pos);
    return nl ? static_cast<const char*>(nl) - text.data() + 1 : 0;
}

/// The end of the line starting at `start`: the LF, or the end of the text.
std::size_t lineEndOf(std::string_view text, std::size_t start) {
    const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
    return nl ? static_cast<const char*>(nl) - text.data() : text.size();
}

/// The line's text as the editor holds it: without the CR in front of its end.
std::string_view lineText(std::string_view text, std::size_t start, std::size_t end) {
    if (end > start && text[end - 1] == '\r') --end;
    return text.substr(start, end - start);
}

/// The number of LF in `text`, eight bytes at a time.
std::size_t countLineEnds(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
    std::size_t count = 0, i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        const std::uint64_t x = w ^ (kOnes * '\n');  // LF bytes become zero
        const std::uint64_t zero =
            ~(((x & kLow7) + kLow7) | x | kLow7);  // high bit set exactly for zero bytes
        count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);  // adds up the eight flags
    }
    for (; i < text.size(); ++i) count += text[i] == '\n';
    return count;
}

/// A CR that does not end a line breaks lines for a multi-line search but not for the editor.
bool hasLoneCr(std::string_view text) {
    for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1))
        if (at + 1 < text.size() && text[at + 1] != '\n') return true;
    return false;
}

/// The required text to look for first: the one likely to be rarest in Morlang code. Longer texts are
/// rarer, but one starting with "(" is mostly a call of a well-known function, which is common; the
/// arguments after it are rarer. None when no text has two characters.
std::vector<std::string>::const_iterator screeningRun(const std::vector<std::string>& runs) {
    auto best = runs.end();
    int bestScore = 0;
    for (auto run = runs.begin(); run != runs.end(); ++run) {
        if (run->size() < 2) continue;
        const int score =
            static_cast<int>(std::min<std::size_t>(run->size(), 16)) - ((*run)[0] == '(' ? 3 : 0);
        if (best == runs.end() || score >= bestScore) {
            best = run;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

ScanRules::ScanRules(const RuleList& rules, std::vector<std::pair<std::size_t, std::string>>* broken)
    : rules_(rules), entryOfRule_(rules.size(), -1) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const SearchRule& rule = rules[i];
        if (!rule.active() || rule.pattern.empty()) continue;
        Entry entry;
        entry.rule = i;
        entry.line = RegexPattern::compile(rule.pattern, {.ignoreCase = true});
        if (!entry.line->ok()) {
            if (broken) broken->emplace_back(i, entry.line->error());
            continue;
        }
        const std::string_view pattern = rule.pattern;
        auto has = [&](std::string_view what) { return pattern.find(what) != std::string_view::npos; };
        entry.resumable = !has("\\G") && !has("\\K") && !has("(*");
        entry.nearZone = entry.line->maxLookbehind();
        // The start of the searched text is where "^" and "\A" match and where "\b" sees nothing before.
        if (has("^") || has("\\A") || has("\\b") || has("\\B"))
            entry.nearZone = std::max<std::size_t>(entry.nearZone, 1);
        const PatternFacts facts = analysePattern(rule.pattern);
        const auto screen = screeningRun(facts.requiredRuns);
        const int index = static_cast<int>(entries_.size());
        if (screen != facts.requiredRuns.end()) {
            const int id = literals_.add(*screen);
            if (static_cast<std::size_t>(id) >= literalEntries_.size()) literalEntries_.resize(id + 1);
            literalEntries_[id].push_back(index);
            for (const auto& run : facts.requiredRuns)
                if (&run != &*screen) entry.otherRuns.push_back(run);
        } else if (facts.wholeTextSafe) {
            entry.whole = RegexPattern::compile(rule.pattern, {.ignoreCase = true, .multiline = true});
            if (!entry.whole->ok()) entry.whole.reset();
        }
        if (entry.whole)
            wholeTextEntries_.push_back(index);
        else if (screen == facts.requiredRuns.end())
            everyLineEntries_.push_back(index);
        entryOfRule_[i] = index;
        entries_.push_back(std::move(entry));
    }
}

class FileScanner::Matcher final : public RuleMatcher {
  public:
    Matcher(const ScanRules& rules, std::function<void(std::size_t, const std::string&)> onFailure)
        : rules_(rules), onFailure_(std::move(onFailure)) {}
    MatchResult matchRule(std::size_t rule, std::string_view text) override {
        const auto& entry = rules_.entries_[rules_.entryOfRule_[rule]];
        MatchResult m = entry.line->match(text, 0, scratch_);
        if (m.kind == MatchResult::Failed && onFailure_) onFailure_(rule, m.error);
        return m;
    }

  private:
    const ScanRules& rules_;
    std::function<void(std::size_t, const std::string&)> onFailure_;
    MatchScratch scratch_;
};

FileScanner::FileScanner(const ScanRules& rules,
                         std::function<void(std::size_t rule, const std::string& error)> onFailure)
    : rules_(rules), matcher_(std::make_unique<Matcher>(rules, onFailure)), onFailure_(std::move(onFailure)) {
    for (const auto& e : rules.entries_) allRules_.push_back(e.rule);
}

FileScanner::~FileScanner() = default;

void FileScanner::collectCandidates(std::string_view content, std::vector<int>& everyLine) {
    candidates_.clear();
    if (!rules_.literals_.empty()) {
        hits_.clear();
        rules_.literals_.scan(content, hits_);
        std::size_t start = 0, end = 0;
        bool inLine = false;
        for (const auto& hit : hits_) {
            if (!inLine || hit.position > end) {
                start = lineStartOf(content, hit.position);
                end = lineEndOf(content, hit.position);
                inLine = true;
            }
            for (const int entry : rules_.literalEntries_[hit.id]) candidates_.emplace_back(start, entry);
        }
    }
    const bool loneCr = !rules_.wholeTextEntries_.empty() && hasLoneCr(content);
    for (const int entry : rules_.wholeTextEntries_) {
        const RegexPattern& whole = *rules_.entries_[entry].whole;
        bool fallBack = loneCr;
        // Each search starts at a line start, so the first match start it finds is in the first line
        // at or after that start which the rule matches on its own.
        for (std::size_t from = 0; !fallBack && from < content.size();) {
            const MatchResult m = whole.match(content, from, scratch_);
            if (m.kind == MatchResult::NotFound) break;
            if (m.kind == MatchResult::Failed) {
                fallBack = true;
                break;
            }
            const std::size_t start = lineStartOf(content, m.index);
            candidates_.emplace_back(start, entry);
            from = lineEndOf(content, m.index) + 1;
        }
        if (fallBack) everyLine.push_back(entry);
    }
    std::sort(candidates_.begin(), candidates_.end());
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
    std::sort(everyLine.begin(), everyLine.end());
}

FileScanner::NextMatch* FileScanner::nextMatch(int entryIndex, std::string_view line, std::size_t from) {
    const auto& entry = rules_.entries_[entryIndex];
    NextMatch& next = next_[entryIndex];
    auto failed = [&](const MatchResult& m) -> NextMatch* {
        if (onFailure_) onFailure_(entry.rule, m.error);
        next.known = false;
        return nullptr;
    };
    // A match found in the rest itself, not kept for later starts.
    auto once = [&](std::size_t index, std::size_t length) {
        once_ = {false, from, true, index, length};
        return &once_;
    };
    const std::string_view rest = line.substr(from);
    if (!entry.resumable) {
        const MatchResult m = entry.line->match(rest, 0, scratch_);
        if (m.kind == MatchResult::Failed) return failed(m);
        return m.kind == MatchResult::Found ? once(from + m.index, m.length) : nullptr;
    }
    // Close to the start a match may depend on where the rest begins: tried there on the rest itself.
    const std::size_t farFrom = std::min(from + entry.nearZone, line.size());
    for (std::size_t at = from; at < farFrom; ++at) {
        const MatchResult m = entry.line->matchAt(rest, at - from, scratch_);
        if (m.kind == MatchResult::Failed) return failed(m);
        if (m.kind == MatchResult::Found) return once(from + m.index, m.length);
    }
    // Further on it is the whole line's match, which stays valid until a search starts behind it.
    if (!next.known || next.searchedFrom > farFrom || (next.found && next.index < farFrom)) {
        const MatchResult m = entry.line->match(line, farFrom, scratch_);
        if (m.kind == MatchResult::Failed) return failed(m);
        next = {true, farFrom, m.kind == MatchResult::Found, m.index, m.length};
    }
    return next.found ? &next : nullptr;
}

bool FileScanner::outsideComment(NextMatch& match, std::string_view line, std::size_t from) {
    // The last ";" between the start and the match, looked for once per match and start region.
    if (match.semicolonFrom > from || match.semicolonFrom > match.index || !match.known) {
        const void* at = ::memrchr(line.data() + from, ';', match.index - from);
        match.semicolonFrom = from;
        match.semicolon = at ? static_cast<const char*>(at) - line.data() : std::string_view::npos;
    }
    const std::size_t semicolon = match.semicolon != std::string_view::npos && match.semicolon >= from
                                      ? match.semicolon
                                      : std::string_view::npos;
    if (semicolon == std::string_view::npos) return true;
    return semicolon > from && line[semicolon - 1] == '|';
}

void FileScanner::searchLine(std::string_view line, std::size_t lineStart,
                             const std::vector<std::size_t>& firstOrder, std::vector<ScanStop>& stops) {
    auto hit = walkLine(line, 0, firstOrder, *matcher_);
    if (!hit) return;
    stops.push_back({lineStart, hit->column, hit->length, hit->rule});
    // Find continues after the selected match with every rule again. Each rule's next match is kept
    // between stops, so that a long line with many stops is searched about once per rule.
    next_.assign(rules_.entries_.size(), {});
    const std::size_t end = codeEnd(line);
    for (std::size_t from = hit->column + hit->length;;) {
        if (!hasCodeFrom(line, from, end)) return;
        const NextMatch* accepted = nullptr;
        std::size_t acceptedRule = 0;
        for (const std::size_t rule : allRules_) {
            NextMatch* m = nextMatch(rules_.entryOfRule_[rule], line, from);
            if (m && outsideComment(*m, line, from)) {
                accepted = m;
                acceptedRule = rule;
                break;
            }
        }
        if (!accepted) return;
        stops.push_back({lineStart, accepted->index, accepted->length, acceptedRule});
        from = accepted->index + accepted->length;
    }
}

std::vector<ScanStop> FileScanner::scan(std::string_view content) {
    std::vector<ScanStop> stops;
    std::vector<int> everyLine = rules_.everyLineEntries_;
    collectCandidates(content, everyLine);
    std::vector<std::size_t> order;
    auto passes = [&](int entry, std::string_view line) {
        for (const auto& run : rules_.entries_[entry].otherRuns)
            if (!containsCaseless(line, run)) return false;
        return true;
    };
    std::size_t next = 0;  // the first candidate not yet used
    // Stops hold their line's start until the end, when line numbers are counted up to the last stop only.
    auto takeLine = [&](std::size_t start, std::string_view line) {
        order.clear();
        std::size_t e = 0;
        // Merge the line's candidates and the every-line entries, both in list order.
        for (; next < candidates_.size() && candidates_[next].first == start; ++next) {
            const int entry = candidates_[next].second;
            for (; e < everyLine.size() && everyLine[e] < entry; ++e)
                order.push_back(rules_.entries_[everyLine[e]].rule);
            if (e < everyLine.size() && everyLine[e] == entry) continue;  // tried on this line anyway
            if (passes(entry, line)) order.push_back(rules_.entries_[entry].rule);
        }
        for (; e < everyLine.size(); ++e) order.push_back(rules_.entries_[everyLine[e]].rule);
        if (!order.empty()) searchLine(line, start, order, stops);
    };
    if (everyLine.empty()) {
        while (next < candidates_.size()) {
            const std::size_t start = candidates_[next].first;
            takeLine(start, lineText(content, start, lineEndOf(content, start)));
        }
    } else {
        for (std::size_t start = 0; start < content.size();) {
            const std::size_t end = lineEndOf(content, start);
            takeLine(start, lineText(content, start, end));
            start = end + 1;
        }
    }
    std::size_t lineNumber = 0, counted = 0;
    for (auto& stop : stops) {
        lineNumber += countLineEnds(content.substr(counted, stop.line - counted));
        counted = stop.line;
        stop.line = lineNumber;
    }
    return stops;
}

}  // namespace kvz
