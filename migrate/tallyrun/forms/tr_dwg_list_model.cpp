// The drawing list's rows, selection and the commands on the selection.
#include "migrate/tallyrun/forms/tr_dwg_list_model.h"

#include <algorithm>
#include <numeric>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"

namespace tallyrun {

namespace {

// Indexed by column number 0 to 2. lastch_ records this name, not the number.
const char* const kColumnKeys[] = {"Name", "In Folder", "Status"};

}  // namespace

void trDwgListModel::setRows(const std::vector<DwgItem>& rows) {
    rows_.clear();
    selected_.clear();
    keys_.clear();
    // Rows go through add, so duplicates by trDwgKey are dropped and keys_ stays in step with
    // rows_.
    for (const DwgItem& row : rows) add(row);
}

bool trDwgListModel::contains(const std::string& fullPath) const {
    // The path is split into name and folder with an empty status, then keyed as a row would be,
    // so a row's status never affects membership.
    return keys_.contains(trDwgKey({platform::fileNameOf(fullPath), platform::folderOf(fullPath), ""}));
}

bool trDwgListModel::add(const DwgItem& row) {
    // rows_, selected_ and keys_ grow together. The other methods rely on rows_ and selected_
    // having the same length and on keys_ matching rows_.
    if (!keys_.insert(trDwgKey(row)).second) return false;
    rows_.push_back(row);
    selected_.push_back(false);
    return true;
}

void trDwgListModel::select(int index, bool selected) {
    // An index out of range is ignored.
    if (index >= 0 && index < count()) selected_[index] = selected;
}

void trDwgListModel::selectAll(bool selected) {
    std::fill(selected_.begin(), selected_.end(), selected);
}

std::vector<int> trDwgListModel::selectedIndexes() const {
    std::vector<int> indexes;
    for (int i = 0; i < count(); ++i)
        if (selected_[i]) indexes.push_back(i);
    return indexes;
}

int trDwgListModel::selectedCount() const {
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

trDwgListStates trDwgListModel::states() const {
    const int selected = selectedCount();
    // With 3 rows and 1 selected, this gives selectAll, anySelected and properties all true. With
    // all 3 selected, selectAll becomes false.
    return {count() > 0 && selected<count(), selected> 0, selected == 1};
}

int trDwgListModel::removeSelected() {
    std::vector<DwgItem> kept;
    for (int i = 0; i < count(); ++i) {
        if (selected_[i])
            keys_.erase(trDwgKey(rows_[i]));
        else
            kept.push_back(rows_[i]);
    }
    const int removed = count() - static_cast<int>(kept.size());
    rows_ = std::move(kept);
    selected_.assign(rows_.size(), false);
    return removed;
}

int trDwgListModel::setSelectedStatus(const std::string& status) {
    int set = 0;
    for (int i = 0; i < count(); ++i) {
        if (!selected_[i]) continue;
        rows_[i][kDwgStatus] = status;
        ++set;
    }
    return set;
}

bool trDwgListModel::moveSelected(int dropIndex) {
    // Only a drop onto a selected row refuses. Unselected rows above dropIndex go before the moved
    // block and the rest after, so A B C D with D selected and dropIndex 1 become A D B C, with D
    // still selected.
    if (selectedCount() == 0 || isSelected(dropIndex)) return false;
    std::vector<DwgItem> moving, before, after;
    for (int i = 0; i < count(); ++i) {
        if (selected_[i])
            moving.push_back(rows_[i]);
        else
            (i < dropIndex ? before : after).push_back(rows_[i]);
    }
    rows_ = before;
    rows_.insert(rows_.end(), moving.begin(), moving.end());
    rows_.insert(rows_.end(), after.begin(), after.end());
    selected_.assign(rows_.size(), false);
    std::fill(selected_.begin() + static_cast<long>(before.size()),
              selected_.begin() + static_cast<long>(before.size() + moving.size()), true);
    return true;
}

void trDwgListModel::sortByColumn(int column) {
    if (column < 0 || column > 2) return;
    const std::string key = kColumnKeys[column];
    // Sorting the same column again flips the direction, while another column starts ascending.
    // Sorting by name, name, then folder gives ascending, descending, ascending.
    ascending_ = key != lastch_ || !ascending_;
    lastch_ = key;
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> keys;
    // Keys are uppercased once beforehand.
    for (const DwgItem& row : rows_) keys.push_back(platform::toUpper(row[column]));
    // stable_sort keeps rows with equal keys in their current order. The selection flags are
    // permuted along with the rows.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ascending_ ? keys[a] < keys[b] : keys[b] < keys[a]; });
    std::vector<DwgItem> rows;
    std::vector<bool> selected;
    for (int i : order) {
        rows.push_back(rows_[i]);
        selected.push_back(selected_[i]);
    }
    rows_ = std::move(rows);
    selected_ = std::move(selected);
}

}  // namespace tallyrun
