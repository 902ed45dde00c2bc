// The in-memory project: settings and the ordered drawing list with one status per drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tallyrun {

/// One drawing of the list: name with extension, folder ending in '/', status (empty: not yet processed).
using DwgItem = std::array<std::string, 3>;
inline constexpr int kDwgName = 0;
inline constexpr int kDwgFolder = 1;
inline constexpr int kDwgStatus = 2;

/// `text` fit for a field of a list line: TAB, CR and LF become spaces.
std::string trWithoutBreaks(std::string text);

/// The key of a drawing: its upper-cased, normalised full path (folder followed by name).
std::string trDwgKey(const DwgItem& item);

/// A project: the host script, the per-drawing time-out, logging, the file-name form, and the drawing list.
/// Positions in the list are 1-based; a drawing occurs at most once (by its key).
class trProjectClass {
  public:
    trProjectClass() { clear(); }

    /// Records now (on the process clock) as the time of the last drawing-list operation.
    void SetLastAccess();
    std::int64_t LastAccess() const { return lastAccessMs_; }

    int Access() const { return access_; }
    void Access(int v) { access_ = v; }
    bool Complete() const { return complete_; }
    void Complete(bool v) { complete_ = v; }
    const std::string& ProjectName() const { return projectName_; }
    void ProjectName(const std::string& v) { projectName_ = v; }
    const std::string& ScriptFile() const { return scriptFile_; }
    void ScriptFile(const std::string& v) { scriptFile_ = v; }
    /// Seconds of host inactivity allowed per drawing.
    std::int32_t TimeOut() const { return timeOut_; }
    void TimeOut(std::int32_t v) { timeOut_ = v; }
    bool ScrLogOn() const { return scrLogOn_; }
    void ScrLogOn(bool v) { scrLogOn_ = v; }
    const std::string& ScrLogFile() const { return scrLogFile_; }
    void ScrLogFile(const std::string& v) { scrLogFile_ = v; }
    const std::string& LastLogEvent() const { return lastLogEvent_; }
    void LastLogEvent(const std::string& v) { lastLogEvent_ = v; }
    bool UseUNC() const { return useUNC_; }
    void UseUNC(bool v) { useUNC_ = v; }

    /// Brings `Complete` in line with the list (as NextDwg does).
    void refreshProject();

    /// Adds a drawing at the end and returns the new count. A drawing already in the list is not added again
    /// (the count is unchanged). Adding a drawing with an empty status sets `Complete` to false.
    int DwgListItem_Add(const DwgItem& item);
    /// The list as rows.
    std::vector<DwgItem> CollectionToArray();
    /// Replaces the list with `rows`, in order; rows whose drawing came earlier are left out.
    void ArrayToCollection(const std::vector<DwgItem>& rows);
    /// The drawing at `index`; three empty strings when there is none.
    DwgItem DwgListItem_Get(int index);
    /// Replaces the drawing at `index`. False when there is none, or when the new name and folder are those
    /// of another drawing of the list.
    bool DwgListItem_Set(int index, const DwgItem& item);
    /// One column (0 name, 1 folder, 2 status) of the drawing at `index`; empty when there is none.
    std::string SubItem_Get(int index, int column);
    /// Sets one column; false as for DwgListItem_Set or for a column other than 0 to 2.
    bool SubItem_Set(int index, int column, const std::string& value);
    int DwgListCount() const { return static_cast<int>(items_.size()); }
    void DwgListClear();
    /// The first drawing whose status is empty, or -1. Sets `Complete` to whether there is none.
    int NextDwg();
    /// The position of the drawing with full path `path` (without regard to case), or -1.
    int DwgName_Find_ListItem(const std::string& path);

    /// Puts every property back to its default and empties the list.
    void clear();

  private:
    bool validIndex(int index) const { return index >= 1 && index <= DwgListCount(); }

    std::int64_t lastAccessMs_ = 0;
    int access_ = 0;
    bool complete_ = false;
    std::string projectName_;
    std::string scriptFile_;
    std::int32_t timeOut_ = 45;
    bool scrLogOn_ = true;
    std::string scrLogFile_;
    std::string lastLogEvent_;
    bool useUNC_ = true;
    std::vector<DwgItem> items_;
    std::unordered_map<std::string, int> positions_;  // key to 0-based position
};

}  // namespace tallyrun
