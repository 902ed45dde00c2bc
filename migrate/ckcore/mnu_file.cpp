// The menu file's own parts: parsing with the menu parser, locating and backing up the host's file.
#include "migrate/ckcore/mnu_file.h"

#include <cstdio>

#include "migrate/ckcore/file_save.h"
#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/menu_source.h"
#include "migrate/ckcore/toolbar_source.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace Halyard {

// Example: "/x/VEXA.MNU" gives name "VEXA.MNU", which matches; dot is 4 and base becomes "Backup
// of VEXA", so the result is folderOf(path) + "Backup of VEXA.MNU", keeping the name's own case.
std::string MnuFile::backupPathFor(const std::string& path) {
    std::string name = platform::fileNameOf(path);
    if (!platform::iequals(name, "vexa.mnu")) return {};
    // The name just matched "vexa.mnu", so it always has a dot and substr(dot) gives the
    // extension.
    std::size_t dot = name.rfind('.');
    char base[256];
    // The 256-byte buffer is ample because the base here is always four characters; snprintf would
    // truncate rather than overrun.
    std::snprintf(base, sizeof base, msg::kBackupName, name.substr(0, dot).c_str());
    return platform::folderOf(path) + base + name.substr(dot);
}

void MnuFile::parse(FileImage& image) {
    FileStream::markLines(image, activeLeadBytes());
}

// Reads the profile's "General Configuration" value "MenuFile" and adds ".mnu" to it; registry
// failures pass straight through.
Status MnuFile::locate(bool current, std::string* path) {
    std::string profile;
    Status found = findProfileKey(current, &profile);
    if (found.code != platform::S_OK) return found;
    std::string menuFile;
    found = readRegistryString(profile + "\\General Configuration", "MenuFile", &menuFile);
    if (found.code != platform::S_OK) return found;
    *path = menuFile + ".mnu";
    // The path is written before the existence check, so a caller that gets S_FALSE still sees
    // which file was looked for.
    if (!platform::fileExists(*path)) return Status::nothingDone();
    return Status::ok();
}

void MnuFile::beforeOpeningCurrent(const std::string& path) {
    std::string backup = backupPathFor(path);
    if (backup.empty()) return;
    std::string error;
    // The warning is shown only when the copy reports failure; the error text it returns is not
    // shown.
    if (copyFileIfAbsent(path, backup, &error)) return;
    std::string text(msg::kBackupFailed);
    // Only the first "%s" is replaced, by plain text rather than printf, so a '%' in the path is
    // shown as it is.
    text.replace(text.find("%s"), 2, path);
    platform::ui().messageBox(text, msg::kPorterCaption, platform::MB_OK | platform::MB_ICONWARNING);
}

// Both sources share the same image_, so a change made through one is seen by the other; any other
// kind gives null.
IHalyardEnvSource* MnuFile::createSource(std::int32_t kind) {
    switch (kind) {
        case HALYARD_SOURCE_MENUS:
            return MenuSource::create(image_);
        case HALYARD_SOURCE_TOOLBARS:
            return ToolbarSource::create(image_);
        default:
            return nullptr;
    }
}

}  // namespace Halyard
