// The main window's run: the checks before it, handing the project to the run window, and what follows it.
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/forms/tr_main_commands.h"
#include "migrate/tallyrun/tr_ctl_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_run_command.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

namespace {

constexpr unsigned kInfoBox = platform::MB_OK | platform::MB_ICONINFORMATION;

}  // namespace

bool trMainCommands::ProjectValidate(bool runFlag) {
    // Message 204 shows in the status window while `status` lives.
    StatusScope status(trMsgText(204));
    std::string errors;
    bool ok = ValidateProjectName(proj_, errors);
    ok = ValidateScriptFile(proj_, errors) && ok;
    ok = ValidateLogFile(proj_, errors) && ok;
    ok = ValidateTimeOut(proj_, errors) && ok;
    std::string listErrors;
    std::vector<std::string> missing;
    // The drawing list is checked only for a run, and only when the four project checks passed.
    if (ok && runFlag && !ProjectCtlDwglistValidate(proj_, listErrors, missing)) {
        // A list failure without missing names is an error. With missing names, the user chooses
        // Remove or Skip, and Cancel returns false with no message.
        if (missing.empty()) {
            ok = false;
            trAppendError(errors, listErrors);
        } else {
            const auto ask = [this](const std::string& notfound) { return view_.showLostDrawings(notfound); };
            // The missing names are joined one per line, ending with a line break.
            if (!ui_ResolveLostDrawings(proj_, platform::join(missing, "\n") + "\n", ask)) return false;
            display_project();
            // The project is marked modified so the run below asks to save the changed list.
            markModified();
        }
    }
    if (!ok) trMsgBoxText(errors, kInfoBox, trMsgText(165));
    return ok;
}

bool trMainCommands::ui_Run_project() {
    const DisabledWindow disabled(view_);
    update_project();
    // project_complete is tested again after validation, because removing or skipping drawings
    // changes the rows it reads.
    if (project_complete(proj_) || !ProjectValidate(true) || project_complete(proj_)) return false;
    if (!ProjNamed_ || ProjModified_) {
        const std::string question = trMsgText(166) + "\n" + trMsgText(167);
        if (trMsgBoxText(question, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
        if (!(ProjNamed_ ? ui_save_project() : ui_save_as())) return false;
        // The run goes on only if the save left the project named and unmodified.
        if (!ProjNamed_ || ProjModified_) return false;
    }
    if (!ui_close_project()) return false;
    // The project file's lock is released before the run starts. The project stays read-only until
    // AfterRun reopens it.
    close_project();
    Proj_ReadOnly_ = true;
    // The rows are kept to compare with the rows reopened after the run.
    rowsBeforeRun_ = list_.rows();
    runInProgress_ = true;
    runState().start();
    view_.startRun(trFullPath(proj_.ProjectName()));
    return true;
}

void trMainCommands::AfterRun() {
    if (!runInProgress_) {
        // On the first activation after a "/RUN" start, the run begins. If it cannot start, the
        // program ends.
        if (autoRun_ == trAutoRun::Requested) {
            autoRun_ = trAutoRun::Started;
            if (!ui_Run_project()) view_.unload();
        }
        return;
    }
    // While the run window still runs, the activation does nothing.
    if (runState().running) return;
    runInProgress_ = false;
    runState().justStarted = false;
    // A run started from the command line ends the program when it finishes.
    if (autoRun_ == trAutoRun::Started) {
        view_.unload();
        return;
    }
    const DisabledWindow disabled(view_, trMsgText(205));
    const std::string path = trFullPath(proj_.ProjectName());
    Proj_ReadOnly_ = false;
    // The project is reopened with `closed` set, skipping the save question. If that fails, the
    // modified flag is cleared so the new project is made without asking.
    if (!ui_open_project(path, false, true)) {
        ProjModified_ = false;
        ui_new_project();
    } else if (list_.rows() != rowsBeforeRun_) {
        reportRunCompleted();
    }
}

void trMainCommands::reportRunCompleted() {
    std::string text = trMsgText(177) + "\n" + trMsgText(178) + trMsgText(179);
    if (!proj_.ScrLogOn()) {
        trMsgBoxText(text, kInfoBox, trMsgText(176));
        return;
    }
    text += "\n\n" + trMsgText(180) + trMsgText(181) + "\n" + trMsgText(182);
    if (trMsgBoxText(text, platform::MB_YESNO | platform::MB_ICONQUESTION, trMsgText(176)) != platform::IDYES)
        return;
    std::string log = proj_.ScrLogFile();
    // Without a log name, the project name is used with its extension replaced by ".log".
    if (log.empty()) {
        const std::string name = proj_.ProjectName();
        log = name.substr(0, name.size() - trExtensionOf(name).size()) + ".log";
    }
    const std::string full = trFullPath(log);
    if (!platform::fileExists(full))
        trMsgBox(70, {full}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    else
        editor_.FileEdit(full);
}

}  // namespace tallyrun
