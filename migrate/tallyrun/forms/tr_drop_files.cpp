// Dropped files and folders turned into rows of a drawing list.
#include "migrate/tallyrun/forms/tr_drop_files.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

namespace fs = std::filesystem;

namespace {

void collect(const fs::path& folder, bool subfolders, std::set<fs::path>& seen,
             std::vector<std::string>& found) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(folder, ec);
    // The canonical path is recorded before reading, so a folder reached again through a link or a
    // loop is skipped. A folder whose canonical path fails is skipped as well.
    if (ec || !seen.insert(canonical).second) return;
    std::vector<fs::path> files, folders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Directories, links to them included, are kept for descent. Only regular files with a
        // drawing extension are kept, and a failed type query counts the entry as neither.
        if (it->is_directory(typeError))
            folders.push_back(it->path());
        else if (it->is_regular_file(typeError) && trIsDrawingName(it->path().filename().string()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    // A folder's own files, sorted by path, come before anything from its subfolders.
    for (const fs::path& file : files) found.push_back(file.string());
    if (!subfolders) return;
    std::sort(folders.begin(), folders.end());
    // Subfolders recurse with subfolders set, so the whole tree is walked depth-first in sorted
    // order.
    for (const fs::path& sub : folders) collect(sub, true, seen, found);
}

bool addDrawing(trDwgListModel& list, const std::string& path) {
    // The path is made full before it is split, so the row's folder is absolute. add refuses a
    // drawing the list already holds.
    const std::string full = trFullPath(path);
    return list.add({platform::fileNameOf(full), platform::folderOf(full), ""});
}

}  // namespace

bool trIsDrawingName(const std::string& name) {
    // The extension is uppercased, so ".dwg", ".Dxf" and ".DWG" all match.
    const std::string extension = platform::toUpper(trExtensionOf(name));
    return extension == ".DWG" || extension == ".DXF";
}

std::vector<std::string> trDrawingsInFolder(const std::string& folder, bool subfolders) {
    std::set<fs::path> seen;
    std::vector<std::string> found;
    collect(fs::path(folder), subfolders, seen, found);
    return found;
}

int trAddDroppedFiles(trDwgListModel& list, const std::vector<std::string>& paths) {
    int added = 0;
    for (const std::string& path : paths) {
        // Each dropped path gets its own status scope for the length of its iteration.
        StatusScope status(trMsgText(199, {path}));
        if (platform::folderExists(path)) {
            // The question is asked once per dropped folder, so dropping two folders asks twice.
            const bool subfolders =
                trMsgBox(163, {}, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
            for (const std::string& drawing : trDrawingsInFolder(path, subfolders))
                added += addDrawing(list, drawing) ? 1 : 0;
        } else if (platform::fileExists(path) && trIsDrawingName(path)) {
            added += addDrawing(list, path) ? 1 : 0;
        }
    }
    return added;
}

}  // namespace tallyrun
