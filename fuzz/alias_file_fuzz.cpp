// Fuzz target: any bytes as a command alias file. The file image must give back exactly the bytes it read,
// every line must be read by the alias rules without harm, and every entry copied into another file must
// read back there as the same entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "migrate/ckcore/alias_entry.h"
#include "migrate/ckcore/alias_source.h"

namespace {

using Halyard::FileImage;
using Halyard::FileLine;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool sameEntry(const FileLine& a, const FileLine& b) {
    auto x = Halyard::aliasEntryOf(a), y = Halyard::aliasEntryOf(b);
    return a.lineKind == b.lineKind && x.has_value() == y.has_value() &&
           (!x || (x->name == y->name && x->command == y->command && x->prompt == y->prompt &&
                   static_cast<std::int32_t>(x->memory) == static_cast<std::int32_t>(y->memory)));
}

// Copies every entry of `from` into a small file of another style, then removes the copies again.
template <class Source>
void copyEntries(const FileImage& from, int kind, const char* targetText) {
    auto target = std::make_shared<FileImage>();
    target->assign(targetText);
    for (auto& line : target->lines) Halyard::markAliasLine(line);
    const std::string before = target->content();
    auto source = platform::ComPtr<Source>::adopt(Source::create(target));
    std::vector<std::int32_t> added;
    for (std::size_t i = 0; i < from.lines.size(); ++i) {
        if (from.lines[i].lineKind != kind) continue;
        std::size_t at = source->add(from, i, FileImage::npos);
        check(at < target->lines.size() && sameEntry(target->lines[at], from.lines[i]));
        FileLine reread = target->lines[at];
        check(Halyard::markAliasLine(reread) == nullptr && sameEntry(reread, from.lines[i]));
        added.push_back(target->lines[at].lineId);
    }
    for (std::int32_t id : added) check(source->Remove(id) == platform::S_OK);
    if (!added.empty()) check(target->content() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    FileImage image;
    image.assign(input);
    for (auto& line : image.lines) Halyard::markAliasLine(line);
    check(image.content() == input);
    copyEntries<Halyard::VexaAliasSource>(image, Halyard::kAliasLine,
                                          "A,                                      *ARC\n; end\n");
    copyEntries<Halyard::ShellAliasSource>(image, Halyard::kExternalCommandLine, "SH, sh, 0, Go: , 0\r\n");
    return 0;
}
