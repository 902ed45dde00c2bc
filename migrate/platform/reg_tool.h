// The command-line tool over the registry store: query, add, delete, import, export.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace platform {

class Registry;

/// Runs one command (`args` without the program name) on `store`, in the manner of the platform's reg tool:
///   query KEY [/v NAME | /ve] [/s]
///   add KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD] [/d DATA] [/f]
///   delete KEY [/v NAME | /ve] [/f]
///   import FILE.reg
///   export KEY FILE.reg [/y]
/// Results go to `out`, errors ("ERROR: ...") to `err`. Returns the exit code: 0 on success, 1 on failure.
int runRegTool(const std::vector<std::string>& args, Registry& store, std::ostream& out, std::ostream& err);

}  // namespace platform
