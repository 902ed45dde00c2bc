// The colourer: turns one line of text, and the state left by the line before, into colour runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "migrate/kvz/editor/lang_config.h"

namespace kvz {

/// A stretch of a line drawn with one colour group.
struct ColourRun {
    int start = 0;
    int length = 0;
    std::string group;
    bool operator==(const ColourRun&) const = default;
};

/// What a line hands to the next: the multi-line tagged region still open at its end, if any.
struct LineState {
    int openTag = -1;
    bool operator==(const LineState&) const = default;
};

/// Knows only the language configuration; the document feeds it lines in order.
class Colourer {
  public:
    explicit Colourer(const SECEditLangConfig& config) : config_(config) {}

    /// Colours `line` starting in `state`; fills `runs` (covering the whole line, neighbours of one group
    /// merged) and returns the state for the next line. Tagged regions take their tag's group, keywords
    /// their group, numbers "Number", operators "Operator", everything else "Text".
    LineState colourLine(std::string_view line, LineState state, std::vector<ColourRun>& runs) const;

  private:
    /// The tag whose begin tag starts at `pos` (the longest one), or -1.
    int tagAt(std::string_view line, std::size_t pos, std::size_t* length) const;
    /// The end of the region of `tag` from `pos`: the position after its end tag, or npos when it is not
    /// closed on this line.
    std::size_t regionEnd(std::string_view line, std::size_t pos, const TagDef& tag) const;

    const SECEditLangConfig& config_;
};

}  // namespace kvz
