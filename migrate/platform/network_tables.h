// The network tables: network file-system mounts of this computer (its "mapped drives") and the folders
// it shares, each as a local root and the network root it stands for.
//
// Mapped drives come from the mount table, /proc/self/mountinfo, or from the file named in MIGRATE_MOUNTS
// (in the same format, or one mount per line as in /proc/mounts: "SOURCE MOUNTPOINT FSTYPE ..."). A cifs
// mount of //srv/proj on /mnt/p is {"/mnt/p/", "//srv/proj/"}; an nfs mount of srv:/export is connected to
// "//srv/export/". Other file systems are left out.
//
// Shares come from the Samba configuration, /etc/samba/smb.conf, or from the file named in MIGRATE_SHARES
// (same format): every section with a "path =" except [global], [homes], [printers] and printable
// sections; the share named by the section, on this computer ("netbios name" of [global], else the
// computer name): [proj] with path = /srv/proj is {"/srv/proj/", "//HOST/proj/"}.
//
// Roots always end in '/'; the tables keep the order of their files and the case of their names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct NetworkRoot {
    std::string local;    // "/mnt/p/"
    std::string network;  // "//srv/proj/"
    bool operator==(const NetworkRoot&) const = default;
};

/// The network mounts, read now. A table file that cannot be read gives an empty table and `error`.
std::vector<NetworkRoot> mappedDrives(std::string* error = nullptr);
/// The shares of this computer, read now. A missing Samba configuration is an empty table, not an error;
/// a file named in MIGRATE_SHARES that cannot be read gives an empty table and `error`.
std::vector<NetworkRoot> localShares(std::string* error = nullptr);

/// The network mounts listed in mount-table text (mountinfo or /proc/mounts lines).
std::vector<NetworkRoot> parseMountTable(std::string_view text);
/// The disk shares of a Samba configuration, served under `computer` unless it names its own netbios name.
std::vector<NetworkRoot> parseSambaShares(std::string_view text, const std::string& computer);

}  // namespace platform
