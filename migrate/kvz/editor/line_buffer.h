// The editor's text: an ordered list of single-byte lines, none holding a line break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "migrate/kvz/editor/text_position.h"

namespace kvz {

/// Always holds at least one (possibly empty) line. Positions given to it are clamped into the text.
class LineBuffer {
  public:
    LineBuffer() : lines_(1) {}

    int lineCount() const { return static_cast<int>(lines_.size()); }
    /// Length of a line in bytes; 0 for a line that does not exist.
    int lineLength(int line) const;
    /// A line's text; empty for a line that does not exist.
    std::string_view line(int line) const;
    /// The text between two positions, lines joined by "\n".
    std::string text(TextPosition from, TextPosition to) const;
    /// The position after the last character.
    TextPosition end() const;
    /// The nearest position inside the text.
    TextPosition clamp(TextPosition at) const;

    /// Inserts `text` ("\n" starts a new line) and returns the position after it.
    TextPosition insert(TextPosition at, std::string_view text);
    /// Removes the text between two positions and returns it.
    std::string erase(TextPosition from, TextPosition to);
    /// Replaces the whole text; an empty list gives one empty line.
    void assign(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

}  // namespace kvz
