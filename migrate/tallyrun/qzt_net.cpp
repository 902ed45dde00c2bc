// Network names: identity, mapped drives and shares from the platform's network tables, name conversions.
#include "migrate/tallyrun/qzt_net.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "migrate/platform/network_tables.h"
#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/tallyrun/tr_paths.h"

namespace qztNet {
namespace {

struct Tables {
    bool built = false;
    bool drivesReadable = true;
    std::vector<platform::NetworkRoot> drives;  // longest local root first
    std::vector<platform::NetworkRoot> shares;  // longest local folder first
};

std::mutex g_mutex;
Tables g_tables;

void sortLongestLocalFirst(std::vector<platform::NetworkRoot>& roots) {
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a.local.size() > b.local.size(); });
}

/// Reads both tables; a table that cannot be read is shown once and left empty.
void build(Tables& t) {
    std::string driveError, shareError;
    t.drives = platform::mappedDrives(&driveError);
    t.shares = platform::localShares(&shareError);
    t.drivesReadable = driveError.empty();
    sortLongestLocalFirst(t.drives);
    sortLongestLocalFirst(t.shares);
    t.built = true;
    for (const std::string& e : {driveError, shareError})
        if (!e.empty()) tallyrun::trMsgBoxText(e + "\nerror trap: ");
}

/// A copy of the tables, built on first use or when asked to refresh.
Tables tables(bool refresh) {
    std::lock_guard lock(g_mutex);
    if (refresh || !g_tables.built) build(g_tables);
    return g_tables;
}

/// True when `name` lies under `root` (which ends in '/'), or is the root without its '/'; case is ignored.
bool under(const std::string& name, const std::string& root) {
    if (platform::istartsWith(name, root)) return true;
    return name.size() + 1 == root.size() && platform::istartsWith(root, name);
}

/// `name` with its prefix `from` (matched by `under`) replaced by `to`.
std::string replaceRoot(const std::string& name, const std::string& from, const std::string& to) {
    if (name.size() < from.size()) return to.substr(0, to.size() - 1);
    return to + name.substr(from.size());
}

}  // namespace

std::string computerName() {
    return platform::computerName();
}

std::string userName() {
    return platform::loginName();
}

std::string errorText(int code) {
    switch (code) {
        case kErrorNotSupported:
            return "Error: Feature not Supported";
        case kErrorMoreData:
            return "Error: More Data";
        case kErrorBadDevice:
            return "Error: Bad Device";
        case kErrorConnectionUnavailable:
            return "Error: Connection Un-Available";
        case kErrorNoNetOrBadPath:
            return "Error: No Network Available or Bad Path";
        case kErrorExtendedError:
            return "Error: Extended Error";
        case kErrorNoNetwork:
            return "Error: No Network Available";
        case kErrorNotConnected:
            return "Error: Not Connected";
        default:
            return {};
    }
}

std::string driveConnection(const std::string& drive, std::string* error) {
    const Tables t = tables(false);
    const std::string root = tallyrun::trWithSlash(drive);
    for (const auto& d : t.drives)
        if (platform::iequals(d.local, root)) return d.network;
    if (error) *error = errorText(t.drivesReadable ? kErrorNotConnected : kErrorNoNetwork);
    return {};
}

std::string shareFolder(const std::string& shareName) {
    const Tables t = tables(false);
    for (const auto& s : t.shares) {
        // The share's name is the last element of its network root "//HOST/name/".
        const std::string network = s.network.substr(0, s.network.size() - 1);
        if (platform::iequals(network.substr(network.rfind('/') + 1), shareName)) return s.local;
    }
    return {};
}

std::string toUnc(const std::string& name, bool refresh) {
    if (name.size() < 3 || name.starts_with("//")) return name;
    const Tables t = tables(refresh);
    for (const auto& d : t.drives)
        if (under(name, d.local)) return replaceRoot(name, d.local, d.network);
    for (const auto& s : t.shares)
        if (under(name, s.local)) return replaceRoot(name, s.local, s.network);
    return name;
}

std::string toLocal(const std::string& name, bool refresh) {
    if (!name.starts_with("//")) return name;
    const Tables t = tables(refresh);
    // Shares of this computer first, then the network roots of mapped drives; the longest root wins.
    for (const auto* table : {&t.shares, &t.drives}) {
        const platform::NetworkRoot* best = nullptr;
        for (const auto& r : *table)
            if (under(name, r.network) && (!best || r.network.size() > best->network.size())) best = &r;
        if (best) return replaceRoot(name, best->network, best->local);
    }
    return name;
}

void refreshTables() {
    tables(true);
}

}  // namespace qztNet
