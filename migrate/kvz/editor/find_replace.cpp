// Find, Mark All and Replace over the document, line by line.
#include "migrate/kvz/editor/find_replace.h"

#include <cctype>

#include "migrate/kvz/editor/edit_messages.h"
#include "migrate/kvz/editor/regex_pattern.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace kvz {

namespace {

// kProblem goes with errors and refusals, kNotice with reports of an outcome.
constexpr unsigned kProblem = platform::MB_OK | platform::MB_ICONEXCLAMATION;
constexpr unsigned kNotice = platform::MB_OK | platform::MB_ICONINFORMATION;

bool isWordChar(char c) {
    // The cast keeps bytes above 127 from reaching std::isalnum as negative values. The underscore
    // counts as a word character.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isWholeWord(std::string_view line, std::size_t start, std::size_t length) {
    // For example, "cat" at column 3 of "bobcat" is not a whole word, because 'b' comes before it.
    // In "cat," it is one: nothing comes before it, and ',' is no word character.
    const bool before = start > 0 && isWordChar(line[start - 1]);
    const bool after = start + length < line.size() && isWordChar(line[start + length]);
    return !before && !after;
}

/// The matches of one search text with its options; a regular expression is compiled once.
class Searcher {
  public:
    Searcher(const std::string& what, const FindOptions& options) : what_(what), options_(options) {
        // An expression is compiled only when one is asked for and the text is not empty. The case
        // option becomes ignoreCase by inverting it.
        if (options.regularExpression && !what.empty())
            pattern_ = RegexPattern::compile(what, {.ignoreCase = !options.matchCase});
    }
    /// The compiler's message for a broken expression, else empty.
    std::string error() const { return pattern_ && !pattern_->ok() ? pattern_->error() : std::string(); }

    /// Every match on one line, left to right, not overlapping.
    std::vector<TextRange> inLine(const EditDocument& doc, int line) {
        std::vector<TextRange> out;
        // An empty search text or a broken expression yields no matches.
        if (what_.empty() || !error().empty()) return out;
        const std::string_view text = doc.line(line);
        auto add = [&](std::size_t start, std::size_t length) {
            if (options_.wholeWord && !isWholeWord(text, start, length)) return;
            out.push_back({{line, static_cast<int>(start)}, {line, static_cast<int>(start + length)}});
        };
        if (pattern_) {
            for (std::size_t from = 0; from < text.size();) {
                const MatchResult m = pattern_->match(text, from, scratch_);
                if (m.kind != MatchResult::Found) break;
                add(m.index, m.length);
                // The next search starts where the match ended, so matches never overlap.
                from = m.index + m.length;
            }
            return out;
        }
        // Each search resumes one search-text length after the previous hit, so "aa" in "aaaa"
        // matches at 0 and 2 but not 1. A hit dropped by the whole-word test is skipped the same
        // way.
        for (std::size_t at = 0;; at += what_.size()) {
            at = options_.matchCase ? text.find(what_, at) : platform::ifind(text, what_, at);
            if (at == std::string_view::npos) break;
            add(at, what_.size());
        }
        return out;
    }

