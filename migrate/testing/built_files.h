// Where the built programs and libraries and the source tree's fixture files are.
#pragma once

#include <string>

namespace migrate::testing {

/// The folder of the built programs and libraries, ending in '/': $KORVEL_BIN_DIR (set by CTest), else the
/// folder of the running program (they are built side by side).
std::string binDir();
/// The path of the built program or library `name` in binDir().
std::string builtProgram(const std::string& name);
/// The path of `relative` inside the source tree this was built from.
std::string sourceFile(const std::string& relative);

}  // namespace migrate::testing
