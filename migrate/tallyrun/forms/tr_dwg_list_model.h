// A drawing list as a window shows it: rows of name, folder and status, which rows are selected, and the
// commands that act on the selection (remove, set status, move, sort).
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "migrate/tallyrun/tr_project.h"

namespace tallyrun {

/// Which of the drawing-list commands can be used with the current selection.
struct trDwgListStates {
    bool selectAll = false;    // the list is not empty and not every row is selected
    bool anySelected = false;  // Reset, Skip, Remove, Clear All
    bool properties = false;   // exactly one row selected
    bool operator==(const trDwgListStates&) const = default;
};

class trDwgListModel {
  public:
    const std::vector<DwgItem>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    /// Replaces every row; nothing is selected afterwards. A drawing that occurs twice is kept once.
    void setRows(const std::vector<DwgItem>& rows);
    /// True when a row names the drawing `fullPath` (compared as the project compares drawings).
    bool contains(const std::string& fullPath) const;
    /// Appends a row unless its drawing is already listed; true when it was added.
    bool add(const DwgItem& row);

    bool isSelected(int index) const { return index >= 0 && index < count() && selected_[index]; }
    void select(int index, bool selected);
    void selectAll(bool selected);
    std::vector<int> selectedIndexes() const;
    int selectedCount() const;
    trDwgListStates states() const;

    /// Removes the selected rows; how many were removed.
    int removeSelected();
    /// Sets the status of every selected row; how many were set.
    int setSelectedStatus(const std::string& status);
    /// Moves the selected rows, in their order, to stand before the row that was at `dropIndex` (count():
    /// at the end); they stay selected. False when nothing is selected or the drop is onto a selected row.
    bool moveSelected(int dropIndex);

    /// Sorts once by `column` (0 name, 1 folder, 2 status, without regard to case): ascending when the column
    /// differs from the last one sorted, otherwise the opposite of the last order. Rows added later are
    /// appended unsorted. The selection follows its rows.
    void sortByColumn(int column);
    /// The key of the column last sorted ("" before the first sort).
    const std::string& lastch() const { return lastch_; }

  private:
    std::vector<DwgItem> rows_;
    std::vector<bool> selected_;
    std::unordered_set<std::string> keys_;  // trDwgKey of every row, for add and contains
    std::string lastch_;
    bool ascending_ = true;
};

}  // namespace tallyrun
