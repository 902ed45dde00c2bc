// Where the suite's help files are found. Help files keep their names ("Tallyrun.hlp", "kvz.hlp",
// "mnuTool.hlp", "VxLSConvert.chm") and hold HTML.
#pragma once

#include <string>

namespace platform {

/// The full path of a help file, looked for in this order: the folder named in MIGRATE_HELP, the running
/// program's folder (the build copies each program's help file beside it) and its "help/" sub folder.
/// Empty when none of them has it. A `helpFile` with a '/' is taken as it is, when it exists.
std::string findHelpFile(const std::string& helpFile);

}  // namespace platform
