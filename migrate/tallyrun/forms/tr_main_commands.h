// The main window's logic (TallyrunForm's procedures): the open project with its flags, the drawing list and
// script box as the window shows them, and the project, list and run commands. The window only shows what
// this object holds and forwards the user's actions to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "migrate/platform/process.h"
#include "migrate/tallyrun/forms/tr_add_drawings.h"
#include "migrate/tallyrun/forms/tr_dwg_list_model.h"
#include "migrate/tallyrun/forms/tr_file_edit.h"
#include "migrate/tallyrun/forms/tr_lost_drawings.h"
#include "migrate/tallyrun/forms/tr_options.h"
#include "migrate/tallyrun/tr_project.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

/// The main window as its logic sees it: it shows, it opens the other windows modally, and it runs.
class trMainView {
  public:
    virtual ~trMainView() = default;
    /// Shows everything the commands object holds: caption, script box, list, recent files, states.
    virtual void refresh() = 0;
    /// EnableForm: false remembers the pointer and disables the window with the hourglass; true restores.
    virtual void setFormEnabled(bool enabled) = 0;
    /// DwgListForm, modal over the main window; true after OK.
    virtual bool showAddDrawings(trDwgListDialog& dialog) = 0;
    /// Options, modal; its OK runs trOptionsOk on the values. True after OK.
    virtual bool showOptions(trOptionsValues& values) = 0;
    /// VexaStartOptions, modal; it stores its own result.
    virtual void showStartFolder() = 0;
    /// LostdwgForm, modal.
    virtual trLostChoice showLostDrawings(const std::string& notfound) = 0;
    /// A properties window for an existing file.
    virtual void showProperties(const std::string& path) = 0;
    /// Hides the main window and starts the run window's run of `projectPath`. When the run has ended the
    /// window shows again and calls AfterRun.
    virtual void startRun(const std::string& projectPath) = 0;
    /// Unloads the other windows and closes the main window, ending the program.
    virtual void unload() = 0;
};

/// The auto-run states of a run asked for on the command line.
enum class trAutoRun { None = 0, Requested = 1, Started = 2 };

class trMainCommands {
  public:
    /// `programFolder` (ending in '/') holds the default script of a new project.
    trMainCommands(trMainView& view, std::string programFolder,
                   trProgramLauncher& launcher = trDesktopLauncher());
    ~trMainCommands();

    /// Start-up: recent files, the ".scp" registration when `programPath`'s file name contains "tallyrun",
    /// then the command line words: none (or an empty first word) a new project; "/RUN NAME" opens NAME
    /// quietly and asks for a run at the first activation (a new project when it cannot be opened); any
    /// other first word opens that project (a new project when it cannot be opened).
    void Form_Load(const std::vector<std::string>& words, const std::string& programPath);

    // Project commands. Each returns true on success and reports its problems itself.
    bool ui_new_project();
    /// Opens `name` (asks with the file dialog when empty). `quiet` opens a project held by another runner
    /// read-only after telling who holds it, without asking. `closed`: the caller already closed the project.
    bool ui_open_project(const std::string& name, bool quiet, bool closed = false);
    bool ui_save_project();
    bool ui_save_as();
    /// False when the user cancels the save-changes question or the save fails.
    bool ui_close_project();
    /// Releases the project file held open.
    void close_project();
    /// Close; when not cancelled, release the project, end the search tool started by Find Files and unload
    /// the windows. False: the window stays.
    bool ui_exit_project();
    int ui_save_changes();
    bool openRecent(int n);

    // Run.
    bool ui_Run_project();
    /// The project check before a run (and with `runFlag` the drawing list, resolving missing drawings).
    bool ProjectValidate(bool runFlag);
    /// On each activation of the window.
    void AfterRun();
    trAutoRun autoRun() const { return autoRun_; }
    bool runInProgress() const { return runInProgress_; }

    // Drawing list.
    trDwgListModel& list() { return list_; }
    const trDwgListModel& list() const { return list_; }
    void removeSelected();
    /// Reset (`skip` false) or Skip (`skip` true) of the selected rows after the ui_Really question.
    void setSelectedStatus(bool skip);
    bool ui_Really(bool skip);
    void moveSelected(int dropIndex);
    int dropFiles(const std::vector<std::string>& paths);
    void sortByColumn(int column) { list_.sortByColumn(column); }
    void ui_AddRemove_dwgs();
    void ui_findfiles(const std::string& folder = {});
    /// Properties of the one selected row of `list` (this window's list or a dialog's): message 70 when its
    /// drawing does not exist, else the properties window. Nothing unless exactly one row is selected.
    void ui_properties(const trDwgListModel& list);

    // Script box.
    const std::string& scriptText() const { return script_; }
    /// The user changed the box's text.
    void setScriptText(const std::string& text);
    /// Focus or leaving the box: the name given the default extension ".scr".
    void scrFormatName();
    void scriptBrowse();
    void scriptEdit();

    // Settings and help.
    void ui_Options();
    void vexaOptions() { view_.showStartFolder(); }
    void help(const std::string& topic = {});

    // What the window shows.
    const std::string& caption() const { return caption_; }
    const std::vector<std::string>& recentFiles() const { return recent_; }
    trProjectClass& project() { return proj_; }
    /// The editor starter that Edit, View and the log offer share.
    trFileEditor& editor() { return editor_; }
    bool ProjNamed() const { return ProjNamed_; }
    bool ProjModified() const { return ProjModified_; }
    bool Proj_ReadOnly() const { return Proj_ReadOnly_; }
    bool projectHeld() const { return lock_.held(); }
    /// The next free default project number in the current folder.
    int getnextProjNumber();

  private:
    /// The window disabled (EnableForm false) while this lives, with `status` shown when given; at the end
    /// the window is enabled again before the status text goes.
    class DisabledWindow {
      public:
        explicit DisabledWindow(trMainView& view, const std::optional<std::string>& status = std::nullopt)
            : view_(view) {
            view_.setFormEnabled(false);
            if (status) status_.emplace(*status);
        }
        ~DisabledWindow() { view_.setFormEnabled(true); }
        DisabledWindow(const DisabledWindow&) = delete;
        DisabledWindow& operator=(const DisabledWindow&) = delete;

      private:
        trMainView& view_;
        std::optional<StatusScope> status_;
    };

    void display_project();
    void update_project();
    void update_caption();
    void markModified();
    void addRecent(const std::string& path);
    /// The checks of a save: false (told) when the project cannot be saved; warnings are shown.
    bool checkForSave();
    /// Asks for a name to save to, and takes over an existing file there into `target`. Empty on cancel.
    std::string askSaveName(ProjectLockState& target);
    void reportRunCompleted();

    trMainView& view_;
    std::string programFolder_;
    trProgramLauncher& launcher_;
    trFileEditor editor_;
    trProjectClass proj_;
    ProjectLockState lock_;
    bool ProjNamed_ = false;
    bool ProjModified_ = false;
    bool Proj_ReadOnly_ = false;
    trDwgListModel list_;
    std::string script_;
    std::string caption_;
    std::vector<std::string> recent_;
    trDwgListDialog addDialog_;
    platform::ProcessId findFilesPid_ = 0;
    trAutoRun autoRun_ = trAutoRun::None;
    bool runInProgress_ = false;
    std::vector<DwgItem> rowsBeforeRun_;
};

}  // namespace tallyrun
