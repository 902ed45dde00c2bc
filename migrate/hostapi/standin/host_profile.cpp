// The stand-in host's registry tree: reading its profile at start, and installing it.
#include "migrate/hostapi/standin/host_profile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/hostapi/host_registry.h"
#include "migrate/hostapi/standin/host.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"

namespace vexa {

namespace fs = std::filesystem;

namespace {

// Joins a registry key and a sub key with a backslash, for example "Root" and "R16.0" give
// "Root\R16.0".
std::string sub(const std::string& key, const std::string& name) {
    return key + "\\" + name;
}

// The empty check keeps an unset folder as "" instead of turning it into "/"; "logs" becomes
// "logs/", and "logs/" is left as it is.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

/// The user's product key: root, current release, its current product.
std::string productKey(const platform::Registry& reg) {
    // The root's CurVer names the release, and the release key's CurVer names the product. An
    // empty value at either step returns an empty key, which readHostProfile reads as "not
    // installed".
    const std::string release = reg.getString(hostapi::kUserRootKey, hostapi::kCurVer);
    if (release.empty()) return {};
    const std::string product = reg.getString(sub(hostapi::kUserRootKey, release), hostapi::kCurVer);
    if (product.empty()) return {};
    return sub(sub(hostapi::kUserRootKey, release), product);
}

/// Puts the sample menu file of `release` into `support` (unless one is there) and names it in the
/// profile `profile` of the user's store.
bool installMenuFile(platform::Registry& reg, const fs::path& self, const std::string& release,
                     const fs::path& support, const std::string& profile, std::string* error) {
    // One error code serves the directory, existence and copy steps and is checked once, after the
    // copy.
    std::error_code ec;
    const fs::path menu = support / "vexa.mnu";
    fs::create_directories(support, ec);
    // The menu is copied only when none is in the support folder, so an existing menu is kept. The
    // source is <program folder>/menus/<release>/vexa.mnu.
    if (!fs::exists(menu, ec)) fs::copy_file(self.parent_path() / "menus" / release / "vexa.mnu", menu, ec);
    if (ec) {
        *error = "cannot install the menu file " + menu.string() + ": " + ec.message();
        return false;
    }
    // MenuFile holds the path without its ".mnu" extension: support "/x/Support" gives
    // "/x/Support/vexa".
    const std::string stem = (support / "vexa").string();
    if (!reg.setValue(sub(profile, hostapi::kGeneralConfiguration), "MenuFile",
                      platform::RegValue::str(stem))) {
        *error = "cannot write the registry store in " + reg.folder();
        return false;
    }
    return true;
}

/// The earlier release: its release key on the local machine, its profile under the current user.
bool installEarlierRelease(platform::Registry& reg, const fs::path& self, const fs::path& folder,
                           std::string* error) {
    // The machine-root key goes into the same user store `reg` as the profile keys, as installHost
    // does for VexaLocation.
    const std::string machineRoot = hostapi::kMachineRootKey;
    const std::string release = sub(machineRoot, kEarlierRelease);
    const std::string profiles =
        sub(sub(sub(hostapi::kUserRootKey, kEarlierRelease), kEarlierProduct), hostapi::kProfiles);
    const fs::path dir = folder / kEarlierRelease;
    // The chain stops at the first failed write. VexaLocation ends with a slash, for example
    // "/x/R15.0/".
    if (!reg.setValue(release, hostapi::kCurVer, platform::RegValue::str(kEarlierProduct)) ||
        !reg.setValue(sub(release, kEarlierProduct), hostapi::kVexaLocation,
                      platform::RegValue::str(withSlash(dir.string()))) ||
        !reg.setValue(profiles, "", platform::RegValue::str(kInstalledProfile))) {
        *error = "cannot write the registry store in " + reg.folder();
        return false;
    }
    // The earlier release gets its own support folder <folder>/R15.0/Support and its profile key
    // profiles\Default.
    return installMenuFile(reg, self, kEarlierRelease, dir / "Support", sub(profiles, kInstalledProfile),
                           error);
}

}  // namespace

HostProfile readHostProfile() {
    // Each missing step returns `p` with all fields empty. An uninstalled host therefore gets no
    // support folders and logging off.
    const platform::Registry reg = platform::Registry::user();
    HostProfile p;
    const std::string product = productKey(reg);
    if (product.empty()) return p;
    const std::string profiles = sub(product, hostapi::kProfiles);
    // The default (unnamed) value of the Profiles key names the current profile, which installHost
    // writes as "Default".
    const std::string current = reg.getString(profiles, "");
    if (current.empty()) return p;
    p.key = sub(profiles, current);
    const std::string general = sub(p.key, hostapi::kGeneralConfiguration);
    p.tempFolder = reg.getString(general, hostapi::kTempDirectory);
    p.logFolder = reg.getString(sub(p.key, hostapi::kEditorConfiguration), hostapi::kLogFilePath);
    // Only the exact text "1" turns logging on; an empty or any other value leaves it off.
    p.logOn = reg.getString(sub(p.key, hostapi::kGeneral), hostapi::kLogFileOpen) == "1";
    // SupportPath is split on ';', each entry is trimmed and blank entries are dropped: " a; ;b "
    // gives "a" and "b".
    for (const std::string& folder : platform::split(reg.getString(general, kSupportPath), ';'))
        if (!platform::trim(folder).empty()) p.supportFolders.push_back(platform::trim(folder));
    return p;
}

// Support folders are added in profile order, before any logging is set up.
void applyHostProfile(Host& host, const HostProfile& profile, const std::string& drawingPath) {
    for (const std::string& folder : profile.supportFolders) host.addSupportFolder(folder);
    std::string logPath;
    // Logging needs both the switch and a folder. A failure to create the folder is ignored here;
    // whether the log file opens decides the outcome.
    if (profile.logOn && !profile.logFolder.empty()) {
        std::error_code ec;
        fs::create_directories(profile.logFolder, ec);
        // The log file is named after the drawing and this process: "/d/plan.dwg" in process 4242
        // gives "plan_4242.log"; an unnamed drawing uses "Drawing1".
        const std::string stem = drawingPath.empty() ? "Drawing1" : fs::path(drawingPath).stem().string();
        logPath = withSlash(profile.logFolder) + stem + "_" + std::to_string(::getpid()) + ".log";
        // The stream is held by a shared_ptr that the output lambda captures, so it stays open as
        // long as the host keeps that output. It is opened in append mode so earlier runs are
        // kept.
        auto log = std::make_shared<std::ofstream>(logPath, std::ios::app | std::ios::binary);
        if (*log) {
            // This replaces the host's output. Each piece goes to stdout and then to the log, and
            // both are flushed at once so nothing printed is lost if the process dies.
            host.setOutput([log](const std::string& text) {
                std::fwrite(text.data(), 1, text.size(), stdout);
                std::fflush(stdout);
                *log << text;
                log->flush();
            });
        } else {
            // When the file does not open, the path is cleared. LOGFILEMODE then reads 0,
            // LOGFILENAME reads "", and the host's output is left unchanged.
            logPath.clear();
        }
    }
    // Both variables capture their values when this runs and are given no setter.
    host.addVariable("LOGFILEMODE",
                     {[on = !logPath.empty()] { return SysValue(std::int32_t(on ? 1 : 0)); }, nullptr});
    host.addVariable("LOGFILENAME", {[logPath] { return SysValue(logPath); }, nullptr});
}

std::string defaultInstallFolder() {
    // XDG_DATA_HOME is used only when it is set and not empty. Without HOME the folder falls back
    // to /tmp.
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) return withSlash(d) + "korvel/vexa";
    const char* home = std::getenv("HOME");
    return withSlash(home ? home : "/tmp") + ".local/share/korvel/vexa";
}

