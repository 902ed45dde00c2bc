// FileEdit: opens a file in an editor, offering to create it, and raises the editor already started for it.
#pragma once

#include <map>
#include <string>

#include "migrate/tallyrun/forms/tr_program_launcher.h"

namespace tallyrun {

class trFileEditor {
  public:
    explicit trFileEditor(trProgramLauncher& launcher = trDesktopLauncher()) : launcher_(launcher) {}

    /// Resolves `name` to a full path. A folder gives message 186; a missing file 70 and 71 (Yes/No), and
    /// Yes creates it empty. An editor this object started for the file that still runs is raised; otherwise
    /// the editor of trEditorCommand is started and remembered. False when nothing was opened (no file, no
    /// editor installed: told, or the editor could not be started: told).
    bool FileEdit(const std::string& name);
    /// The editor started for `path` (full), or 0.
    platform::ProcessId editorOf(const std::string& path) const;

  private:
    trProgramLauncher& launcher_;
    std::map<std::string, platform::ProcessId> editors_;
};

}  // namespace tallyrun
