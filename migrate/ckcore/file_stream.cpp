// Marking the lines of a file image from the parser's events.
#include "migrate/ckcore/file_stream.h"

#include <algorithm>

#include "migrate/ckcore/menu_parser.h"

namespace Halyard {
namespace {

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Item labels lose trailing white space; pop-up item labels that are not DIESEL expressions lose their
// first `&` too.
std::string cleanLabel(std::string_view label, bool removeAmpersand) {
    std::string out(trimRight(label));
    if (removeAmpersand) {
        if (auto amp = out.find('&'); amp != std::string::npos) out.erase(amp, 1);
    }
    return out;
}

}  // namespace

void FileStream::markLines(FileImage& image, LeadBytes leadBytes, std::ostream& diagnostics) {
    FileStream stream(image);
    parseMenu(stream, leadBytes, diagnostics);
    stream.finish();
}

int FileStream::readChar() {
    if (pos_ < current_.size()) return static_cast<unsigned char>(current_[pos_++]);
    if (line_ >= image_.lines.size()) return kEnd;
    ++line_;
    pos_ = 0;
    current_ = line_ < image_.lines.size() ? image_.lines[line_].content() : std::string_view();
    return '\n';
}

void FileStream::rewind() {
    line_ = 0;
    pos_ = 0;
    current_ = image_.lines.empty() ? std::string_view() : image_.lines[0].content();
    marked_ = 0;
    expectTitle_ = false;
    nextItemDepth_ = 2;
    image_.toolbarSectionLine = FileImage::npos;
    image_.hasMenuGroup = false;
    image_.hasToolbarsSection = false;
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
        line.label.clear();
        line.isToolbarDefinition = line.opensGroup = line.significant = false;
    }
}

void FileStream::acceptEvent(const ParseEvent& event) {
    std::size_t index = static_cast<std::size_t>(std::max(event.line, 1) - 1);
    if (index >= image_.lines.size() || index < marked_) return;  // never mark a line twice
    markUnrecognisedUpTo(index);

    FileLine& line = image_.lines[index];
    const FileLine* prev = index > 0 ? &image_.lines[index - 1] : nullptr;
    line.lineKind = event.kind;
    line.depth = prev ? prev->depth : 0;
    line.sectionKind = prev ? prev->sectionKind : 0;
    line.opensGroup = false;
    line.isToolbarDefinition = false;
    line.significant = false;
    line.label.clear();

    switch (event.kind) {
        case tok::PopSection:
            line.sectionKind = tok::PopSection;
            expectTitle_ = true;
            nextItemDepth_ = 2;
            break;
        case tok::MenuGroup:
            line.sectionKind = tok::MenuGroup;
            line.significant = true;
            image_.hasMenuGroup = true;
            break;
        case tok::ToolbarsSection:
            line.sectionKind = tok::ToolbarsSection;
            line.significant = true;
            image_.toolbarSectionLine = index;
            image_.hasToolbarsSection = true;
            break;
        case tok::Item:
            line.isToolbarDefinition =
                line.sectionKind == tok::ToolbarsSection && event.subtype == ItemSubtype::ToolbarDefinition;
            if (line.sectionKind == tok::PopSection) {
                bool separator = event.itemFlags & itemflag::Separator;
                line.label =
                    separator ? "--" : cleanLabel(event.label, !(event.itemFlags & itemflag::Diesel));
                markPopItem(line, event);
            } else {
                line.label = cleanLabel(event.label, false);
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
