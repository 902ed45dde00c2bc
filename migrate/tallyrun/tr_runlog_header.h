// The header of one drawing's block in the run log.
#pragma once

#include <string>
#include <vector>

namespace tallyrun {

/// The line "[ Status summary ]" with dashes to 79 characters.
std::string trStatusSummaryLine();

/// The seventeen header lines for `drawingFile` of `projectFile` (full paths): two empty lines, two lines
/// of 79 dashes, the project's name and folder (local and network form), the drawing's name and folder,
/// this computer and the user, each with its label, a TAB and the value; then the status summary line.
std::vector<std::string> trRunLogHeader(const std::string& projectFile, const std::string& drawingFile);

}  // namespace tallyrun
