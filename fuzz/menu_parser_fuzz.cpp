// Fuzz target: any bytes as a menu file, in three code pages. The file image must give back exactly the
// bytes it read, the parser must survive them, and the pop-up menu and toolbar operations must work on
// whatever the parser made of them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/menu_outline.h"
#include "migrate/ckcore/menu_source.h"
#include "migrate/ckcore/toolbar_source.h"

namespace {

using Halyard::FileImage;
using Halyard::LeadBytes;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// Copies the first menu into itself as a new menu and as a submenu of its title, then removes it again.
void exerciseMenus(const std::shared_ptr<FileImage>& image) {
    auto menus = Halyard::popupMenus(*image);
    if (menus.empty() || menus.front().title == FileImage::npos) return;
    auto source = std::make_shared<FileImage>(*image);
    auto target = platform::ComPtr<Halyard::MenuSource>::adopt(Halyard::MenuSource::create(image));
    std::size_t title = menus.front().title;
    target->addMenu(*source, title, 0);
    std::size_t into = image->indexOf(source->lines[title].lineId);
    if (Halyard::isPopItem(*image, into)) target->addItems(*source, title, into, true, 0);
    into = image->indexOf(source->lines[title].lineId);
    if (Halyard::isPopItem(*image, into)) target->remove(into);
}

// Copies the first toolbar into the file again and removes the copy (the lines with the new ids).
void exerciseToolbars(const std::shared_ptr<FileImage>& image) {
    std::size_t definition = 0;
    while (definition < image->lines.size() && !image->lines[definition].isToolbarDefinition) ++definition;
    if (definition == image->lines.size()) return;
    auto source = std::make_shared<FileImage>(*image);
    auto target = platform::ComPtr<Halyard::ToolbarSource>::adopt(Halyard::ToolbarSource::create(image));
    check(!target->add(*source, definition, 0).failed());
    const std::int32_t lastOldId = source->lines.back().lineId;
    for (std::size_t i = 0; i < image->lines.size(); ++i) {
        if (image->lines[i].isToolbarDefinition && image->lines[i].lineId > lastOldId) {
            check(!target->remove(i).failed());
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const LeadBytes kLeads[] = {LeadBytes(LeadBytes::Kind::Utf8), LeadBytes(LeadBytes::Kind::ShiftJis),
                                       LeadBytes(LeadBytes::Kind::SingleByte)};
    const LeadBytes& lead = kLeads[data[0] % 3];
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

    auto image = std::make_shared<FileImage>();
    image->assign(input);
    std::ostringstream diagnostics;
    Halyard::FileStream::markLines(*image, lead, diagnostics);
    check(image->content() == input);
    for (const auto& line : image->lines) check(line.depth >= 0 && line.depth <= static_cast<int>(size) + 2);
    if (data[0] & 4) exerciseMenus(image);
    if (data[0] & 8) exerciseToolbars(image);
    return 0;
}
