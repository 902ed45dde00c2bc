// Opening and checking the project of a run started from the command line.
#include "migrate/tallyrun/tr_run_command.h"

#include <filesystem>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_ctl_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

namespace {

// The OK button and information icon shared by the completion and validation messages.
// project_complete adds MB_HELP to them outside console runs.
constexpr unsigned kInfoBox = platform::MB_OK | platform::MB_ICONINFORMATION;

}  // namespace

// Only the first two words are looked at. "/run a.prj extra" gives "a.prj", and a lone "/RUN"
// gives empty, just as a command line without it does.
std::string trRunCommandProject(const std::vector<std::string>& words) {
    if (words.size() < 2 || !platform::iequals(words[0], "/RUN")) return {};
    return words[1];
}

bool trOpenProjectQuietly(const std::string& path, trProjectClass& project) {
    const std::string full = trFullPath(path);
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined count as "not a regular file"
    // instead of throwing. An empty path is reported as message 59 with its full-path form.
    if (path.empty() || !std::filesystem::is_regular_file(full, ec)) {
        trMsgBox(59, {full});
        return false;
    }
    // The status text stays up while `status` lives, which covers reading, locking and loading.
    StatusScope status(trMsgText(206));
    std::vector<std::string> lines;
    if (!FileReadLines(full, lines, kFileTimeoutMs)) {
        trMsgBox(91, {full});
        return false;
    }
    ProjectLockState lock;
    // A failed open is only reported. Loading still goes on, and ProjectFileClose still runs on
    // `lock`.
    if (!ProjectFileOpen(full, lock)) trMsgBoxText(trMsgText(96, {full}) + "\n" + lock.holderText);
    lock.projectPath = full;
    std::string errors;
    const bool loaded = ProjectCtlLoad(lock, lines, project, errors);
    // The project is released before any load errors are shown, so the message box does not keep
    // it held.
    ProjectFileClose(lock);
    if (!loaded) trMsgBoxText(errors);
    return loaded;
}

bool project_complete(trProjectClass& project, bool console) {
    // NextDwg giving anything but -1 means a drawing is left, so the run can go ahead and nothing
    // is shown.
    if (project.NextDwg() != -1) return false;
    const std::string& name = project.ProjectName();
    std::string text;
    if (project.DwgListCount() == 0)
        text = trMsgText(174) + "\n" + (console ? trMsgText(kMsgEmptyConsole, {name}) : trMsgText(175));
    else if (console)
        text = trMsgText(168) + trMsgText(169) + "\n" + trMsgText(kMsgCompleteConsole, {name});
    else
        text = trMsgText(168) + trMsgText(169) + "\n" + trMsgText(170) + trMsgText(171) + "\n" +
               trMsgText(172) + trMsgText(173);
    trMsgBoxText(text, kInfoBox | (console ? 0 : platform::MB_HELP), trMsgText(165));
    return true;
}

bool ProjectValidate(trProjectClass& project, std::vector<std::string>& missing) {
    StatusScope status(trMsgText(204));
    std::string errors, missingText;
    // Every check runs because `ok` stands on the right of each &&. All problems therefore gather
    // in `errors` for one message.
    bool ok = ValidateProjectName(project, errors);
    ok = ValidateScriptFile(project, errors) && ok;
    ok = ValidateLogFile(project, errors) && ok;
    ok = ValidateTimeOut(project, errors) && ok;
    missing.clear();
    // A failed drawing-list check that named missing drawings is only a warning. It blocks the run
    // only when `missing` stayed empty.
    if (!ProjectCtlDwglistValidate(project, missingText, missing) && missing.empty()) {
        ok = false;
        trAppendError(errors, missingText);
    }
    if (!ok) {
        trMsgBoxText(errors, kInfoBox, trMsgText(165));
        return false;
    }
    if (!missing.empty()) trMsgBoxText(missingText, kInfoBox);
    return true;
}

}  // namespace tallyrun
