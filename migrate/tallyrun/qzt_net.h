// Network names: this computer and user, its mapped network drives and shares, and the conversion of file
// names between their local form and their network form "//server/share/rest".
#pragma once

#include <string>

namespace qztNet {

/// Name of this computer; empty when unavailable.
std::string computerName();
/// Login name of the current user; empty when unavailable.
std::string userName();

/// Networking error codes and their texts.
inline constexpr int kErrorNotSupported = 50;
inline constexpr int kErrorMoreData = 234;
inline constexpr int kErrorBadDevice = 1200;
inline constexpr int kErrorConnectionUnavailable = 1201;
inline constexpr int kErrorNoNetOrBadPath = 1203;
inline constexpr int kErrorExtendedError = 1208;
inline constexpr int kErrorNoNetwork = 1222;
inline constexpr int kErrorNotConnected = 2250;
/// "Error: Not Connected" and so on for the codes above; empty for any other code.
std::string errorText(int code);

/// The network root of the mapped drive whose local root is `drive` ("/mnt/p/" or "/mnt/p"), ending in '/'.
/// Empty when it is not a network mount (error code 2250) or the mount table cannot be read (1222), with the
/// code's text in `error`.
std::string driveConnection(const std::string& drive, std::string* error = nullptr);
/// The local folder of this computer's share `shareName`, ending in '/'; empty when there is no such share.
std::string shareFolder(const std::string& shareName);

/// The network form of `name`: a name on a mapped drive gets the drive's network root in place of its local
/// root; otherwise a name in a shared folder of this computer gets the share's network name in place of the
/// longest matching local folder. Names of fewer than three characters, names already in network form and
/// names with no network form come back unchanged. `refresh` reads the tables again first.
std::string toUnc(const std::string& name, bool refresh = false);
/// The local form of a name in network form: a share of this computer gives its local folder, a mapped
/// drive's network root its local root; anything else comes back unchanged. `refresh` reads the tables again
/// first.
std::string toLocal(const std::string& name, bool refresh = false);

/// Reads the mapped drives and shares again (they are otherwise read on first use and kept).
void refreshTables();

}  // namespace qztNet
