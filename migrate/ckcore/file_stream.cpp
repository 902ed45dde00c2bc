// Marking the lines of a file image from the parser's events, for the whole image or the parts that changed.
#include "migrate/ckcore/file_stream.h"

#include <algorithm>

#include "migrate/ckcore/menu_keywords.h"
#include "migrate/ckcore/menu_parser.h"

namespace Halyard {

FileStream::FileStream(FileImage& image, std::size_t firstLine, std::size_t stopFrom)
    : image_(image), first_(firstLine), stopFrom_(stopFrom) {}

void FileStream::markLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics) {
    FileStream stream(image);
    parseMenu(stream, leadBytes, diagnostics);
    stream.finish();
    image.clearChanged();
    noteSections(image);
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
        FileStream stream(image, first, end);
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
    if (line_ >= image_.lines.size()) return kEnd;
    ++line_;
    pos_ = 0;
    current_ = line_ < image_.lines.size() ? image_.lines[line_].content() : std::string_view();
    return '\n';
}

std::string_view FileStream::readSpan() {
    if (stopped_) return {};
    if (pos_ < current_.size()) {
        std::string_view rest = current_.substr(pos_);
        pos_ = current_.size();
        return rest;
    }
    if (line_ >= image_.lines.size()) return {};
    ++line_;
    pos_ = 0;
    current_ = line_ < image_.lines.size() ? image_.lines[line_].content() : std::string_view();
    return "\n";
}

std::optional<std::string_view> FileStream::peekLine(std::size_t n) const {
    if (stopped_ || line_ + n >= image_.lines.size()) return std::nullopt;
    return image_.lines[line_ + n].content();
}

void FileStream::rewind() {
    line_ = first_;
    pos_ = 0;
    current_ = first_ < image_.lines.size() ? image_.lines[first_].content() : std::string_view();
    marked_ = first_;
    stopped_ = false;
    expectTitle_ = false;
    nextItemDepth_ = 2;
}

void FileStream::finish() {
    markUnrecognisedUpTo(image_.lines.size());
}

void FileStream::markUnrecognisedUpTo(std::size_t index) {
    for (; marked_ < index && marked_ < image_.lines.size(); ++marked_) {
        FileLine& line = image_.lines[marked_];
        const FileLine* prev = marked_ > 0 ? &image_.lines[marked_ - 1] : nullptr;
        line.depth = prev ? prev->depth : 0;
        line.sectionKind = prev ? prev->sectionKind : 0;
        line.lineKind = 0;
        line.clearLabel();
        line.isToolbarDefinition = line.opensGroup = line.significant = false;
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
    std::size_t index = first_ + static_cast<std::size_t>(std::max(event.line, 1) - 1);
    if (index >= image_.lines.size() || index < marked_) return;  // never mark a line twice
    markUnrecognisedUpTo(index);

    FileLine& line = image_.lines[index];
    const FileLine before = line;
    const FileLine* prev = index > 0 ? &image_.lines[index - 1] : nullptr;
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
                    image_.setLabel(line, "--");
                } else if (!(event.itemFlags & itemflag::Diesel) && amp != std::string_view::npos) {
                    image_.setLabelWithout(line, label, amp);
                } else {
                    image_.setLabel(line, label);
                }
                markPopItem(line, event);
            } else {
                image_.setLabel(line, trimBlanksRight(event.label));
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

void FileStream::markPopItem(FileLine& line, const ParseEvent& event) {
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
