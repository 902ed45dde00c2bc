// File names as the runner handles them.
#include "migrate/tallyrun/tr_paths.h"

#include <unistd.h>

#include <vector>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/qzt_net.h"

namespace tallyrun {
namespace {

// The working folder, up to 4095 characters, and "/" when getcwd fails.
std::string currentFolder() {
    std::vector<char> buf(4096);
    if (!::getcwd(buf.data(), buf.size())) return "/";
    return buf.data();
}

}  // namespace

std::string trFullPath(const std::string& path) {
    if (path.empty()) return path;
    // The network form is judged on the text as given, so a relative name never counts as network.
    const bool network = path.starts_with("//");
    const std::string absolute = path.front() == '/' ? path : currentFolder() + "/" + path;
    std::vector<std::string> parts;
    for (const std::string& part : platform::split(absolute, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A network name keeps its server and share.
            if (!parts.empty() && !(network && parts.size() <= 2)) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = (network ? "//" : "/") + platform::join(parts, "/");
    // A trailing '/' of the input is put back after the join dropped it; for "/" the output
    // already ends in '/'.
    if (path.back() == '/' && out.back() != '/') out += '/';
    return out;
}

std::string trExtensionOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot in a folder name does not count: "/a.b/c" gives "", while "/a/x.dwg" gives ".dwg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot);
}

std::string trWithExtension(const std::string& name, const std::string& extension) {
    // The extension is compared without regard to case: "plan.SCP" with ".scp" is returned
    // unchanged, and "plan.bak" becomes "plan.bak.scp".
    if (platform::iequals(trExtensionOf(name), extension)) return name;
    return name + extension;
}

bool trIsValidFilePath(const std::string& path) {
    if (path.empty() || path.size() > 4095 || path.back() == '/') return false;
    if (path.find('\0') != std::string::npos) return false;
    // When there is no '/', rfind's npos plus one wraps to 0, so the whole name is checked.
    const std::string last = path.substr(path.rfind('/') + 1);
    if (last == "." || last == "..") return false;
    for (const std::string& part : platform::split(path, '/'))
        if (part.size() > 255) return false;
    return true;
}

std::string trWithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string trFileFind(const std::string& name) {
    // The name is trimmed before both checks. The full path is tried first, and then its local
    // form from qztNet::toLocal, but only when that differs.
    if (!trIsValidFilePath(platform::trim(name))) return {};
    const std::string full = trFullPath(platform::trim(name));
    if (platform::fileExists(full)) return full;
    const std::string local = qztNet::toLocal(full);
    if (local != full && platform::fileExists(local)) return local;
    return {};
}

}  // namespace tallyrun
