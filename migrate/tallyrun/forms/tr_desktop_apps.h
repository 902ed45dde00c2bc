// The desktop's own programs as the runner uses them: the application registered for a file's type in the
// desktop's MIME defaults, a terminal for a terminal editor, a text editor, and a file search tool.
#pragma once

#include <string>
#include <vector>

namespace tallyrun {

/// The MIME type of `file` by its extension in the shared MIME globs ("globs2" under each XDG data folder,
/// the highest weight winning); "text/plain" when no glob names its extension.
std::string trMimeTypeOf(const std::string& file);

/// The command that the desktop's MIME defaults ("mimeapps.list" and "defaults.list" in the XDG config and
/// data folders, first found first) give for `file`: the desktop entry's Exec line split into words, its
/// field codes filled with the file (the file appended when it has none), inside a terminal when the entry
/// says so. Empty when no default is named or its entry cannot be found or started.
std::vector<std::string> trMimeDefaultCommand(const std::string& file);

/// `command` run inside a terminal ($TERMINAL, x-terminal-emulator or xterm, with "-e"); empty when none
/// is installed.
std::vector<std::string> trInTerminal(const std::vector<std::string>& command);

/// The command that edits `file`: the MIME default for its type, else $VISUAL or $EDITOR in a terminal,
/// else the first installed of the desktops' text editors. Empty when there is none.
std::vector<std::string> trEditorCommand(const std::string& file);

/// The command that opens the desktop's file search tool on `folder` (the first installed of the known
/// tools); empty when none is installed.
std::vector<std::string> trFindFilesCommand(const std::string& folder);

}  // namespace tallyrun
