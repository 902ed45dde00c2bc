// The main window's drawing-list, script-box and settings commands.
#include <filesystem>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/forms/tr_desktop_apps.h"
#include "migrate/tallyrun/forms/tr_drop_files.h"
#include "migrate/tallyrun/forms/tr_file_dialogs.h"
#include "migrate/tallyrun/forms/tr_main_commands.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {

namespace {

constexpr unsigned kQuestion = platform::MB_YESNO | platform::MB_ICONQUESTION;

}  // namespace

void trMainCommands::removeSelected() {
    // With nothing selected, no question is asked.
    if (list_.selectedCount() == 0) return;
    if (trMsgBox(162, {}, kQuestion) != platform::IDYES) return;
    list_.removeSelected();
    markModified();
}

bool trMainCommands::ui_Really(bool skip) {
    return trMsgBox(skip ? 66 : 65, {}, kQuestion) == platform::IDYES;
}

void trMainCommands::setSelectedStatus(bool skip) {
    if (list_.selectedCount() == 0 || !ui_Really(skip)) return;
    list_.setSelectedStatus(skip ? trMsgText(73) : std::string());
    markModified();
}

void trMainCommands::moveSelected(int dropIndex) {
    // Dropping onto a selected row does nothing. Only a move that reports a change marks the
    // project modified.
    if (list_.selectedCount() == 0 || list_.isSelected(dropIndex)) return;
    if (trMsgBox(74, {}, kQuestion) != platform::IDYES) return;
    if (list_.moveSelected(dropIndex)) markModified();
}

int trMainCommands::dropFiles(const std::vector<std::string>& paths) {
    // Only a drop that added at least one file marks the project modified.
    const int added = trAddDroppedFiles(list_, paths);
    if (added) markModified();
    return added;
}

void trMainCommands::ui_AddRemove_dwgs() {
    // The dialog starts from the current rows. OK takes its right-hand list, and Cancel leaves the
    // list as it was. The view refreshes in both cases.
    addDialog_.begin(list_.rows());
    addDialog_.activate();
    if (view_.showAddDrawings(addDialog_)) {
        list_.setRows(addDialog_.right.rows());
        // The flag is set directly rather than through markModified, because the refresh follows
        // anyway.
        if (addDialog_.DwgListModified) ProjModified_ = true;
    }
    view_.refresh();
}

void trMainCommands::ui_findfiles(const std::string& folder) {
    // A search tool still running from an earlier call is raised instead of starting a second.
    if (findFilesPid_ && launcher_.alive(findFilesPid_)) {
        launcher_.raise(findFilesPid_);
        return;
    }
    std::error_code ec;
    // An empty folder means the current directory. If that cannot be read, the start folder is
    // empty.
    const std::string start = folder.empty() ? std::filesystem::current_path(ec).string() : folder;
    const std::vector<std::string> command = trFindFilesCommand(start);
    if (command.empty()) {
        trMsgBoxText(
            "No file search tool is installed on this desktop.\nAdd drawings with \"Add...\" in the "
            "Drawings menu, or drop them here from the file manager.",
            platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    std::string error;
    // A failed start stores 0, so the next call tries to start the tool again.
    findFilesPid_ = launcher_.start(command, error);
    if (!findFilesPid_)
        trMsgBoxText("Could not start " + command.front() + ": " + error,
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void trMainCommands::ui_properties(const trDwgListModel& list) {
    const std::vector<int> selected = list.selectedIndexes();
    // Nothing happens with zero rows or several rows selected.
    if (selected.size() != 1) return;
    const DwgItem& row = list.rows()[selected.front()];
    const std::string path = trFullPath(row[kDwgFolder] + row[kDwgName]);
    if (!platform::fileExists(path)) {
        trMsgBox(70, {path}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    view_.showProperties(path);
}

void trMainCommands::setScriptText(const std::string& text) {
    // Unchanged text does not mark the project modified. No refresh is needed here, because the
    // box already shows the text.
    if (text == script_) return;
    script_ = text;
    ProjModified_ = true;
}

void trMainCommands::scrFormatName() {
    const std::string name = platform::trim(script_);
    // The name is trimmed and given ".scr" as its default extension. For example, "  run " becomes
    // trWithExtension("run", ".scr"). A blank name stays empty, without an extension.
    script_ = name.empty() ? name : trWithExtension(name, ".scr");
}

void trMainCommands::scriptBrowse() {
    const std::string chosen = ui_GetScriptFile(script_);
    if (chosen.empty()) return;
    setScriptText(chosen);
    view_.refresh();
}

void trMainCommands::scriptEdit() {
    scrFormatName();
    // The name is formatted first, so the editor opens the same name that a save would store.
    editor_.FileEdit(script_);
}

void trMainCommands::ui_Options() {
    trOptionsValues values = Display_Options(proj_);
    // The project is marked modified only after OK and when Update_Options returns true.
    if (view_.showOptions(values) && Update_Options(proj_, values)) markModified();
}

void trMainCommands::help(const std::string& topic) {
    platform::ui().showHelp("Tallyrun.hlp", topic);
}

}  // namespace tallyrun
