// Browsing places and folders, and moving drawings between the two lists of the add-drawings dialog.
#include "migrate/tallyrun/forms/tr_add_drawings.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/network_tables.h"
#include "migrate/platform/process.h"
#include "migrate/tallyrun/forms/tr_drop_files.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {

namespace fs = std::filesystem;

namespace {

// A folder counts as readable only when opendir succeeds. The handle is closed at once, so no
// entries are read and nothing stays open.
bool readable(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}

// Keeps only directories, each as a full path with a trailing slash, sorted by byte order. An
// error opening or advancing the iterator ends the listing with what was gathered so far, so an
// unreadable folder gives an empty list.
std::vector<std::string> foldersIn(const std::string& folder) {
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // The error code is per entry, so a failed type query just leaves that entry out without
        // stopping the walk.
        if (it->is_directory(typeError)) folders.push_back(trWithSlash(it->path().string()));
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

}  // namespace

std::vector<trPlace> trDrawingPlaces() {
    // The root always comes first, labelled with its own path.
    std::vector<trPlace> places{{"/", "/"}};
    // Home is offered only when HOME is set and not empty.
    if (const char* home = std::getenv("HOME"); home && *home) places.push_back({"Home", trWithSlash(home)});
    for (const platform::NetworkRoot& mount : platform::mappedDrives())
        places.push_back({mount.network + " (" + mount.local + ")", mount.local});
    const std::string user = platform::loginName();
    // Each subfolder of the three media roots becomes a place unless an earlier place already has
    // exactly the same path string, so a mount listed from the mount table is not added again.
    for (const std::string& media :
         {"/media/" + user + "/", "/run/media/" + user + "/", std::string("/mnt/")}) {
        for (const std::string& mount : foldersIn(media)) {
            const bool known =
                std::any_of(places.begin(), places.end(), [&](const trPlace& p) { return p.path == mount; });
            if (!known) places.push_back({mount, mount});
        }
    }
    return places;
}

void trDwgListDialog::begin(const std::vector<DwgItem>& projectRows) {
    // Only the working copy and the flags are reset; the left list keeps its rows until the next
    // refill.
    right.setRows(projectRows);
    DwgListModified = false;
    // All flags start off, so Add and Remove stay disabled until a selection is followed by a
    // timer tick.
    timerActive_ = addEnabled_ = removeEnabled_ = false;
}

void trDwgListDialog::activate() {
    // The places are read again on every activation, so mounts made since the last one appear.
    places_ = trDrawingPlaces();
    // folder_ is kept across activations. Only an empty or no longer readable folder falls back to
    // the process's current folder.
    if (folder_.empty() || !readable(folder_)) {
        std::error_code ec;
        folder_ = trWithSlash(fs::current_path(ec).string());
    }
    refill();
}

// Picks the place whose path is the longest prefix of folder_. With places "/" and "/home/u/", the
// folder "/home/u/dwg/" matches both, and "/home/u/" wins with length 8. Because of >=, a later
// place of equal length replaces an earlier one.
int trDwgListDialog::currentPlace() const {
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < static_cast<int>(places_.size()); ++i) {
        const std::string& path = places_[i].path;
        if (folder_.starts_with(path) && path.size() >= bestLength) {
            best = i;
            bestLength = path.size();
        }
    }
    return best;
}

bool trDwgListDialog::changeDrive(int index) {
    // An index out of range refuses without a message.
    if (index < 0 || index >= static_cast<int>(places_.size())) return false;
    const trPlace& place = places_[index];
    if (!readable(place.path)) {
        trMsgBox(192, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // The folder being left is remembered under its place's path before folder_ changes, so coming
    // back to that place restores it.
    if (const int current = currentPlace(); current >= 0) lastFolderOfPlace_[places_[current].path] = folder_;
    const auto last = lastFolderOfPlace_.find(place.path);
    // A remembered folder that can no longer be read falls back to the place's root.
    folder_ = last != lastFolderOfPlace_.end() && readable(last->second) ? last->second : place.path;
    refill();
    return true;
}

bool trDwgListDialog::changeFolder(const std::string& folder) {
    // The name is made full and given a trailing slash. This keeps folder_ in the same form as the
    // place paths, which the prefix match in currentPlace depends on.
    const std::string full = trWithSlash(trFullPath(folder));
    if (!readable(full)) return false;
    folder_ = full;
    refill();
    return true;
}

// Both the subfolders and the left rows derive from folder_. The left list is replaced whole,
// which clears its selection.
void trDwgListDialog::refill() {
    subfolders_ = foldersIn(folder_);
    std::vector<DwgItem> rows;
    // With false, only this folder's own drawings are listed. Each row holds the file name,
    // folder_ with its trailing slash, and an empty status.
    for (const std::string& drawing : trDrawingsInFolder(folder_, false))
        rows.push_back({platform::fileNameOf(drawing), folder_, ""});
    left.setRows(rows);
}

bool trDwgListDialog::greyed(int index) const {
    if (index < 0 || index >= left.count()) return false;
    const DwgItem& row = left.rows()[index];
    // The full path is folder plus name, which works because refill stores the folder with its
    // trailing slash.
    return right.contains(row[kDwgFolder] + row[kDwgName]);
}

std::string trDwgListDialog::countLabel() const {
    return trMsgText(45, {std::to_string(right.count())});
}

int trDwgListDialog::addSelected() {
    int added = 0;
    for (int index : left.selectedIndexes()) {
        const DwgItem& row = left.rows()[index];
        // Each row is copied with an empty status. right.add refuses a drawing it already holds,
        // so such rows are not counted.
        added += right.add({row[kDwgName], row[kDwgFolder], ""}) ? 1 : 0;
    }
    // The flag is set only when something was actually added, and nothing here clears it; only
    // begin does.
    if (added) DwgListModified = true;
    return added;
}

int trDwgListDialog::removeSelected() {
    // right.removeSelected returns 0 when nothing is selected, and the flag is then left
    // untouched.
    const int removed = right.removeSelected();
    if (removed) DwgListModified = true;
    return removed;
}

int trDwgListDialog::drop(const std::vector<std::string>& paths) {
    // The dropped-file rules, including the subfolder question, live in trAddDroppedFiles; only
    // the modified flag is handled here.
    const int added = trAddDroppedFiles(right, paths);
    if (added) DwgListModified = true;
    return added;
}

void trDwgListDialog::selectionChanged(bool inRightList) {
    // Records only which list changed and starts the timer; the buttons wait for timerTick.
    pendingRemove_ = inRightList;
    timerActive_ = true;
}

// Only the button of the list that changed last is recomputed, and the other keeps its old value.
// Selecting in the left list and then in the right before a tick updates only Remove.
void trDwgListDialog::timerTick() {
    timerActive_ = false;
    if (pendingRemove_)
        removeEnabled_ = right.selectedCount() > 0;
    else
        addEnabled_ = left.selectedCount() > 0;
}

}  // namespace tallyrun
