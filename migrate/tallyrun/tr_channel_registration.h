// Making sure the event channel component can be created in the hosts a run starts: registered, with its
// library where the registration says, and registered from the library installed beside the runner when not.
#pragma once

#include <string>

namespace tallyrun {

/// The file name of the component library installed beside the runner.
inline constexpr char kChannelLibraryName[] = "libtrCatch2.so";

/// The component library beside the running program; empty when the program's folder is unknown.
std::string trChannelLibraryBesideRunner();

/// Makes sure the class "trCatch2_dll.trCatch_dll_cls" is registered with a library file that exists;
/// otherwise registers `library` (by default the one beside the runner). True when it is registered
/// afterwards; false with `error` saying what failed (message 302 with the library and the reason).
bool trEnsureChannelRegistered(std::string* error, const std::string& library = {});

}  // namespace tallyrun
