// The command line "/RUN PROJECT": opening the project quietly and the checks before a run.
#pragma once

#include <string>
#include <vector>

#include "migrate/tallyrun/tr_project.h"

namespace tallyrun {

/// The project named after "/RUN" (first word, without regard to case) in the command line's words; empty
/// when the command line asks for no run.
std::string trRunCommandProject(const std::vector<std::string>& words);

/// Opens and loads the project file `path` quietly, then releases it. A file that is not there (message 59),
/// cannot be read (91) or does not load (the loader's messages) is reported and gives false. When another
/// runner holds the project, its holder is reported and the project is loaded all the same (read-only).
bool trOpenProjectQuietly(const std::string& path, trProjectClass& project);

/// When no drawing of the project is left to run, tells the user why (titled "Unable to run project:") and
/// returns true. `console`: the user has no window, so what to do next names the command that does it
/// instead of menus and help.
bool project_complete(trProjectClass& project, bool console = false);

/// The checks before a run: project name, script, log file, time-out and drawing list. Problems other than
/// missing drawings are shown (titled "Unable to run project:") and give false. Drawings that are not there
/// are reported and returned in `missing`; the run marks each as not found when it reaches it.
bool ProjectValidate(trProjectClass& project, std::vector<std::string>& missing);

}  // namespace tallyrun