    /// Every match of the whole text, in order.
    std::vector<TextRange> all(const EditDocument& doc) {
        std::vector<TextRange> out;
        // Lines are searched in order, and each line's matches left to right, so the list is
        // sorted by position. findNext, markAll and replacementsFit rely on that order.
        for (int l = 0; l < doc.lineCount(); ++l) {
            auto found = inLine(doc, l);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }

  private:
    std::string what_;
    FindOptions options_;
    std::shared_ptr<const RegexPattern> pattern_;
    MatchScratch scratch_;
};

bool inside(const TextRange& r, const TextRange& within) {
    // Both ends are inclusive, so a match that touches the edges of the selection still counts.
    return r.start >= within.start && r.end <= within.end;
}

/// Whether putting `with` over `matches` (left to right) keeps every line within the maximum length.
bool replacementsFit(const EditDocument& doc, const std::vector<TextRange>& matches,
                     const std::string& with) {
    int line = -1;
    long length = 0;
    for (const auto& m : matches) {
        // The running length restarts at each new line's length. This works because the matches of
        // one line sit next to each other in the list.
        if (m.start.line != line) {
            line = m.start.line;
            length = doc.lineLength(line);
        }
        // For example, a 2040-character line with two 3-character matches replaced by 8 characters
        // reaches 2045, then 2050, which exceeds 2048, so the result is false.
        length += static_cast<long>(with.size()) - (m.end.column - m.start.column);
        if (length > kMaxLineLength) return false;
    }
    return true;
}

bool refuseReadOnly(const EditDocument& doc) {
    if (!doc.isReadOnly()) return false;
    showEditorMessage(editorMessage(IDS_SEC_READONLY_TEXT), kProblem);
    return true;
}

void reportTooLong() {
    showEditorMessage(editorMessage(IDS_SEC_LINE_TOO_LONG, {}, kMaxLineLength), kProblem);
}

}  // namespace

std::optional<TextRange> findNext(const EditDocument& doc, const std::string& what,
                                  const FindOptions& options, TextPosition from) {
    Searcher searcher(what, options);
    if (const auto error = searcher.error(); !error.empty()) {
        showEditorMessage(error, kProblem);
        return std::nullopt;
    }
    // Each call searches the whole document. The search never wraps around.
    const auto matches = searcher.all(doc);
    if (matches.empty()) {
        showEditorMessage(editorMessage(IDS_SEC_NOT_FOUND, what), kProblem);
        return std::nullopt;
    }
    // Searching up takes the last match that ends at or before `from`. Searching down takes the
    // first match that starts at or after it. A match that straddles `from` is skipped in both
    // directions.
    if (options.searchUp) {
        for (auto m = matches.rbegin(); m != matches.rend(); ++m)
            if (m->end <= from) return *m;
    } else {
        for (const auto& m : matches)
            if (m.start >= from) return m;
    }
    // Here the text has matches, but none lies beyond `from`, so this is reported as finished
    // rather than not found.
    showEditorMessage(editorMessage(IDS_SEC_FINISHED, what), kNotice);
    return std::nullopt;
}

std::vector<int> markAll(const EditDocument& doc, const std::string& what, const FindOptions& options) {
    std::vector<int> lines;
    Searcher searcher(what, options);
    // No expression error is shown here. A broken expression simply finds nothing and is reported
    // as not found.
    for (const auto& m : searcher.all(doc))
        if (lines.empty() || lines.back() != m.start.line) lines.push_back(m.start.line);
    if (lines.empty()) showEditorMessage(editorMessage(IDS_SEC_NOT_FOUND, what), kProblem);
    return lines;
}

std::optional<TextRange> replaceNext(EditDocument& doc, const std::string& what, const std::string& with,
                                     const FindOptions& options, const TextRange& selection) {
    if (refuseReadOnly(doc)) return std::nullopt;
    TextPosition from = selection.start;
    Searcher searcher(what, options);
    for (const auto& m : searcher.inLine(doc, selection.start.line)) {
        // The text is replaced only when the selection is exactly a match on its line, such as the
        // one the previous find selected. Otherwise the function only searches on from the
        // selection's start.
        if (!(m == selection)) continue;
        if (!replacementsFit(doc, {m}, with)) {
            reportTooLong();
            return std::nullopt;
        }
        // The search goes on from the end of the inserted text, so the replacement itself is not
        // found again.
        from = doc.replaceText(m.start, m.end, with);
        break;
    }
    return findNext(doc, what, options, from);
}

int replaceAll(EditDocument& doc, const std::string& what, const std::string& with,
               const FindOptions& options, const std::optional<TextRange>& selection) {
    if (refuseReadOnly(doc)) return 0;
    Searcher searcher(what, options);
    if (const auto error = searcher.error(); !error.empty()) {
        showEditorMessage(error, kProblem);
        return 0;
    }
    std::vector<TextRange> matches;
    for (const auto& m : searcher.all(doc))
        if (!selection || inside(m, *selection)) matches.push_back(m);
    // Every line is checked before anything changes, so a replacement that would make a line too
    // long leaves the text untouched.
    if (!replacementsFit(doc, matches, with)) {
        reportTooLong();
        return 0;
    }
    // The group makes the whole replacement one undo step.
    doc.beginGroup();
    // From the last to the first, so that the positions of the others stay valid.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) doc.replaceText(m->start, m->end, with);
    doc.endGroup();
    const int count = static_cast<int>(matches.size());
    // The count is reported even when it is 0.
    showEditorMessage(
        editorMessage(selection ? IDS_SEC_REPLACED_SELECTION : IDS_SEC_REPLACED_DOCUMENT, {}, count),
        kNotice);
    return count;
}

}  // namespace kvz
