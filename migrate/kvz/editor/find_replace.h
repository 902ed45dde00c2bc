// Find, Mark All and Replace over the editor's document, with the editor's messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "migrate/kvz/editor/edit_document.h"

namespace kvz {

struct FindOptions {
    bool wholeWord = false;
    bool matchCase = false;
    bool regularExpression = false;
    bool searchUp = false;
};

struct TextRange {
    TextPosition start;
    TextPosition end;
    bool operator==(const TextRange&) const = default;
};

/// Find Next from `from` in the options' direction. Shows 22601 when the text holds no match at all,
/// 22602 when no match is left in that direction, and the compiler's message for a broken expression.
std::optional<TextRange> findNext(const EditDocument& doc, const std::string& what,
                                  const FindOptions& options, TextPosition from);

/// Mark All: the lines holding a match, in order; 22601 when there is none.
std::vector<int> markAll(const EditDocument& doc, const std::string& what, const FindOptions& options);

/// Replace: when `selection` is exactly a match, puts `with` in its place (one undo step), then finds the
/// next match after it. Read-only text gets 22603; a line that would exceed the maximum line length gets
/// 22604 and nothing changes. Returns the match to select next.
std::optional<TextRange> replaceNext(EditDocument& doc, const std::string& what, const std::string& with,
                                     const FindOptions& options, const TextRange& selection);

/// Replace All in `selection` (when given) or in the whole text, in one undo step, and reports the count
/// with 22605 or 22606. Refuses with 22603 for read-only text, and with 22604 (nothing replaced) when any
/// replacement would make its line longer than the maximum line length. Returns the count made.
int replaceAll(EditDocument& doc, const std::string& what, const std::string& with,
               const FindOptions& options, const std::optional<TextRange>& selection);

}  // namespace kvz
