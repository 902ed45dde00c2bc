// Reading alias files line by line, and finding the host's alias file along its support path.
#include "migrate/ckcore/pgp_file.h"

#include <dirent.h>

#include <cstdio>
#include <memory>

#include "migrate/ckcore/alias_entry.h"
#include "migrate/ckcore/alias_source.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace Halyard {
namespace {

// The file named `name` (without regard to case) in `folder`, or empty.
std::string findInFolder(std::string folder, const std::string& name) {
    // Empty entries, such as those from ";;" in a search path, are skipped.
    if (folder.empty()) return {};
    // Adds the separator so that folder + d_name forms a full path.
    if (folder.back() != '/') folder += '/';
    // The closedir deleter closes the directory on every return, including the early match.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return {};
    // The first entry in readdir order whose name matches and for which fileExists holds wins, so
    // the returned path keeps the entry's own case.
    while (const dirent* entry = ::readdir(dir.get())) {
        if (platform::iequals(entry->d_name, name) && platform::fileExists(folder + entry->d_name))
            return folder + entry->d_name;
    }
    return {};
}

}  // namespace

// Once reading is false, every remaining line is set to kind 0, so no source lists it.
void PgpFile::parse(FileImage& image) {
    bool reading = true;
    for (std::size_t i = 0; i < image.lines.size(); ++i) {
        FileLine& line = image.lines[i];
        if (!reading) {
            line.lineKind = 0;
            continue;
        }
        // A null result means the line was accepted or holds nothing to report; otherwise the
        // result is the format of the message.
        const char* error = markAliasLine(line);
        if (!error) continue;
        char text[256];
        std::snprintf(text, sizeof text, error, static_cast<int>(i + 1));
        int answer = platform::ui().messageBox(text, msg::kPgpCaption,
                                               platform::MB_OKCANCEL | platform::MB_ICONWARNING);
        // Any answer except Cancel goes on to the next line.
        reading = answer != platform::IDCANCEL;
    }
}

// Folders come from splitting the "VEXA" value on ';' and trimming each one; the first folder
// holding vexa.pgp (in any case) wins, and if none does the result is S_FALSE and *path is left
// untouched.
Status PgpFile::locate(bool current, std::string* path) {
    std::string profile;
    Status found = findProfileKey(current, &profile);
    if (found.code != platform::S_OK) return found;
    std::string searchPath;
    found = readRegistryString(profile + "\\General", "VEXA", &searchPath);
    if (found.code != platform::S_OK) return found;
    for (const auto& folder : platform::split(searchPath, ';')) {
        std::string file = findInFolder(platform::trim(folder), "vexa.pgp");
        if (!file.empty()) {
            *path = file;
            return Status::ok();
        }
    }
    return Status::nothingDone();
}

// Both alias sources share image_; any other kind gives null.
IHalyardEnvSource* PgpFile::createSource(std::int32_t kind) {
    switch (kind) {
        case HALYARD_SOURCE_ALIASES:
            return VexaAliasSource::create(image_);
        case HALYARD_SOURCE_EXTERNAL_COMMANDS:
            return ShellAliasSource::create(image_);
        default:
            return nullptr;
    }
}

}  // namespace Halyard
