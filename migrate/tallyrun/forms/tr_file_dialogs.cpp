// File dialogs with the runner's checks of what was chosen.
#include "migrate/tallyrun/forms/tr_file_dialogs.h"

#include "migrate/platform/file_attrs.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_status_window.h"

namespace tallyrun {

namespace {

platform::FileDialogRequest request(int filterId, const std::string& initialName,
                                    const std::string& extension) {
    platform::FileDialogRequest r;
    r.filters = {trFileFilter(filterId)};
    r.defaultExtension = extension;
    // An empty name leaves both the name and the start folder empty. Otherwise the full name is
    // used, and its folder becomes the start folder.
    r.initialName = initialName.empty() ? std::string() : trFullPath(initialName);
    r.initialFolder = r.initialName.empty() ? std::string() : platform::folderOf(r.initialName);
    return r;
}

std::string askExisting(const platform::FileDialogRequest& r) {
    for (;;) {
        // The dialog reopens with the same request until an existing file is chosen or the user
        // cancels; cancelling gives an empty result.
        const std::vector<std::string> chosen = platform::ui().openFiles(r);
        if (chosen.empty()) return {};
        // Only the first chosen file is used.
        const std::string name = trFullPath(chosen.front());
        if (platform::folderExists(name))
            trMsgBox(186, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        else if (!platform::fileExists(name))
            trMsgBox(70, {name}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        else
            return name;
    }
}

std::string askSave(const platform::FileDialogRequest& r) {
    for (;;) {
        const std::optional<std::string> chosen = platform::ui().saveFile(r);
        // An absent or empty choice counts as cancel.
        if (!chosen || chosen->empty()) return {};
        const std::string name = trFullPath(*chosen);
        // The checks run in this order: not a folder, a valid path, then an existing parent
        // folder. Each failure shows its message and asks again. The file itself need not exist.
        if (platform::folderExists(name))
            trMsgBox(186, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        else if (!trIsValidFilePath(name))
            trMsgBox(69, {name}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        else if (!platform::folderExists(platform::folderOf(name)))
            trMsgBox(187, {name}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        else
            return name;
    }
}

}  // namespace

platform::FileFilter trFileFilter(int filterId) {
    const std::string text = trMsgText(filterId);
    const auto bar = text.find('|');
    // The filter text is a caption and a pattern separated by '|'. Without a bar, the whole text
    // is the caption and the pattern is "*".
    if (bar == std::string::npos) return {text, "*"};
    return {text.substr(0, bar), text.substr(bar + 1)};
}

std::string ui_GetOpenFile(const std::string& initialName) {
    return askExisting(request(67, initialName, "scp"));
}

std::string ui_GetScriptFile(const std::string& initialName) {
    return askExisting(request(68, initialName, "scr"));
}

std::string ui_GetSaveFile(const std::string& initialName) {
    return askSave(request(67, initialName, "scp"));
}

std::string ui_GetLogFile(const std::string& current, const std::string& projectName) {
    // For as long as the dialog is open, the status text is set to empty.
    StatusScope cleared("");
    // The start name is the current log, else the project name with its extension replaced by
    // ".log" ("job.scp" gives "job.log"), else empty.
    const std::string start =
        !current.empty() ? current
        : projectName.empty()
            ? std::string()
            : projectName.substr(0, projectName.size() - trExtensionOf(projectName).size()) + ".log";
    return askSave(request(75, start, "log"));
}

}  // namespace tallyrun
