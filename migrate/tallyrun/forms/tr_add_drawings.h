// The logic of DwgListForm, the add-drawings dialog: the places and folders to browse, the drawings of the
// current folder (left), the working copy of the project's list (right), and the deferred button states.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "migrate/tallyrun/forms/tr_dwg_list_model.h"

namespace tallyrun {

/// A place the user can browse from (the platform's "drive"): its caption and its folder (ending in '/').
struct trPlace {
    std::string label;
    std::string path;
    bool operator==(const trPlace&) const = default;
};

/// The places a user mounts: the file system root, the home folder, the network mounts of the mount table
/// and the removable media under /media, /run/media and /mnt.
std::vector<trPlace> trDrawingPlaces();

class trDwgListDialog {
  public:
    /// The drawings of the current folder (DwgList1) and the working copy (DwgList2).
    trDwgListModel left, right;
    /// Set by every change of the working copy.
    bool DwgListModified = false;

    /// Starts a use of the dialog with the project's list as the working copy: DwgListModified cleared.
    void begin(const std::vector<DwgItem>& projectRows);
    /// Activation: the places are read again and the current folder refilled (the current folder of the
    /// program at the first activation, or when the last one cannot be read any more).
    void activate();

    const std::vector<trPlace>& places() const { return places_; }
    void setPlaces(std::vector<trPlace> places) { places_ = std::move(places); }
    /// The place holding the current folder (its index in places(), or -1).
    int currentPlace() const;
    const std::string& folder() const { return folder_; }
    /// The folders inside the current one (full paths ending in '/', sorted).
    const std::vector<std::string>& subfolders() const { return subfolders_; }

    /// Changes to place `index`: its folder last shown, else its root. A place that cannot be read gives
    /// message 192 "Drive not ready." and the previous place stays; false then.
    bool changeDrive(int index);
    /// Opens `folder` (a folder that cannot be read leaves the current one; false then).
    bool changeFolder(const std::string& folder);

    /// Whether row `index` of the left list is already in the working copy (shown greyed).
    bool greyed(int index) const;
    /// The label of the working copy: message 45 with its row count.
    std::string countLabel() const;

    /// Add: the selected left rows that the working copy does not hold yet are appended with an empty
    /// status; how many were added.
    int addSelected();
    /// Remove: the selected rows of the working copy; how many were removed.
    int removeSelected();
    /// Files and folders dropped on the working copy, with the main window's drop rules.
    int drop(const std::vector<std::string>& paths);

    /// A selection in a list starts the timer instead of changing the buttons at once.
    void selectionChanged(bool inRightList);
    bool timerActive() const { return timerActive_; }
    /// The timer's tick: stops it and enables Add when the left list has a selection, or Remove when the
    /// right one has.
    void timerTick();
    bool addEnabled() const { return addEnabled_; }
    bool removeEnabled() const { return removeEnabled_; }

  private:
    void refill();

    std::vector<trPlace> places_;
    std::map<std::string, std::string> lastFolderOfPlace_;
    std::string folder_;
    std::vector<std::string> subfolders_;
    bool pendingRemove_ = false;
    bool timerActive_ = false;
    bool addEnabled_ = false;
    bool removeEnabled_ = false;
};

}  // namespace tallyrun
