// Look-ups of the installed host in its registry tree.
#include "migrate/tallyrun/tr_host_lookup.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/tr_registry.h"

namespace tallyrun {
namespace {

// Joins registry key paths with a backslash: key("Root", "R16.0") gives "Root\R16.0".
std::string key(const std::string& root, const std::string& sub) {
    return root + "\\" + sub;
}

/// True when `text` is a number below 15 ("14.0", "9").
bool releaseBelow15(const std::string& text) {
    // from_chars must use up the whole text: "14.0" gives 14 and true, "16.1" is false, "14a"
    // stops early (p != end) and is false, and empty text is false.
    double n = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, n);
    return !text.empty() && ec == std::errc() && p == end && n < 15;
}

}  // namespace

std::string VexaCurrentRelease() {
    const std::string release = qzt_RegistryRead(hostapi::kUserRootKey, hostapi::kCurVer, "");
    // The first character of the release name is skipped before the number is read: "R14.0" is
    // tested as "14.0". Size above one keeps that remainder non-empty.
    if (release.size() > 1 && releaseBelow15(release.substr(1))) {
        const std::string r16 =
            qzt_RegistryRead(key(hostapi::kUserRootKey, hostapi::kRelease16), hostapi::kCurVer, "");
        // The constant release name is returned, not the value read; r16 only has to be non-empty.
        if (!r16.empty()) return hostapi::kRelease16;
    }
    return release;
}

std::string VexaCurrentProduct() {
    const std::string release = VexaCurrentRelease();
    if (release.empty()) return {};
    return qzt_RegistryRead(key(hostapi::kUserRootKey, release), hostapi::kCurVer, "");
}

std::string VexaExecutable() {
    const std::string release = VexaCurrentRelease();
    // Each look-up reads the registry anew, so the current release is read more than once here;
    // the results can disagree if the tree changes in between.
    const std::string product = VexaCurrentProduct();
    if (release.empty() || product.empty()) return {};
    const std::string location =
        qzt_RegistryRead(key(hostapi::kMachineRootKey, release + "\\" + product), hostapi::kVexaLocation, "");
    if (location.empty()) return {};
    return trWithSlash(location) + hostapi::kExecutableName;
}

std::string VexaKitbagFolder() {
    const std::string exe = VexaExecutable();
    if (exe.empty()) return {};
    // Empty unless the folder exists at the time of the call.
    const std::string folder = platform::folderOf(exe) + "Kitbag/";
    return platform::folderExists(folder) ? folder : std::string();
}

std::string VexaCurrentProfile() {
    const std::string release = VexaCurrentRelease();
    const std::string product = VexaCurrentProduct();
    if (release.empty() || product.empty()) return {};
    // An empty value name reads the key's default value.
    return qzt_RegistryRead(key(hostapi::kUserRootKey, release + "\\" + product + "\\" + hostapi::kProfiles),
                            "", "");
}

std::string VexaProfileKey() {
    const std::string release = VexaCurrentRelease();
    const std::string product = VexaCurrentProduct();
    const std::string profile = VexaCurrentProfile();
    if (release.empty() || product.empty() || profile.empty()) return {};
    return key(hostapi::kUserRootKey, release + "\\" + product + "\\" + hostapi::kProfiles + "\\" + profile);
}

std::string VexaTempFolder() {
    const std::string profileKey = VexaProfileKey();
    std::string folder;
    if (!profileKey.empty())
        folder =
            qzt_RegistryRead(profileKey + "\\" + hostapi::kGeneralConfiguration, hostapi::kTempDirectory, "");
    // The system temporary folder serves both when no profile key exists and when the profile
    // leaves TempDirectory empty.
    if (folder.empty()) folder = platform::tempFolder();
    return trWithSlash(folder);
}

namespace {

/// The host's temporary folder as the file system names it, for comparing with the folders of open files.
std::filesystem::path canonicalTempFolder() {
    std::error_code ec;
    // VexaTempFolder ends in '/', so parent_path drops only that slash: "/x/tmp/" becomes
    // "/x/tmp". weakly_canonical then resolves links so it compares equal to canonical parents of
    // open files; an error gives an empty path.
    return std::filesystem::weakly_canonical(std::filesystem::path(VexaTempFolder()).parent_path(), ec);
}

/// Whether `path` names a host temporary file: "*.VX$" (any case) right in `folder` (canonicalTempFolder).
bool isHostTempFile(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Dropping the first character of the pattern leaves the suffix the file name must end with.
    const std::string pattern = std::string(hostapi::kTempFilePattern).substr(1);  // ".VX$"
    if (!platform::iendsWith(path.filename().string(), pattern)) return false;
    std::error_code ec;
    // Only the direct parent is compared, so files in subfolders of the temporary folder do not
    // count.
    return std::filesystem::weakly_canonical(path.parent_path(), ec) == folder;
}

}  // namespace

std::vector<std::string> VexaOpenTempFiles(int pid) {
    std::vector<std::string> files;
    // Zero and negative ids name no process and yield nothing.
    if (pid <= 0) return files;
    const auto folder = canonicalTempFolder();
    std::error_code ec;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    // Each entry of /proc/<pid>/fd is a link to one open descriptor; an iteration error, such as
    // the process having ended or the folder being unreadable, ends the loop with what was found
    // so far.
    for (std::filesystem::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(it->path(), linkError);
        // Pipes and sockets read back as non-absolute names and are skipped; a file open on
        // several descriptors is listed once.
        if (!linkError && target.is_absolute() && isHostTempFile(target, folder) &&
            std::find(files.begin(), files.end(), target.string()) == files.end())
            files.push_back(target.string());
    }
    return files;
}

int VexaTempCleanup(const std::vector<std::string>& files) {
    if (files.empty()) return 0;
    const auto folder = canonicalTempFolder();
    int deleted = 0;
    for (const std::string& file : files) {
        std::error_code ec;
        // Each path is checked again against the temporary folder, so nothing outside it is
        // removed; remove returns false for a file already gone, which is not counted.
        if (isHostTempFile(file, folder) && std::filesystem::is_regular_file(file, ec) &&
            std::filesystem::remove(file, ec))
            ++deleted;
    }
    return deleted;
}

}  // namespace tallyrun
