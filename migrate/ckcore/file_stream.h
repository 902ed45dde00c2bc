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

    /// The characters of the current line without its line end, then a newline; -1 after the last line.
    int readChar() override;
    /// Marks the line the event's construct begins on.
    void acceptEvent(const ParseEvent& event) override;
    /// Back to the first line; the image's section flags are cleared for a new parse.
    void rewind() override;
    /// Marks the lines after the last event.
    void finish();

  private:
    /// Marks lines up to (not including) `index` that had no event.
    void markUnrecognisedUpTo(std::size_t index);
    void markPopItem(FileLine& line, const ParseEvent& event);

    FileImage& image_;
    std::size_t line_ = 0;  // cursor
    std::size_t pos_ = 0;
    std::string_view current_;  // the cursor line without its line end
    std::size_t marked_ = 0;    // lines before this one are marked

    // Depth of pop-up items: the title comes first, then each item's depth follows from the one before.
    bool expectTitle_ = false;
    int nextItemDepth_ = 2;
};

}  // namespace Halyard
