// The marks of a file image as text, for comparing the marks after a change with a parse of the whole file.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "migrate/ckcore/file_stream.h"

namespace Halyard::testing {

/// Everything a parse gives each line, one entry per line, and the image's section flags last.
inline std::vector<std::string> marksOf(const FileImage& image) {
    std::vector<std::string> marks;
    for (const auto& l : image.lines) {
        marks.push_back(std::to_string(l.lineKind) + " " + std::to_string(l.sectionKind) + " " +
                        std::to_string(l.depth) + " " + std::to_string(l.opensGroup) +
                        std::to_string(l.significant) + std::to_string(l.isToolbarDefinition) + " " +
                        std::string(l.label()));
    }
    marks.push_back("flags " + std::to_string(image.hasMenuGroup) + std::to_string(image.hasToolbarsSection) +
                    " " + std::to_string(image.toolbarSectionLine));
    return marks;
}

/// The marks a parse of `text` gives each line, and its diagnostics.
struct MarkedText {
    std::vector<std::string> marks;
    std::string diagnostics;
    bool inTwoParts = false;  // the parse was split
};

/// Marks the lines of `text` in two parts from line `split` on (FileStream::markLinesSplitAt), or in one
/// piece (npos).
inline MarkedText markedTextOf(std::string_view text, LeadBytes leadBytes, std::size_t split) {
    FileImage image;
    image.assign(text);
    std::ostringstream diagnostics;
    MarkedText marked;
    marked.inTwoParts = FileStream::markLinesSplitAt(image, leadBytes, diagnostics, split);
    marked.marks = marksOf(image);
    marked.diagnostics = diagnostics.str();
    return marked;
}

/// The marks a parse of the whole of `image`'s text gives.
inline std::vector<std::string> wholeParseMarksOf(const FileImage& image, LeadBytes leadBytes) {
    FileImage fresh;
    fresh.assign(image.content());
    std::ostringstream quiet;
    FileStream::markLines(fresh, leadBytes, quiet);
    return marksOf(fresh);
}

}  // namespace Halyard::testing
