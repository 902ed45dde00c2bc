// Running a script file to its end from Morlang, and reporting the host's errors through the program's
// *error* function.
//
//   (script-run "/p/user.scr") -> T once every item of the file has run; nil when it cannot be read.
// Commands and expressions run as typed; an unknown command is reported as an error. The system variable
// DWGTITLED tells whether the drawing has a file (0 when none could be opened).
#pragma once

#include <string>

namespace vexa {

class Host;

/// Reports an error: calls the Morlang program's *error* function with `message` when it has one,
/// otherwise prints "; error: <message>".
void reportHostError(Host& host, const std::string& message);

void installScriptFunctions(Host& host);

}  // namespace vexa
