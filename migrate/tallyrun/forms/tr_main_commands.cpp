// The main window's project commands: start-up, New, Open, Save, Save As, Close, Exit and the recent files.
#include "migrate/tallyrun/forms/tr_main_commands.h"

#include <filesystem>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/forms/tr_file_dialogs.h"
#include "migrate/tallyrun/forms/tr_recent_files.h"
#include "migrate/tallyrun/tr_ctl_io.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_registry.h"

namespace tallyrun {

namespace {

constexpr unsigned kInfoBox = platform::MB_OK | platform::MB_ICONINFORMATION;
constexpr unsigned kWarningBox = platform::MB_OK | platform::MB_ICONEXCLAMATION;

// The error_code form of current_path does not throw. On failure it gives an empty path.
std::string currentFolder() {
    std::error_code ec;
    return trWithSlash(std::filesystem::current_path(ec).string());
}

/// The number that ends the name (without folder and extension) of `path`; 0 when none does.
int trailingNumber(const std::string& path) {
    const std::string name = platform::fileNameOf(path);
    const std::string stem = name.substr(0, name.size() - trExtensionOf(name).size());
    std::size_t start = stem.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(stem[start - 1]))) --start;
    const std::string digits = stem.substr(start);
    // More than nine digits gives 0, so stoi cannot overflow an int. For example, a stem "Proj12"
    // gives 12, and "Proj" gives 0.
    if (digits.empty() || digits.size() > 9) return 0;
    return std::stoi(digits);
}

}  // namespace

// The file editor shares this object's launcher, and the project starts cleared.
trMainCommands::trMainCommands(trMainView& view, std::string programFolder, trProgramLauncher& launcher)
    : view_(view),
      programFolder_(trWithSlash(std::move(programFolder))),
      launcher_(launcher),
      editor_(launcher) {
    proj_.clear();
}

trMainCommands::~trMainCommands() {
    // This releases any project file still locked when the object goes.
    close_project();
}

void trMainCommands::Form_Load(const std::vector<std::string>& words, const std::string& programPath) {
    recent_ = trRecentFiles();
    // The match ignores case and looks only at the file name, not the folder.
    if (platform::toLower(platform::fileNameOf(programPath)).find("tallyrun") != std::string::npos)
        qzt_RegisterFileType(".scp", programPath, "Tallyrun.Project");
    if (words.empty() || words.front().empty()) {
        ui_new_project();
    } else if (platform::iequals(words.front(), "/RUN")) {
        if (words.size() > 1 && ui_open_project(words[1], true))
            autoRun_ = trAutoRun::Requested;
        else
            ui_new_project();
    } else if (!ui_open_project(words.front(), false)) {
        ui_new_project();
    }
    view_.refresh();
}

int trMainCommands::getnextProjNumber() {
    const std::string folder = currentFolder();
    // The search starts one past the current name's trailing number and steps on while message
    // 56's name for it exists. For example, with "x7" open and 8 and 9 taken, it gives 10.
    int n = trailingNumber(proj_.ProjectName()) + 1;
    while (platform::fileExists(trMsgText(56, {folder, std::to_string(n)}))) ++n;
    return n;
}

bool trMainCommands::ui_new_project() {
    if (!ui_close_project()) return false;
    // The number is taken while the old project's name is still set, before clear() removes it.
    const std::string n = std::to_string(getnextProjNumber());
    const std::string folder = currentFolder();
    close_project();
    ProjNamed_ = ProjModified_ = Proj_ReadOnly_ = false;
    proj_.clear();
    proj_.ProjectName(trMsgText(56, {folder, n}));
    proj_.ScriptFile(trMsgText(57, {programFolder_, n}));
    proj_.ScrLogFile(trMsgText(58, {folder, n}));
    display_project();
    return true;
}

