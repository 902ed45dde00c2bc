// The command-line tool over project files (tallyrun-project): create, fill, list, validate, set statuses,
// and check drawings out as a runner does.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tallyrun {

/// Exit codes of the tool.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;
inline constexpr int kCliUsage = 2;
inline constexpr int kCliComplete = 3;  // checkout: no drawing left

/// Runs one sub-command (`args` without the program name). Results go to `out`, the library's messages and
/// other errors to `err`. Returns the exit code.
int runProjectCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tallyrun
