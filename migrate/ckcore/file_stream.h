// Feeds a file image to the menu parser and marks each line with what the parser recognised on it.
#pragma once

#include <iostream>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/code_page.h"
#include "migrate/ckcore/file_image.h"

namespace Halyard {

class FileStream : public CharSource {
  public:
    explicit FileStream(FileImage& image) : image_(image) {}

    /// Parses the whole image with the menu parser and marks every line (lines without an event keep
    /// no kind and inherit depth and section from the line before). Diagnostics go to `diagnostics`.
    static void markLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics = std::cerr);
    /// Marks the lines again after changes (FileImage::changedRanges), giving every line the marks a whole
    /// parse would give it. Each changed run is parsed from the section header before it up to the first
    /// section header after it that reads as it did before; the rest keeps its marks. Diagnostics go to
    /// `diagnostics`.
    static void markChangedLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics);

    /// The characters of the current line without its line end, then a newline; -1 after the last line.
    int readChar() override;
    /// The rest of the current line without its line end, or the newline after it; empty after the last
    /// line.
    std::string_view readSpan() override;
    bool givesWholeLines() const override { return true; }
    std::optional<std::string_view> peekLine(std::size_t n) const override;
    /// Marks the line the event's construct begins on.
    void acceptEvent(const ParseEvent& event) override;
    /// Back to the first line to read; a parse of the whole image clears the image's section flags.
    void rewind() override;
    /// Marks the lines after the last event (when the parse ran to the end).
    void finish();

  private:
    FileStream(FileImage& image, std::size_t firstLine, std::size_t stopFrom);

    /// Marks lines up to (not including) `index` that had no event.
    void markUnrecognisedUpTo(std::size_t index);
    void markPopItem(FileLine& line, const ParseEvent& event);
    /// Whether the parse may end after header line `index`, whose marks before were `before`.
    bool mayStopAt(std::size_t index, const FileLine& before) const;
    /// Sets the image's section flags from the marks of its lines.
    static void noteSections(FileImage& image);

    FileImage& image_;
    std::size_t first_ = 0;                   // the line the parse begins on
    std::size_t stopFrom_ = FileImage::npos;  // a partial parse: the first line it may end after
    bool stopped_ = false;
    std::size_t line_ = 0;  // cursor
    std::size_t pos_ = 0;
    std::string_view current_;  // the cursor line without its line end
    std::size_t marked_ = 0;    // lines before this one are marked

    // Depth of pop-up items: the title comes first, then each item's depth follows from the one before.
    bool expectTitle_ = false;
    int nextItemDepth_ = 2;
};

}  // namespace Halyard
