// Feeds a file image to the menu parser and marks each line with what the parser recognised on it.
#pragma once

#include <iostream>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/code_page.h"
#include "migrate/ckcore/file_image.h"

namespace Halyard {

class FileStream : public CharSource {
  public:
    explicit FileStream(FileImage& image);

    /// Parses the whole image with the menu parser and marks every line (lines without an event keep
    /// no kind and inherit depth and section from the line before). Diagnostics go to `diagnostics`.
    /// A large image is parsed in two parts at once (see markLinesSplitAt).
    static void markLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics = std::cerr);
    /// Marks the lines as markLines does, with the lines from `split` on parsed on a second thread beside
    /// the lines before it; in one piece when the parse may not be split there (see maySplitAt; npos), when
    /// the lines before it turn out not to end where a line begins afresh (a block comment or a continued
    /// macro runs on into it, the parse was abandoned), or when a part has more diagnostics than are worth
    /// holding back until the other is done.
    /// Returns whether the image was parsed in two parts.
    static bool markLinesSplitAt(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics,
                                 std::size_t split);
    /// A line near the middle of a large image where its parse may be split (see maySplitAt), or npos.
    static std::size_t splitLineOf(const FileImage& image);
    /// Whether line `index` is a header that selects a section whatever came before it, so that a parse
    /// may be split there: the scanner and the parser are in the same state at its start wherever their
    /// reading began (a `***COMMENT` line or a `**` line would not do).
    static bool maySplitAt(const FileImage& image, std::size_t index);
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
    int firstLineNumber() const override { return static_cast<int>(first_) + 1; }
    /// Marks the line the event's construct begins on.
    void acceptEvent(const ParseEvent& event) override;
    /// Back to the first line to read.
    void rewind() override;
    /// Marks the lines after the last event (when the parse ran to the end).
    void finish();

  private:
    /// The line before a stream's first line: marked already, or being marked by the other part of a split
    /// parse (then the stream reads as if the file began at its first line).
    enum class LineBefore { Marked, BeingMarked };
    FileStream(FileImage& image, std::size_t firstLine, std::size_t endLine, TextStore& labels,
               LineBefore lineBefore);

    /// The marks of the line before `index`, or none for the first line of the image, and for the first line
    /// of the stream when the line before it is being marked.
    const FileLine* lineBefore(std::size_t index) const;
    /// Parses the lines before `split` here and the rest on a second thread; false (the marks then being
    /// any) when the split did not hold or no thread could be started, having written no diagnostics.
    static bool markInTwo(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics,
                          std::size_t split);
    /// Marks lines up to (not including) `index` that had no event.
    void markUnrecognisedUpTo(std::size_t index);
    void markPopItem(std::size_t index, const ParseEvent& event);
    /// Whether the parse may end after header line `index`, whose marks before were `before`.
    bool mayStopAt(std::size_t index, const FileLine& before) const;
    /// The first lines of a later part, up to its first pop-up item, took their depth from the line before
    /// the part: they take the depth of that line now that it is marked.
    void takeDepthFromLineBefore();
    /// Sets the image's section flags from the marks of its lines.
    static void noteSections(FileImage& image);

    FileImage& image_;
    TextStore& labels_;  // where labels that are not a part of their line go
    LineBefore before_ = LineBefore::Marked;
    std::size_t first_ = 0;                   // the line the parse begins on
    std::size_t end_ = 0;                     // the lines it may read end before this one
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