bool trMainCommands::ui_open_project(const std::string& name, bool quiet, bool closed) {
    // With `closed` set, the save-changes question is skipped.
    if (!closed && !ui_close_project()) return false;
    std::string path = name;
    if (path.empty()) {
        // The dialog starts from the project's name only when it has been named.
        path = ui_GetOpenFile(ProjNamed_ ? proj_.ProjectName() : std::string());
        if (path.empty()) return false;
    }
    path = trFullPath(path);
    if (!platform::fileExists(path)) {
        trMsgBox(59, {path}, kWarningBox);
        return false;
    }
    // From here, every return enables the window again when `disabled` goes.
    const DisabledWindow disabled(view_, trMsgText(206));

    std::vector<std::string> lines;
    if (!FileReadLines(path, lines, kFileTimeoutMs)) {
        trMsgBox(91, {path}, kWarningBox);
        return false;
    }
    ProjectLockState lock;
    bool readOnly = false;
    // A file this object already locks is not opened a second time.
    const bool ours = lock_.held() && lock_.projectPath == path;
    if (!ours && !ProjectFileOpen(path, lock)) {
        std::string reason = trMsgText(96, {path});
        if (!lock.holderText.empty()) reason += "\n" + lock.holderText;
        // When the lock is refused, quiet mode tells the reason and opens read-only. Otherwise Yes
        // opens read-only and No stops.
        if (quiet) {
            trMsgBoxText(reason, kWarningBox);
        } else if (trMsgBoxText(reason + "\n\n" + trMsgText(92),
                                platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
            return false;
        }
        // A read-only open keeps no lock, so the partial lock state is closed.
        ProjectFileClose(lock);
        readOnly = true;
    }
    lock.projectPath = path;
    trProjectClass loaded;
    std::string errors;
    // On a load failure the lock just taken is released before the errors are shown.
    if (!ProjectCtlLoad(lock, lines, loaded, errors)) {
        ProjectFileClose(lock);
        trMsgBoxText(errors, kWarningBox);
        return false;
    }
    if (!ours) {
        // The old project's lock is released before the new one is taken. After a read-only open,
        // lock_ stays released.
        close_project();
        if (!readOnly) lock_ = std::move(lock);
    }
    proj_ = std::move(loaded);
    Proj_ReadOnly_ = readOnly;
    ProjNamed_ = true;
    ProjModified_ = false;
    display_project();
    addRecent(path);
    return true;
}

bool trMainCommands::checkForSave() {
    update_project();
    std::string errors, remarks;
    // Each validator runs even after an earlier one failed, because `&& ok` comes last. This
    // collects all errors in one message.
    bool ok = ValidateProjectName(proj_, errors);
    ok = ValidateScriptFile(proj_, errors) && ok;
    ok = ValidateLogFile(proj_, errors) && ok;
    ok = ValidateTimeOut(proj_, errors) && ok;
    std::vector<std::string> missing;
    // A drawing-list failure with missing drawings is only a warning, shown as message 185. Any
    // other list failure moves its remarks into the errors.
    if (!ProjectCtlDwglistValidate(proj_, remarks, missing) && missing.empty()) {
        ok = false;
        trAppendError(errors, remarks);
        remarks.clear();
    }
    if (!ok) {
        trMsgBoxText(trMsgText(184) + "\n" + errors, kInfoBox, trMsgText(183));
        return false;
    }
    if (!remarks.empty()) trMsgBox(185, {remarks}, kWarningBox);
    return true;
}

std::string trMainCommands::askSaveName(ProjectLockState& target) {
    const std::string current = trFullPath(proj_.ProjectName());
    for (;;) {
        const std::string name = ui_GetSaveFile(current);
        if (name.empty()) return {};
        // A read-only project may not be saved over its own file (message 94). The dialog is shown
        // again.
        if (Proj_ReadOnly_ && name == current) {
            trMsgBox(94, {}, kWarningBox);
            continue;
        }
        // A file this object already holds, or a new file, needs no lock now. An existing file
        // must be locked into `target`, or else its holder is told and the dialog repeats.
        if ((lock_.held() && lock_.projectPath == name) || !platform::fileExists(name)) return name;
        if (ProjectFileOpen(name, target)) return name;
        trMsgBoxText(trMsgText(96, {name}) + "\n" + target.holderText, kWarningBox);
        // The partial lock is closed before asking again.
        ProjectFileClose(target);
    }
}

bool trMainCommands::ui_save_project() {
    if (!checkForSave()) return false;
    ProjectLockState target;
    std::string name = trFullPath(proj_.ProjectName());
    // A named, writable project is saved in place without the dialog.
    if (!ProjNamed_ || Proj_ReadOnly_) {
        name = askSaveName(target);
        if (name.empty()) return false;
    }
    const std::string oldName = proj_.ProjectName();
    // The new name is set before the write, because the project is written with it. It is restored
    // if the write fails.
    proj_.ProjectName(name);
    // Saving to the held file writes through lock_. Any other name writes through `target`.
    const bool sameFile = lock_.held() && lock_.projectPath == name;
    std::string errors;
    if (!ProjectCtlWrite(proj_, sameFile ? lock_ : target, errors)) {
        if (!sameFile) ProjectFileClose(target);
        proj_.ProjectName(oldName);
        trMsgBoxText(errors);
        update_caption();
        return false;
    }
    if (!sameFile) {
        // After a successful write to another file, the old lock is released and the new one is
        // kept.
        close_project();
        lock_ = std::move(target);
    }
    Proj_ReadOnly_ = false;
    ProjNamed_ = true;
    ProjModified_ = false;
    update_caption();
    addRecent(name);
    view_.refresh();
    return true;
}

bool trMainCommands::ui_save_as() {
    const bool named = ProjNamed_;
    // Clearing ProjNamed_ forces the save dialog. The flag is restored when the save fails or is
    // cancelled.
    ProjNamed_ = false;
    if (ui_save_project()) return true;
    ProjNamed_ = named;
    return false;
}

int trMainCommands::ui_save_changes() {
    return trMsgBox(64, {proj_.ProjectName()}, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
}

bool trMainCommands::ui_close_project() {
    // An unmodified project closes without asking. Yes saves, No discards, and Cancel gives false.
    if (!ProjModified_) return true;
    switch (ui_save_changes()) {
        case platform::IDYES:
            return ui_save_project();
        case platform::IDNO:
            return true;
        default:
            return false;
    }
}

void trMainCommands::close_project() {
    ProjectFileClose(lock_);
}

bool trMainCommands::ui_exit_project() {
    if (!ui_close_project()) return false;
    close_project();
    // The search tool is closed only when one was started and still runs.
    if (findFilesPid_ && launcher_.alive(findFilesPid_)) launcher_.close(findFilesPid_);
    view_.unload();
    return true;
}

bool trMainCommands::openRecent(int n) {
    // `n` is 1-based. Out-of-range values give false without opening.
    if (n < 1 || n > static_cast<int>(recent_.size())) return false;
    return ui_open_project(recent_[n - 1], false);
}

void trMainCommands::addRecent(const std::string& path) {
    recent_ = trRecentFileAdd(path);
}

void trMainCommands::display_project() {
    list_.setRows(proj_.CollectionToArray());
    script_ = proj_.ScriptFile();
    update_caption();
    view_.refresh();
}

void trMainCommands::update_project() {
    proj_.ArrayToCollection(list_.rows());
    // The list rows and the script box are copied into the project. The script name gets its
    // extension first.
    proj_.refreshProject();
    scrFormatName();
    proj_.ScriptFile(script_);
}

void trMainCommands::update_caption() {
    // The caption uses message 95 for a read-only project, else message 19, with the project name.
    caption_ = trMsgText(Proj_ReadOnly_ ? 95 : 19, {proj_.ProjectName()});
}

void trMainCommands::markModified() {
    ProjModified_ = true;
    view_.refresh();
}

}  // namespace tallyrun
