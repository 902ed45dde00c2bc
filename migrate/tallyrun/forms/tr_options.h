// The project settings dialog's logic (Options): filling it from the project, the checks of OK, writing the
// values back, and the log file's Browse and View.
#pragma once

#include <string>

#include "migrate/tallyrun/forms/tr_file_edit.h"
#include "migrate/tallyrun/tr_project.h"

namespace tallyrun {

/// The four edited values as the dialog holds them.
struct trOptionsValues {
    std::string timeOut = "30";
    bool logOn = false;
    std::string log;
    bool useUnc = false;
    bool operator==(const trOptionsValues&) const = default;
};

/// Checks a time-out text: numeric (else message 76), at least 20 (else 77 with 20), below 2147483647 (else
/// 164). The message is shown; true when the text passes.
bool timeoutvalid(const std::string& text);

/// `name` trimmed with the default extension ".log" (an empty name stays empty).
std::string logFormatName(const std::string& name);

/// Display_Options: the project's values as texts of the dialog.
trOptionsValues Display_Options(const trProjectClass& project);

/// OK: the time-out check, then, with the log on, the log name given ".log" and checked (69 for a name that
/// cannot name a file, 90 for a folder that does not exist). On success the values hold the normalised log
/// name and true is returned; on failure the message was shown and the dialog stays open.
bool trOptionsOk(trOptionsValues& values);

/// Update_Options: writes the values into the project when any of the four differs from it (the log name
/// with ".log"); true when something changed, so that the project is to be marked modified.
bool Update_Options(trProjectClass& project, const trOptionsValues& values);

/// View: the log name (or the project's name with ".log" when empty) resolved; 186 for a folder, 70 for a
/// missing file, 69 for an unusable name; otherwise opened with the editor.
bool trViewLog(const std::string& log, const std::string& projectName, trFileEditor& editor);

}  // namespace tallyrun
