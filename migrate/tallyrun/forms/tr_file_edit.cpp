// Opening files in the desktop's editor from the main window and the settings dialog.
#include "migrate/tallyrun/forms/tr_file_edit.h"

#include "migrate/platform/file_attrs.h"
#include "migrate/tallyrun/forms/tr_desktop_apps.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_project_file.h"

namespace tallyrun {

// The folder check comes first, so a folder name never reaches the offer to create a file.
bool trFileEditor::FileEdit(const std::string& name) {
    const std::string path = trFullPath(name);
    if (platform::folderExists(path)) {
        trMsgBox(186, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    if (!platform::fileExists(path)) {
        // Message 70, with the path, and message 71 are joined on two lines. Only Yes goes on to
        // create the file.
        const std::string question = trMsgText(70, {path}) + "\n" + trMsgText(71);
        if (trMsgBoxText(question, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
        // Writing an empty line list creates an empty file for the editor to open. If that fails,
        // message 69 is shown and nothing is opened.
        if (!FileWriteLines(path, {}, kFileTimeoutMs)) {
            trMsgBox(69, {path}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
    }
    // The lookup uses the full path, so different names that resolve to the same path share one
    // editor. An entry whose process has ended falls through, and a new editor is started in its
    // place.
    if (const platform::ProcessId running = editorOf(path); running && launcher_.alive(running)) {
        launcher_.raise(running);
        return true;
    }
    const std::vector<std::string> command = trEditorCommand(path);
    if (command.empty()) {
        trMsgBoxText(
            "No text editor is installed to open " + path + ".\nSet VISUAL or EDITOR to your editor.",
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    std::string error;
    const platform::ProcessId pid = launcher_.start(command, error);
    if (!pid) {
        trMsgBoxText("Could not start " + command.front() + ": " + error,
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // This overwrites any entry left by an editor that has ended.
    editors_[path] = pid;
    return true;
}

// 0 means no editor was recorded, the same value that a failed start returns.
platform::ProcessId trFileEditor::editorOf(const std::string& path) const {
    const auto found = editors_.find(path);
    return found == editors_.end() ? 0 : found->second;
}

}  // namespace tallyrun
