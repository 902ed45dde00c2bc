// The editor's line list: insertion and removal across line breaks.
#include "migrate/kvz/editor/line_buffer.h"

#include <algorithm>

namespace kvz {

// Out-of-range lines read as length 0 rather than failing.
int LineBuffer::lineLength(int line) const {
    return line >= 0 && line < lineCount() ? static_cast<int>(lines_[line].size()) : 0;
}

std::string_view LineBuffer::line(int line) const {
    return line >= 0 && line < lineCount() ? std::string_view(lines_[line]) : std::string_view();
}

// Relies on the buffer always holding at least one line, which the constructor and assign keep
// true.
TextPosition LineBuffer::end() const {
    return {lineCount() - 1, lineLength(lineCount() - 1)};
}

// A line before the start gives {0,0}, and a line past the end gives end(). Otherwise only the
// column is clamped, so {2,99} on a line of length 5 gives {2,5}.
TextPosition LineBuffer::clamp(TextPosition at) const {
    if (at.line < 0) return {0, 0};
    if (at.line >= lineCount()) return end();
    return {at.line, std::clamp(at.column, 0, lineLength(at.line))};
}

// Reversed positions are swapped first. Over lines "ab" and "cd", from {0,1} to {1,1} gives
// "b\nc".
std::string LineBuffer::text(TextPosition from, TextPosition to) const {
    from = clamp(from);
    to = clamp(to);
    if (to < from) std::swap(from, to);
    if (from.line == to.line) return lines_[from.line].substr(from.column, to.column - from.column);
    std::string out = lines_[from.line].substr(from.column);
    for (int l = from.line + 1; l < to.line; ++l) out.append("\n").append(lines_[l]);
    return out.append("\n").append(lines_[to.line], 0, to.column);
}

// The text after the insertion point is held in tail and reattached after the last inserted line.
// For example, inserting "X\nYZ" at {0,1} in "abc" gives "aX" and "YZbc", and returns {1,2}.
TextPosition LineBuffer::insert(TextPosition at, std::string_view text) {
    at = clamp(at);
    std::string tail = lines_[at.line].substr(at.column);
    lines_[at.line].resize(at.column);
    std::vector<std::string> added;
    std::size_t start = 0;
    for (auto nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
        added.emplace_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    const std::string_view last = text.substr(start);
    // With no line break, the text is spliced into the one line and the column advances by its
    // length.
    if (added.empty()) {
        lines_[at.line].append(last).append(tail);
        return {at.line, at.column + static_cast<int>(last.size())};
    }
    lines_[at.line].append(added.front());
    added.erase(added.begin());
    added.emplace_back(std::string(last) + tail);
    lines_.insert(lines_.begin() + at.line + 1, added.begin(), added.end());
    return {at.line + static_cast<int>(added.size()), static_cast<int>(last.size())};
}

// The head of the first line and the tail of the last line are joined into one line, and the lines
// after the first through the last are removed. The removed text is captured before any change.
std::string LineBuffer::erase(TextPosition from, TextPosition to) {
    from = clamp(from);
    to = clamp(to);
    if (to < from) std::swap(from, to);
    std::string removed = text(from, to);
    std::string joined = lines_[from.line].substr(0, from.column) + lines_[to.line].substr(to.column);
    lines_.erase(lines_.begin() + from.line + 1, lines_.begin() + to.line + 1);
    lines_[from.line] = std::move(joined);
    return removed;
}

// Keeps the invariant that at least one line exists.
void LineBuffer::assign(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    if (lines_.empty()) lines_.emplace_back();
}

}  // namespace kvz
