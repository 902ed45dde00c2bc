// Demand-load registration in the registry store, under the host's product key.
#include "migrate/hostapi/host_registry.h"
#include "migrate/hostapi/standin/host_profile.h"
#include "migrate/hostapi/vexa_app_info.h"
#include "migrate/platform/registry.h"

namespace {

// The product name is read from the user root's release key, falling back to kInstalledProduct
// when empty, and the key is then built under the machine or user root.
std::string productKey(const platform::Registry& reg, bool machine) {
    // The current product is always looked up under the user root, even for a machine key.
    std::string release = std::string(hostapi::kUserRootKey) + "\\" + hostapi::kRelease16;
    std::string product = reg.getString(release, hostapi::kCurVer);
    if (product.empty()) product = vexa::kInstalledProduct;  // when the registry names none
    std::string root = machine ? hostapi::kMachineRootKey : hostapi::kUserRootKey;
    return root + "\\" + hostapi::kRelease16 + "\\" + product;
}

}  // namespace

std::string VexaAppInfo::applicationKey(const std::string& appName, bool machine) {
    // The user registry object is used for both roots; the root is chosen by the path string
    // productKey builds.
    std::string key = productKey(platform::Registry::user(), machine) + "\\Applications";
    // An empty name gives the Applications key itself.
    return appName.empty() ? key : key + "\\" + appName;
}

VexaAppInfo::Status VexaAppInfo::readFromRegistry() {
    if (appName_.empty()) return eBadName;
    platform::Registry reg = platform::Registry::user();
    // The user root is tried before the machine root, and the first one whose key exists is read.
    for (bool machine : {false, true}) {
        std::string key = applicationKey(appName_, machine);
        if (!reg.keyExists(key)) continue;
        moduleName_ = reg.getString(key, "Module");
        description_ = reg.getString(key, "Description");
        auto reasons = reg.getValue(key, "LoadReasons");
        // LoadReasons counts only when stored as a DWORD; any other type or a missing value gives
        // 0.
        loadReasons_ =
            reasons && reasons->type == platform::RegType::DWord ? static_cast<int>(reasons->number) : 0;
        return eOk;
    }
    return eKeyNotFound;
}

VexaAppInfo::Status VexaAppInfo::writeToRegistry(bool machineWide, bool withCommands) {
    if (appName_.empty()) return eBadName;
    platform::Registry reg = platform::Registry::user();
    std::string key = applicationKey(appName_, machineWide);
    // && stops at the first failed write, leaving values already written in place.
    bool ok =
        reg.setValue(key, "Module", platform::RegValue::str(moduleName_)) &&
        reg.setValue(key, "Description", platform::RegValue::str(description_)) &&
        reg.setValue(key, "LoadReasons", platform::RegValue::dword(static_cast<std::uint32_t>(loadReasons_)));
    // The Commands subkey is made only when asked for and when all three values were written.
    if (ok && withCommands) ok = reg.createKey(key + "\\Commands");
    return ok ? eOk : eWriteFailed;
}

VexaAppInfo::Status VexaAppInfo::writeCommandNameToRegistry(const char* globalName, const char* localName) {
    if (appName_.empty() || !globalName || !*globalName) return eBadName;
    platform::Registry reg = platform::Registry::user();
    // Command names always go under the user root, whichever root writeToRegistry used.
    std::string key = applicationKey(appName_, false) + "\\Commands";
    return reg.setValue(key, globalName, platform::RegValue::str(localName ? localName : globalName))
               ? eOk
               : eWriteFailed;
}

VexaAppInfo::Status VexaAppInfo::delFromRegistry() {
    if (appName_.empty()) return eBadName;
    // Only the user root's key is deleted, and any failure is reported as eKeyNotFound.
    return platform::Registry::user().deleteKey(applicationKey(appName_, false)) ? eOk : eKeyNotFound;
}
