// The network tables from the mount table and the Samba configuration.
#include "migrate/platform/network_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/platform/whole_file.h"

namespace platform {
namespace {

std::string withSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

/// Undoes the octal escapes of the mount table ("\040" is a blank).
std::string unescapeMountField(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out;
    for (auto& f : split(line, ' ')) {
        if (!f.empty()) out.push_back(std::move(f));
    }
    return out;
}

/// The network root of a mount's source, or empty for a file system that is not a network one.
std::string networkRootOf(const std::string& fsType, const std::string& source) {
    const std::string type = toLower(fsType);
    if (type == "cifs" || type == "smb3" || type == "smbfs") {
        return source.size() > 2 && source.starts_with("//") ? withSlash(source) : std::string();
    }
    if (type == "nfs" || type == "nfs4") {
        // "server:/export", where the server may be a bracketed IPv6 address.
        const auto colon = source.find(":/", source.starts_with("[") ? source.find(']') : 0);
        if (colon == std::string::npos || colon == 0) return {};
        std::string server = source.substr(0, colon);
        if (server.size() > 2 && server.front() == '[' && server.back() == ']')
            server = server.substr(1, server.size() - 2);
        return withSlash("//" + server + source.substr(colon + 1));
    }
    return {};
}

}  // namespace

std::vector<NetworkRoot> parseMountTable(std::string_view text) {
    std::vector<NetworkRoot> table;
    for (const auto& line : splitLines(text)) {
        const auto f = fields(line);
        std::string source, mountPoint, fsType, root = "/";
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (dash != f.end() && dash - f.begin() >= 6 && f.end() - dash >= 3) {
            // mountinfo: ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS
            root = unescapeMountField(f[3]);
            mountPoint = unescapeMountField(f[4]);
            fsType = dash[1];
            source = unescapeMountField(dash[2]);
        } else if (f.size() >= 3 && !f[0].starts_with("#")) {
            // /proc/mounts: SOURCE MOUNTPOINT FSTYPE OPTIONS ...
            source = unescapeMountField(f[0]);
            mountPoint = unescapeMountField(f[1]);
            fsType = f[2];
        } else {
            continue;
        }
        std::string network = networkRootOf(fsType, source);
        if (network.empty() || !mountPoint.starts_with("/")) continue;
        // A mount of a sub folder of the share (a bind mount) stands for that sub folder.
        if (root != "/" && root.starts_with("/")) network = withSlash(network + root.substr(1));
        table.push_back({withSlash(mountPoint), network});
    }
    return table;
}

std::vector<NetworkRoot> parseSambaShares(std::string_view text, const std::string& computer) {
    struct Section {
        std::string name, path;
        bool printable = false;
    };
    std::vector<Section> sections;
    std::string server = computer;
    std::string pending;  // a line continued with a trailing backslash
    for (const auto& raw : splitLines(text)) {
        std::string line = trim(pending + raw);
        pending.clear();
        if (!line.empty() && line.back() == '\\') {
            pending = line.substr(0, line.size() - 1);
            continue;
        }
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close != std::string::npos) sections.push_back({trim(line.substr(1, close - 1)), {}, false});
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || sections.empty()) continue;
        const std::string key = toLower(trim(line.substr(0, eq)));
        const std::string value = trim(line.substr(eq + 1));
        Section& s = sections.back();
        const bool yes = iequals(value, "yes") || iequals(value, "true") || value == "1";
        if (key == "path" || key == "directory")
            s.path = value;
        else if (key == "printable" || key == "print ok")
            s.printable = yes;
        else if (key == "netbios name" && iequals(s.name, "global") && !value.empty())
            server = value;
    }
    std::vector<NetworkRoot> table;
    for (const auto& s : sections) {
        if (iequals(s.name, "global") || iequals(s.name, "homes") || iequals(s.name, "printers")) continue;
        // Paths with substitutions (%U, %H ...) name no one folder.
        if (s.printable || s.name.empty() || !s.path.starts_with("/") ||
            s.path.find('%') != std::string::npos)
            continue;
        table.push_back({withSlash(s.path), "//" + server + "/" + s.name + "/"});
    }
    return table;
}

namespace {

/// Reads the table file named in `variable`, else `fallback`. False with `error` when it cannot be read
/// (a missing fallback is an empty text when `missingIsEmpty`).
bool readTableFile(const char* variable, const std::string& fallback, bool missingIsEmpty, std::string* text,
                   std::string* error) {
    const char* named = std::getenv(variable);
    const bool fromEnvironment = named && *named;
    const std::string path = fromEnvironment ? named : fallback;
    const int err = readWholeFile(path, text);
    if (err == 0) return true;
    text->clear();
    if (err == ENOENT && missingIsEmpty && !fromEnvironment) return true;
    if (error) {
        *error = "cannot read " + path +
                 (fromEnvironment ? std::string(" (named in ") + variable + ")" : "") + ": " +
                 std::strerror(err);
    }
    return false;
}

}  // namespace

std::vector<NetworkRoot> mappedDrives(std::string* error) {
    std::string text;
    if (!readTableFile("MIGRATE_MOUNTS", "/proc/self/mountinfo", false, &text, error)) return {};
    return parseMountTable(text);
}

std::vector<NetworkRoot> localShares(std::string* error) {
    std::string text;
    if (!readTableFile("MIGRATE_SHARES", "/etc/samba/smb.conf", true, &text, error)) return {};
    return parseSambaShares(text, computerName());
}

}  // namespace platform