bool installHost(const std::string& folderIn, std::string* error) {
    std::error_code ec;
    // The folder is made absolute so the symlink target and the registry paths do not depend on
    // the working directory.
    const fs::path folder = fs::absolute(folderIn, ec);
    // /proc/self/exe gives this program's own path. The symlink points to it, and the support
    // script and menus are looked up beside it.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path script = self.parent_path() / "tallyrun.lsp";
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    // This check comes first so that nothing is created when the support script is missing.
    if (!fs::is_regular_file(script, ec)) return fail("cannot find the support script " + script.string());
    for (const char* sub : {"Support", "Temp", "Logs"}) {
        fs::create_directories(folder / sub, ec);
        if (ec) return fail("cannot create " + (folder / sub).string() + ": " + ec.message());
    }
    const fs::path exe = folder / hostapi::kExecutableName;
    // Any old link or file is removed first because create_symlink fails when the target exists.
    // Only the error from create_symlink is checked.
    fs::remove(exe, ec);
    fs::create_symlink(self, exe, ec);
    if (ec) return fail("cannot create " + exe.string() + ": " + ec.message());
    // The script is overwritten so that reinstalling refreshes it.
    fs::copy_file(script, folder / "Support" / "tallyrun.lsp", fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy the support script: " + ec.message());

    platform::Registry reg = platform::Registry::user();
    using platform::RegValue;
    const std::string release = sub(hostapi::kUserRootKey, kInstalledRelease);
    const std::string profiles = sub(sub(release, kInstalledProduct), hostapi::kProfiles);
    const std::string profile = sub(profiles, kInstalledProfile);
    const std::string dir = withSlash(folder.string());
    // The writes stop at the first failure. Root CurVer is set to R16.0, the release CurVer to
    // VEXA-1601, then VexaLocation, the current profile, its Temp, Support and Logs folders, and
    // LogFileOpen as the number 0.
    const bool ok = reg.setValue(hostapi::kUserRootKey, hostapi::kCurVer, RegValue::str(kInstalledRelease)) &&
                    reg.setValue(release, hostapi::kCurVer, RegValue::str(kInstalledProduct)) &&
                    reg.setValue(sub(sub(hostapi::kMachineRootKey, kInstalledRelease), kInstalledProduct),
                                 hostapi::kVexaLocation, RegValue::str(dir)) &&
                    reg.setValue(profiles, "", RegValue::str(kInstalledProfile)) &&
                    reg.setValue(sub(profile, hostapi::kGeneralConfiguration), hostapi::kTempDirectory,
                                 RegValue::str(dir + "Temp/")) &&
                    reg.setValue(sub(profile, hostapi::kGeneralConfiguration), kSupportPath,
                                 RegValue::str(dir + "Support/")) &&
                    reg.setValue(sub(profile, hostapi::kEditorConfiguration), hostapi::kLogFilePath,
                                 RegValue::str(dir + "Logs/")) &&
                    reg.setValue(sub(profile, hostapi::kGeneral), hostapi::kLogFileOpen, RegValue::dword(0));
    if (!ok) return fail("cannot write the registry store in " + reg.folder());
    // The earlier release is installed only when the current release's menu succeeded, and both
    // report through the same message.
    std::string menuError;
    if (!installMenuFile(reg, self, kInstalledRelease, folder / "Support", profile, &menuError) ||
        !installEarlierRelease(reg, self, folder, &menuError))
        return fail(menuError);
    return true;
}

}  // namespace vexa
