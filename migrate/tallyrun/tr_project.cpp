// The in-memory project and its drawing list.
#include "migrate/tallyrun/tr_project.h"

#include "migrate/platform/clock.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {

// These characters separate and end the fields of a list line, so they must not appear inside a
// field.
std::string trWithoutBreaks(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

// Folder and name are joined, normalised and upper-cased, so "/p/A.dwg" and "/p/x/../a.DWG" give
// the same key.
std::string trDwgKey(const DwgItem& item) {
    return platform::toUpper(trFullPath(item[kDwgFolder] + item[kDwgName]));
}

void trProjectClass::SetLastAccess() {
    lastAccessMs_ = platform::clock().nowMs();
}

// NextDwg's position is thrown away; only its effect on complete_ is wanted.
void trProjectClass::refreshProject() {
    NextDwg();
}

int trProjectClass::DwgListItem_Add(const DwgItem& item) {
    SetLastAccess();
    // The key is mapped to the 0-based slot the row is about to take (the current count), and only
    // when the key is new. A duplicate leaves both the list and the map as they were.
    const auto [it, added] = positions_.emplace(trDwgKey(item), DwgListCount());
    if (!added) return DwgListCount();
    items_.push_back(item);
    // Adding can only lower complete_; only NextDwg sets it back to true.
    if (item[kDwgStatus].empty()) complete_ = false;
    return DwgListCount();
}

std::vector<DwgItem> trProjectClass::CollectionToArray() {
    SetLastAccess();
    return items_;
}

void trProjectClass::ArrayToCollection(const std::vector<DwgItem>& rows) {
    DwgListClear();
    // Rows pass through DwgListItem_Add, so later duplicates are dropped; DwgListClear does not
    // touch complete_.
    for (const DwgItem& row : rows) DwgListItem_Add(row);
}

DwgItem trProjectClass::DwgListItem_Get(int index) {
    SetLastAccess();
    // `index` is 1-based, so row 1 is items_[0].
    return validIndex(index) ? items_[index - 1] : DwgItem{};
}

bool trProjectClass::DwgListItem_Set(int index, const DwgItem& item) {
    SetLastAccess();
    if (!validIndex(index)) return false;
    const std::string key = trDwgKey(item);
    const auto found = positions_.find(key);
    // Refused when another row already owns the new key, so that no two rows ever share a key.
    if (found != positions_.end() && found->second != index - 1) return false;
    // When name or folder change, the old key's entry is replaced by the new key at the same
    // position, so positions_ stays in step with items_.
    if (key != trDwgKey(items_[index - 1])) {
        positions_.erase(trDwgKey(items_[index - 1]));
        positions_.emplace(key, index - 1);
    }
    items_[index - 1] = item;
    return true;
}

std::string trProjectClass::SubItem_Get(int index, int column) {
    // The column is checked first, and DwgListItem_Get yields empty strings for a bad index.
    if (column < 0 || column > 2) return {};
    return DwgListItem_Get(index)[column];
}

bool trProjectClass::SubItem_Set(int index, int column, const std::string& value) {
    if (column < 0 || column > 2 || !validIndex(index)) return false;
    // The row is edited as a copy so that DwgListItem_Set can still compare the new key with the
    // stored row's key before replacing it.
    DwgItem item = items_[index - 1];
    item[column] = value;
    return DwgListItem_Set(index, item);
}

void trProjectClass::DwgListClear() {
    SetLastAccess();
    items_.clear();
    positions_.clear();
}

int trProjectClass::NextDwg() {
    SetLastAccess();
    // Scans from the top. With statuses "Done", "", "" it returns 2 and leaves complete_ false.
    for (int i = 0; i < DwgListCount(); ++i) {
        if (items_[i][kDwgStatus].empty()) {
            complete_ = false;
            return i + 1;
        }
    }
    complete_ = true;
    return -1;
}

int trProjectClass::DwgName_Find_ListItem(const std::string& path) {
    SetLastAccess();
    // The path goes through the same normalisation as trDwgKey, so any spelling of the same file
    // finds the row.
    const auto found = positions_.find(platform::toUpper(trFullPath(path)));
    return found == positions_.end() ? -1 : found->second + 1;
}

void trProjectClass::clear() {
    // access_ is 1 while the defaults are being restored and back to 0 once the list is empty.
    access_ = 1;
    complete_ = false;
    projectName_.clear();
    scriptFile_.clear();
    timeOut_ = 45;
    scrLogOn_ = true;
    scrLogFile_.clear();
    lastLogEvent_.clear();
    useUNC_ = true;
    DwgListClear();
    access_ = 0;
}

}  // namespace tallyrun
