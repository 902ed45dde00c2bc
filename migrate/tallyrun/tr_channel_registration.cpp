// The event channel component's registration, checked and mended before a run starts its first host.
#include "migrate/tallyrun/tr_channel_registration.h"

#include <filesystem>

#include "migrate/platform/com_registration.h"
#include "migrate/platform/process.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"
#include "migrate/tallyrun/tr_messages.h"

namespace tallyrun {
namespace {

/// Whether the class is registered with a library file that is there.
bool registeredWithLibrary() {
    // The calls go in order and stop at the first failure. The prog id must resolve to a class id,
    // that id must have an in-process server path, and the path must be a regular file. The
    // error_code keeps is_regular_file from throwing.
    platform::CLSID clsid{};
    std::string library;
    std::error_code ec;
    return platform::succeeded(platform::clsidFromProgId(trcatch::kTrCatchProgId, &clsid)) &&
           platform::succeeded(platform::inprocServerPath(clsid, &library)) &&
           std::filesystem::is_regular_file(library, ec);
}

}  // namespace

std::string trChannelLibraryBesideRunner() {
    const std::string folder = platform::programFolder();
    // With an unknown folder the result is empty and not the bare file name, so
    // trEnsureChannelRegistered reports the library as not there.
    return folder.empty() ? std::string() : folder + kChannelLibraryName;
}

bool trEnsureChannelRegistered(std::string* error, const std::string& libraryIn) {
    // A registration whose library file exists is left alone and is not registered again.
    if (registeredWithLibrary()) return true;
    const std::string library = libraryIn.empty() ? trChannelLibraryBesideRunner() : libraryIn;
    std::string why;
    std::error_code ec;
    if (library.empty() || !std::filesystem::is_regular_file(library, ec)) {
        why = "the library is not there";
    } else {
        const platform::HRESULT hr = platform::registerServer(library, false);
        // The error text is taken straight after registering, so it belongs to this attempt.
        const std::string text = platform::takeErrorText();
        // A successful register call is not enough: the check is run again, and it fails if the
        // class still has no existing library.
        if (platform::succeeded(hr) && registeredWithLibrary()) return true;
        why = platform::hresultText(hr) + (text.empty() ? "" : " " + text);
    }
    if (error) *error = trMsgText(kMsgChannelNotRegistered, {trcatch::kTrCatchProgId, library, why});
    return false;
}

}  // namespace tallyrun
