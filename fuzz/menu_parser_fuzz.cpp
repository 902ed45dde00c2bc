// Fuzz target: any bytes as a menu file, in three code pages (the process's). The file image must give back
// exactly the bytes it read; the parser must survive them and deliver, reading the image a line at a time,
// the same events and diagnostics as a plain reading of the same characters one by one; a parse split in two
// parts at a section header must mark the lines as a parse in one piece does; the pop-up menu and
// toolbar operations must work on whatever the parser made of them, and after each one every line must carry
// the marks a parse of the whole file gives it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/menu_outline.h"
#include "migrate/ckcore/menu_source.h"
#include "migrate/ckcore/source_base.h"
#include "migrate/ckcore/testing/line_marks.h"
#include "migrate/ckcore/testing/two_readings.h"
#include "migrate/ckcore/toolbar_source.h"

namespace {

using Halyard::FileImage;
using Halyard::LeadBytes;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The marks after a change are those a parse of the whole changed file gives.
void checkMarks(const FileImage& image, const LeadBytes& lead) {
    check(Halyard::testing::marksOf(image) == Halyard::testing::wholeParseMarksOf(image, lead));
}

// Copies the first menu into itself as a new menu and as a submenu of its title, then removes it again.
void exerciseMenus(const std::shared_ptr<FileImage>& image, const LeadBytes& lead) {
    auto menus = Halyard::popupMenus(*image);
    if (menus.empty() || menus.front().title == FileImage::npos) return;
    auto source = std::make_shared<FileImage>(*image);
    auto target = platform::ComPtr<Halyard::MenuSource>::adopt(Halyard::MenuSource::create(image));
    std::size_t title = menus.front().title;
    target->addMenu(*source, title, 0);
    checkMarks(*image, lead);
    std::size_t into = image->indexOf(source->lines[title].lineId);
    if (Halyard::isPopItem(*image, into)) {
        target->addItems(*source, title, into, true, 0);
        checkMarks(*image, lead);
    }
    menus = Halyard::popupMenus(*image);
    if (menus.size() > 1 && Halyard::isPopItem(*image, menus.front().title) &&
        Halyard::isPopItem(*image, menus.back().title)) {
        target->move(menus.front().title, menus.back().title);
        checkMarks(*image, lead);
    }
    into = image->indexOf(source->lines[title].lineId);
    if (Halyard::isPopItem(*image, into)) {
        target->remove(into);
        checkMarks(*image, lead);
    }
}

// Copies the first toolbar into the file again and removes the copy (the lines with the new ids).
void exerciseToolbars(const std::shared_ptr<FileImage>& image, const LeadBytes& lead) {
    std::size_t definition = 0;
    while (definition < image->lines.size() && !image->lines[definition].isToolbarDefinition) ++definition;
    if (definition == image->lines.size()) return;
    auto source = std::make_shared<FileImage>(*image);
    auto target = platform::ComPtr<Halyard::ToolbarSource>::adopt(Halyard::ToolbarSource::create(image));
    check(!target->add(*source, definition, 0).failed());
    checkMarks(*image, lead);
    const std::int32_t lastOldId = source->lines.back().lineId;
    for (std::size_t i = 0; i < image->lines.size(); ++i) {
        if (image->lines[i].isToolbarDefinition && image->lines[i].lineId > lastOldId) {
            check(!target->remove(i).failed());
            checkMarks(*image, lead);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The code page is the process's, as when the library opens a file: changes parse with it again.
    static const char* const kCodePages[] = {"UTF-8", "CP932", "CP1252"};
    static std::string active;
    const char* codePage = kCodePages[data[0] % 3];
    if (active != codePage) {
        check(platform::setActiveCodePage(codePage));
        active = codePage;
    }
    const LeadBytes lead = Halyard::activeLeadBytes();
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

    auto image = std::make_shared<FileImage>();
    image->assign(input);
    check(image->content() == input);

    // The library's reading against a plain one: the same events and the same diagnostics.
    Halyard::testing::Reading lines = Halyard::testing::readImage(*image, lead);
    Halyard::testing::Reading characters = Halyard::testing::readCharacters(input, lead);
    check(lines.result == characters.result);
    check(lines.events == characters.events);
    check(lines.diagnostics == characters.diagnostics);

    // A parse split at a section header gives the marks and diagnostics of one piece: at the first header
    // where it may be split, and at the first one in the second half (where a large file is split).
    const auto whole = Halyard::testing::markedTextOf(input, lead, FileImage::npos);
    std::size_t splits = 0;
    for (std::size_t line = 1; line < image->lines.size() && splits < 2; ++line) {
        if (!Halyard::FileStream::maySplitAt(*image, line) || (splits == 1 && line < image->lines.size() / 2))
            continue;
        const auto split = Halyard::testing::markedTextOf(input, lead, line);
        check(split.marks == whole.marks);
        check(split.diagnostics == whole.diagnostics);
        ++splits;
    }

    std::ostringstream quiet;
    Halyard::FileStream::markLines(*image, lead, quiet);
    for (const auto& line : image->lines) check(line.depth >= 0 && line.depth <= static_cast<int>(size) + 2);
    if (data[0] & 4) exerciseMenus(image, lead);
    if (data[0] & 8) exerciseToolbars(image, lead);
    return 0;
}
