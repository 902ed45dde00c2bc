// The user's host log setting shared by the runners of this computer, kept as a record in the registry
// store: the saved setting and the live runners using it, changed only under a lock of the store's folder.
#include "migrate/tallyrun/tr_runlog_setting.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"

namespace tallyrun {
namespace {

constexpr char kRunners[] = "Runners";

/// Holds an exclusive lock on a file in the registry store's folder for its lifetime.
class StoreLock {
  public:
    explicit StoreLock(const std::string& folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        fd_ = ::open((folder + "/.tallyrun-hostlog.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

/// The record's key of one host profile: the profile's key with its separators made '|'.
std::string recordKey(const std::string& profileKey) {
    std::string name = profileKey;
    std::replace(name.begin(), name.end(), '\\', '|');
    return std::string(kHostLogRecordKey) + "\\" + name;
}

/// The two values of the host's log setting: key below the profile and value name.
struct SettingValue {
    const char* subKey;
    const char* name;
};
constexpr SettingValue kSettingValues[] = {{hostapi::kEditorConfiguration, hostapi::kLogFilePath},
                                           {hostapi::kGeneral, hostapi::kLogFileOpen}};

std::string settingKey(const std::string& profileKey, const SettingValue& v) {
    return profileKey + "\\" + v.subKey;
}

std::vector<std::string> liveRunners(const platform::Registry& reg, const std::string& record) {
    std::vector<std::string> live;
    for (const std::string& id : platform::split(reg.getString(record, kRunners), ';'))
        if (!id.empty() && trRunnerAlive(id) && std::find(live.begin(), live.end(), id) == live.end())
            live.push_back(id);
    return live;
}

/// Writes the saved setting back to the profile exactly and deletes the record.
bool restoreAndDrop(platform::Registry& reg, const std::string& profileKey, const std::string& record) {
    bool ok = true;
    for (const SettingValue& v : kSettingValues) {
        const auto saved = reg.getValue(record, v.name);
        if (saved)
            ok = reg.setValue(settingKey(profileKey, v), v.name, *saved) && ok;
        else if (reg.getValue(settingKey(profileKey, v), v.name))
            ok = reg.deleteValue(settingKey(profileKey, v), v.name) && ok;
    }
    // The record goes only once the setting is back, so that a failure leaves it for the next runner.
    return ok && reg.deleteKey(record);
}

/// Drops this runner (when given) and the runners that have ended from a record; the last one out puts the
/// setting back. False when the store cannot be written.
bool release(platform::Registry& reg, const std::string& profileKey, const std::string& self) {
    const std::string record = recordKey(profileKey);
    if (!reg.keyExists(record)) return true;
    std::vector<std::string> live = liveRunners(reg, record);
    live.erase(std::remove(live.begin(), live.end(), self), live.end());
    if (live.empty()) return restoreAndDrop(reg, profileKey, record);
    return reg.setValue(record, kRunners, platform::RegValue::str(platform::join(live, ";")));
}

}  // namespace

std::string trRunnerId(platform::ProcessId pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (pid <= 0 || !std::getline(stat, text)) return {};
    // The process name in parentheses may hold blanks: the fields after it are counted from its end.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(text.substr(close + 1));
    std::string field, state;
    fields >> state;
    if (state == "Z" || state == "X") return {};    // ended, not yet reaped
    for (int i = 4; i <= 22; ++i) fields >> field;  // field 22: the start time
    return fields ? std::to_string(pid) + ":" + field : std::string();
}

bool trRunnerAlive(const std::string& runnerId) {
    const std::size_t colon = runnerId.find(':');
    if (colon == std::string::npos) return false;
    const platform::ProcessId pid = std::atoi(runnerId.substr(0, colon).c_str());
    return pid > 0 && trRunnerId(pid) == runnerId;
}

bool trHostLogSwitch(const std::string& profileKey, const std::string& folder) {
    platform::Registry reg = platform::Registry::user();
    StoreLock lock(reg.folder());
    const std::string self = trRunnerId(platform::currentProcessId());
    if (!lock.held() || self.empty()) return false;
    const std::string record = recordKey(profileKey);
    // A record left by runners that all died still holds the user's setting: it is kept, not the
    // temporary folder that is in force now.
    if (!reg.keyExists(record)) {
        if (!reg.createKey(record)) return false;
        for (const SettingValue& v : kSettingValues)
            if (const auto value = reg.getValue(settingKey(profileKey, v), v.name))
                if (!reg.setValue(record, v.name, *value)) return false;
    }
    std::vector<std::string> live = liveRunners(reg, record);
    if (std::find(live.begin(), live.end(), self) == live.end()) live.push_back(self);
    return reg.setValue(record, kRunners, platform::RegValue::str(platform::join(live, ";"))) &&
           reg.setValue(settingKey(profileKey, kSettingValues[0]), hostapi::kLogFilePath,
                        platform::RegValue::str(folder)) &&
           reg.setValue(settingKey(profileKey, kSettingValues[1]), hostapi::kLogFileOpen,
                        platform::RegValue::dword(1));
}

bool trHostLogRelease(const std::string& profileKey) {
    platform::Registry reg = platform::Registry::user();
    StoreLock lock(reg.folder());
    return lock.held() && release(reg, profileKey, trRunnerId(platform::currentProcessId()));
}

void trHostLogReleaseDead() {
    platform::Registry reg = platform::Registry::user();
    StoreLock lock(reg.folder());
    if (!lock.held()) return;
    for (const std::string& name : reg.subKeys(kHostLogRecordKey)) {
        std::string profileKey = name;
        std::replace(profileKey.begin(), profileKey.end(), '|', '\\');
        release(reg, profileKey, {});
    }
}

}  // namespace tallyrun
