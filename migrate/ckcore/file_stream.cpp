// Marking the lines of a file image from the parser's events, for the whole image or the parts that changed.
#include "migrate/ckcore/file_stream.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>

#include "migrate/ckcore/menu_keywords.h"
#include "migrate/ckcore/menu_parser.h"

namespace Halyard {
namespace {

// Below this many lines a second thread would cost more than it saves.
constexpr std::size_t kSplitFromLines = 1 << 16;
// Splits are made only at headers of an ordinary length: a file has plenty of them.
constexpr std::size_t kLongestSplitLine = 256;

// The diagnostics of one part of a split parse, kept until both parts are done, up to a limit: a file with
// an error on every line is parsed again in one piece rather than have its diagnostics held in memory.
class HeldDiagnostics : public std::streambuf {
  public:
    static constexpr std::size_t kLimit = std::size_t{4} << 20;

    bool overflowed() const { return overflowed_; }
    const std::string& text() const { return text_; }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char one = traits_type::to_char_type(c);
        return xsputn(&one, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (overflowed_ || text_.size() + static_cast<std::size_t>(n) > kLimit) {
            overflowed_ = true;
            return 0;
        }
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

  private:
    std::string text_;
    bool overflowed_ = false;
};

}  // namespace

FileStream::FileStream(FileImage& image)
    : FileStream(image, 0, image.lines.size(), image.textStore(), LineBefore::Marked) {}

FileStream::FileStream(FileImage& image, std::size_t firstLine, std::size_t endLine, TextStore& labels,
                       LineBefore lineBefore)
    : image_(image), labels_(labels), before_(lineBefore), first_(firstLine), end_(endLine) {}

void FileStream::markLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics) {
    markLinesSplitAt(image, leadBytes, diagnostics, splitLineOf(image));
}

std::size_t FileStream::splitLineOf(const FileImage& image) {
    if (image.lines.size() < kSplitFromLines) return FileImage::npos;
    for (std::size_t i = image.lines.size() / 2; i < image.lines.size(); ++i) {
        if (maySplitAt(image, i)) return i;
    }
    return FileImage::npos;
}

bool FileStream::maySplitAt(const FileImage& image, std::size_t index) {
    if (index == 0 || index >= image.lines.size()) return false;
    const std::string_view content = image.lines[index].content();
    if (!content.starts_with("***") || content.size() > kLongestSplitLine) return false;
    const int token = sectionTokenOf(content);
    return tok::isSectionHeader(token) && token != tok::CommentSection;
}

bool FileStream::markLinesSplitAt(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics,
                                  std::size_t split) {
    const bool inTwo = maySplitAt(image, split) && markInTwo(image, leadBytes, diagnostics, split);
    if (!inTwo) {
        FileStream whole(image);
        parseMenu(whole, leadBytes, diagnostics);
        whole.finish();
    }
    image.clearChanged();
    noteSections(image);
    return inTwo;
}

bool FileStream::markInTwo(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics,
                           std::size_t split) {
    // The later part is read as if the file began at its header, with its own diagnostics and label
    // storage; neither part touches the other's lines.
    // The later part's labels join the image's storage however the parse ends (after the second thread,
    // which is joined first): lines may point into them.
    struct LaterLabels {
        TextStore& image;
        TextStore labels;
        ~LaterLabels() { image.absorb(std::move(labels)); }
    } laterLabels{image.textStore(), {}};
    HeldDiagnostics laterHeld;
    std::ostream laterDiagnostics(&laterHeld);
    FileStream later(image, split, image.lines.size(), laterLabels.labels, LineBefore::BeingMarked);
    std::exception_ptr laterFailure;
    std::jthread second;
    try {
        second = std::jthread([&] {
            try {
                parseMenu(later, leadBytes, laterDiagnostics);
                later.finish();
            } catch (...) {
                laterFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false;  // no second thread to be had
    }
    HeldDiagnostics earlierHeld;
    std::ostream earlierDiagnostics(&earlierHeld);
    FileStream earlier(image, 0, split, image.textStore(), LineBefore::Marked);
    const MenuParseEnd end = parseMenuToEnd(earlier, leadBytes, earlierDiagnostics);
    second.join();
    if (laterFailure) std::rethrow_exception(laterFailure);
    // The split holds when the earlier part ended where the header line begins a fresh reading: the parse
    // went on to the end, and nothing there read on into the header line.
    if (!end.accepted || !end.atLineStart) return false;
    if (earlierHeld.overflowed() || laterHeld.overflowed()) return false;
    earlier.finish();
    later.takeDepthFromLineBefore();
    diagnostics << earlierHeld.text() << laterHeld.text();
    return true;
}

void FileStream::markChangedLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics) {
    const auto ranges = image.changedRanges();
    std::size_t done = 0;  // lines before this one have their marks
    for (const auto& [begin, end] : ranges) {
        if (end < done) continue;  // the parse of an earlier change went through this one
        // The parser's and the scanner's state at the start of a section header line is the same wherever
        // the parse began, so a parse may begin there.
        std::size_t first = std::min(begin, image.lines.size());
        while (first > 0 && !tok::isSectionHeader(image.lines[first - 1].lineKind)) --first;
        if (first > 0) --first;
        FileStream stream(image, first, image.lines.size(), image.textStore(), LineBefore::Marked);
        stream.stopFrom_ = end;
        parseMenu(stream, leadBytes, diagnostics);
        if (stream.stopped_) {
            done = stream.marked_;
        } else {
            stream.finish();
            done = image.lines.size() + 1;
        }
    }
    image.clearChanged();
    noteSections(image);
}

void FileStream::noteSections(FileImage& image) {
    image.toolbarSectionLine = FileImage::npos;
    image.hasMenuGroup = false;
    image.hasToolbarsSection = false;
    for (std::size_t i = 0; i < image.lines.size(); ++i) {
        int kind = image.lines[i].lineKind;
        if (kind == tok::MenuGroup) image.hasMenuGroup = true;
        if (kind == tok::ToolbarsSection) {
            image.toolbarSectionLine = i;
            image.hasToolbarsSection = true;
        }
    }
}

int FileStream::readChar() {
    if (stopped_) return kEnd;
    if (pos_ < current_.size()) return static_cast<unsigned char>(current_[pos_++]);
    if (line_ >= end_) return kEnd;
    ++line_;
    pos_ = 0;
    current_ = line_ < end_ ? image_.lines[line_].content() : std::string_view();
    return '\n';
}

std::string_view FileStream::readSpan() {
    if (stopped_) return {};
    if (pos_ < current_.size()) {
        std::string_view rest = current_.substr(pos_);
        pos_ = current_.size();
        return rest;
    }
    if (line_ >= end_) return {};
    ++line_;
    pos_ = 0;
    current_ = line_ < end_ ? image_.lines[line_].content() : std::string_view();
    return "\n";
}

std::optional<std::string_view> FileStream::peekLine(std::size_t n) const {
    if (stopped_ || line_ + n >= end_) return std::nullopt;
    return image_.lines[line_ + n].content();
}

void FileStream::rewind() {
    line_ = first_;
    pos_ = 0;
    current_ = first_ < end_ ? image_.lines[first_].content() : std::string_view();
    marked_ = first_;
    stopped_ = false;
    expectTitle_ = false;
    nextItemDepth_ = 2;
}

void FileStream::finish() {
    markUnrecognisedUpTo(end_);
}

const FileLine* FileStream::lineBefore(std::size_t index) const {
    if (index == 0 || (before_ == LineBefore::BeingMarked && index == first_)) return nullptr;
    return &image_.lines[index - 1];
}

void FileStream::markUnrecognisedUpTo(std::size_t index) {
    for (; marked_ < index && marked_ < end_; ++marked_) {
        FileLine& line = image_.lines[marked_];
        const FileLine* prev = lineBefore(marked_);
        line.depth = prev ? prev->depth : 0;
        line.sectionKind = prev ? prev->sectionKind : 0;
        line.lineKind = 0;
        line.clearLabel();
        line.isToolbarDefinition = line.opensGroup = line.significant = false;
    }
}

void FileStream::takeDepthFromLineBefore() {
    // Depth carries over from the line before until a pop-up item sets its own.
    const int depth = image_.lines[first_ - 1].depth;
    for (std::size_t i = first_; i < end_; ++i) {
        FileLine& line = image_.lines[i];
        if (line.lineKind == tok::Item && line.sectionKind == tok::PopSection) break;
        line.depth = depth;
    }
}

bool FileStream::mayStopAt(std::size_t index, const FileLine& before) const {
    if (stopFrom_ == FileImage::npos || index < stopFrom_) return false;
    const auto& ranges = image_.changedRanges();
    auto after = std::upper_bound(ranges.begin(), ranges.end(), index,
                                  [](std::size_t i, const auto& range) { return i < range.first; });
    if (after != ranges.begin() && index < std::prev(after)->second) return false;  // inside a change
    const FileLine& now = image_.lines[index];
    return now.lineKind == before.lineKind && now.depth == before.depth &&
           now.sectionKind == before.sectionKind;
}

void FileStream::acceptEvent(const ParseEvent& event) {
    if (stopped_) return;
    std::size_t index = static_cast<std::size_t>(std::max(event.line, 1) - 1);
    if (index >= end_ || index < marked_) return;  // never mark a line twice
    markUnrecognisedUpTo(index);

    FileLine& line = image_.lines[index];
    const FileLine before = line;
    const FileLine* prev = lineBefore(index);
    line.lineKind = event.kind;
    line.depth = prev ? prev->depth : 0;
    line.sectionKind = prev ? prev->sectionKind : 0;
    line.opensGroup = false;
    line.isToolbarDefinition = false;
    line.significant = false;
    line.clearLabel();

    switch (event.kind) {
        case tok::PopSection:
            line.sectionKind = tok::PopSection;
            expectTitle_ = true;
            nextItemDepth_ = 2;
            break;
        case tok::MenuGroup:
        case tok::ToolbarsSection:
            line.sectionKind = event.kind;
            line.significant = true;
            break;
        case tok::Item:
            line.isToolbarDefinition =
                line.sectionKind == tok::ToolbarsSection && event.subtype == ItemSubtype::ToolbarDefinition;
            if (line.sectionKind == tok::PopSection) {
                // Labels lose trailing white space; pop-up item labels that are not DIESEL expressions lose
                // their first `&` too.
                std::string_view label = trimBlanksRight(event.label);
                std::size_t amp = label.find('&');
                if (event.itemFlags & itemflag::Separator) {
                    FileImage::setLabel(line, "--", labels_);
                } else if (!(event.itemFlags & itemflag::Diesel) && amp != std::string_view::npos) {
                    FileImage::setLabelWithout(line, label, amp, labels_);
                } else {
                    FileImage::setLabel(line, label, labels_);
                }
                markPopItem(index, event);
            } else {
                FileImage::setLabel(line, trimBlanksRight(event.label), labels_);
            }
            line.significant = true;
            break;
        default:
            if (tok::isSectionHeader(event.kind)) {
                line.sectionKind = event.kind;
                line.significant = true;
            }
            break;
    }
    marked_ = index + 1;
    if (tok::isSectionHeader(event.kind) && mayStopAt(index, before)) stopped_ = true;
}

void FileStream::markPopItem(std::size_t index, const ParseEvent& event) {
    FileLine& line = image_.lines[index];
    if (expectTitle_) {
        line.depth = 1;
        line.opensGroup = true;
        expectTitle_ = false;
        nextItemDepth_ = 2;
        return;
    }
    line.depth = std::max(nextItemDepth_, 2);  // more `<-` than open submenus stay at the top level
    line.opensGroup = event.itemFlags & itemflag::BeginHier;
    nextItemDepth_ = line.depth + (line.opensGroup ? 1 : 0) - event.endHierCount;
}

}  // namespace Halyard
