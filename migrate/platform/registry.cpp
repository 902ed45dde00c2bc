// The registry store: one .reg file per root in the store's folder, changed under a folder-wide lock.
#include "migrate/platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <set>

#include "migrate/platform/reg_file.h"
#include "migrate/platform/text.h"
#include "migrate/platform/whole_file.h"

namespace platform {
namespace {

// The long name is the canonical root name and names the root's file; either spelling is accepted
// on input.
constexpr std::array<std::pair<const char*, const char*>, 4> kRoots{{
    {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_CURRENT_CONFIG", "HKCC"},
}};

// One file per root, such as HKEY_CURRENT_USER.reg in the store's folder.
std::string rootFile(const std::string& folder, const std::string& root) {
    return folder + "/" + root + ".reg";
}

/// Tells standard error once per process and file that a store file is damaged, so that it is never silent
/// even for callers that only read with defaults.
void noticeDamage(const std::string& message) {
    // Function statics shared by all threads: the mutex guards the set, and the message text is
    // the key, so each distinct message is printed once per process.
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(message).second) std::cerr << "registry: " << message << '\n';
}

/// Applies one entry of a .reg file to the tree of its root.
void applyEntry(RegKeyNode& root, const std::string& subKey, const RegEntry& entry) {
    // Deleting an absent key does nothing; an empty sub key names the root, which erase refuses,
    // so the root stays.
    if (entry.deleteKey) {
        root.erase(subKey);
        return;
    }
    RegKeyNode& key = root.ensure(subKey);
    // Values apply in file order; one marked '-' is removed, and one given twice ends with its
    // last data.
    for (const auto& [name, value] : entry.values) {
        if (value)
            key.setValue(name, *value);
        else
            key.eraseValue(name);
    }
}

/// Loads the tree of `root`; a missing file is an empty tree. False with `error` for an unreadable or
/// damaged file.
bool loadRoot(const std::string& folder, const std::string& root, RegKeyNode* tree, std::string* error) {
    *tree = RegKeyNode{root, {}, {}};
    const std::string path = rootFile(folder, root);
    std::string text;
    const int err = readWholeFile(path, &text);
    // A root with no file yet reads as an empty tree, so a fresh store needs no setup.
    if (err == ENOENT) return true;
    if (err != 0) {
        *error = "cannot read " + path + ": " + std::strerror(err);
        return false;
    }
    std::vector<RegEntry> entries;
    std::string what;
    if (!parseRegText(text, &entries, &what)) {
        *error = "damaged store file " + path + ": " + what;
        noticeDamage(*error);
        return false;
    }
    // Entries apply in file order to a tree that starts empty, so a later block can add to or
    // delete what an earlier one made.
    for (const auto& entry : entries) {
        const auto split = Registry::splitKey(entry.key);
        // A root file may only hold keys of its own root; anything else counts as damage.
        if (!split || split->first != root) {
            *error = "damaged store file " + path + ": line " + std::to_string(entry.line) +
                     ": key of another root";
            noticeDamage(*error);
            return false;
        }
        applyEntry(*tree, split->second, entry);
    }
    return true;
}

// Produces what loadRoot reads back: header, blank line, then the tree, with the root block left
// out when it has no values.
std::string storeText(const RegKeyNode& tree) {
    std::string out = std::string(kRegHeader) + "\r\n\r\n";
    appendRegKey(&out, tree.name, tree, true);
    return out;
}

using RootTrees = std::vector<RegKeyNode>;

/// A locked read-modify-write of the named roots: takes the store's lock, loads the roots, lets `change`
/// edit them and, when it returns true, replaces each root's file atomically. A damaged root is never
/// written over.
bool changeRoots(const std::string& folder, const std::vector<std::string>& roots,
                 const std::function<bool(RootTrees&)>& change, std::string* error) {
    // The folder is created on the first change, not on construction.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *error = "cannot create the registry folder " + folder + ": " + ec.message();
        return false;
    }
    const std::string lockPath = folder + "/.lock";
    // Every change locks this one file, which the store never rewrites; O_CLOEXEC keeps programs
    // started later from holding the descriptor.
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        *error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    // flock waits until other holders release it; a wait interrupted by a signal is retried.
    while (::flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            *error = "cannot lock " + lockPath + ": " + std::strerror(errno);
            ::close(lockFd);
            return false;
        }
    }
    // Trees are indexed like `roots`, so the callback finds the tree of roots[i] at trees[i].
    RootTrees trees(roots.size());
    bool ok = true;
    // Loading stops at the first unreadable or damaged root, in which case `change` is not called
    // and no file is written.
    for (std::size_t i = 0; ok && i < roots.size(); ++i) ok = loadRoot(folder, roots[i], &trees[i], error);
    if (ok) ok = change(trees);
    // Writing runs only while `ok` holds, so a false from `change` writes nothing.
    for (std::size_t i = 0; ok && i < roots.size(); ++i)
        ok = replaceFileAtomically(rootFile(folder, roots[i]), storeText(trees[i]), error);
    ::close(lockFd);  // releases the lock
    return ok;
}

std::string homeFolder() {
    // HOME is used when set and non-empty, then the password database, then /tmp.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

}  // namespace

Registry::Registry(std::string folder) : folder_(std::move(folder)) {}

Registry Registry::user() {
    // MIGRATE_REGISTRY names the store folder directly; otherwise it sits under XDG_CONFIG_HOME or
    // the home folder's .config.
    if (const char* dir = std::getenv("MIGRATE_REGISTRY"); dir && *dir) return Registry(dir);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return Registry(std::string(xdg) + "/korvel/registry");
    return Registry(homeFolder() + "/.config/korvel/registry");
}

std::optional<std::pair<std::string, std::string>> Registry::splitKey(const std::string& keyPath) {
    std::string path = keyPath;
    // Forward slashes count as separators and empty components are dropped, so "hkcu//Software/"
    // gives {"HKEY_CURRENT_USER", "Software"}.
    std::replace(path.begin(), path.end(), '/', '\\');
    std::vector<std::string> parts;
    for (auto& part : split(path, '\\')) {
        if (!part.empty()) parts.push_back(std::move(part));
    }
    // An empty or separator-only path has no root.
    if (parts.empty()) return std::nullopt;
    for (const auto& [longName, shortName] : kRoots) {
        // The first component must be a root in either spelling, matched without regard to case;
        // the result carries the long name, and the sub key is empty for a bare root.
        if (iequals(parts[0], longName) || iequals(parts[0], shortName)) {
            parts.erase(parts.begin());
            return std::make_pair(std::string(longName), join(parts, "\\"));
        }
    }
    return std::nullopt;
}

std::string Registry::subKeyError(const std::string& subKey) {
    // Checks depth and each component's length against the limits but not the root, so it expects
    // the sub key part from splitKey.
    const std::vector<std::string> names = split(subKey, '\\');
    if (names.size() > kMaxKeyDepth)
        return "key is more than " + std::to_string(kMaxKeyDepth) + " levels deep";
    for (const std::string& name : names) {
        if (name.size() > kMaxKeyNameLength)
            return "key name longer than " + std::to_string(kMaxKeyNameLength) + " characters";
    }
    return {};
}

namespace {

/// The root and sub key of `key`; nullopt with `error` when its root is not one of the four.
std::optional<std::pair<std::string, std::string>> splitKnownRoot(const std::string& key,
                                                                  std::string* error) {
    // Sets `error` only on failure, leaving it as the caller cleared it otherwise.
    auto split = Registry::splitKey(key);
    if (!split) *error = "unknown root key in \"" + key + "\"";
    return split;
}

/// The root and sub key of a key that a change may create; nullopt with `error` for an unknown root or a
/// key beyond the limits.
std::optional<std::pair<std::string, std::string>> keyToCreate(const std::string& key, std::string* error) {
    // Used by the operations that may create keys; deletes and reads only need a known root.
    auto split = splitKnownRoot(key, error);
    if (!split) return std::nullopt;
    if (std::string what = Registry::subKeyError(split->second); !what.empty()) {
        *error = what;
        return std::nullopt;
    }
    return split;
}

/// Resolves `key` and loads its root for reading; nullopt (with `error`) when the root is unknown or damaged.
std::optional<std::pair<RegKeyNode, std::string>> loadForKey(const std::string& folder,
                                                             const std::string& key, std::string* error) {
    const auto split = splitKnownRoot(key, error);
    if (!split) return std::nullopt;
    // Reads take no lock, and the loaded tree is a copy private to this call.
    RegKeyNode tree;
    if (!loadRoot(folder, split->first, &tree, error)) return std::nullopt;
    return std::make_pair(std::move(tree), split->second);
}

}  // namespace

bool Registry::keyExists(const std::string& key) const {
    // Each operation clears lastError_ first; here a missing key returns false with it still
    // empty, while an unknown root or damaged file sets it.
    lastError_.clear();
    const auto loaded = loadForKey(folder_, key, &lastError_);
    // find with an empty sub key returns the root itself, so every known root exists.
    return loaded && loaded->first.find(loaded->second);
}

bool Registry::createKey(const std::string& key) {
    lastError_.clear();
    const auto split = keyToCreate(key, &lastError_);
    if (!split) return false;
    return changeRoots(
        folder_, {split->first},
        [&](RootTrees& trees) {
            // Creating a key that already exists leaves the tree as it was, though the root file
            // is still rewritten.
            trees[0].ensure(split->second);
            return true;
        },
        &lastError_);
}

bool Registry::deleteKey(const std::string& key) {
    lastError_.clear();
    const auto split = splitKnownRoot(key, &lastError_);
    if (!split) return false;
    // A bare root is refused before the lock is taken.
    if (split->second.empty()) {
        lastError_ = "a root key cannot be deleted";
        return false;
    }
    return changeRoots(
        folder_, {split->first},
        [&](RootTrees& trees) {
            // Returning false writes no file and keeps this message, since changeRoots shares
            // lastError_ as its error.
            if (trees[0].erase(split->second)) return true;
            lastError_ = "key not found: " + key;
            return false;
        },
        &lastError_);
}

// A missing key and a missing value both give nullopt with lastError_ empty; an empty name reads
// the default value.
std::optional<RegValue> Registry::getValue(const std::string& key, const std::string& name) const {
    lastError_.clear();
    const auto loaded = loadForKey(folder_, key, &lastError_);
    if (!loaded) return std::nullopt;
    const RegKeyNode* node = loaded->first.find(loaded->second);
    const RegValue* value = node ? node->value(name) : nullptr;
    if (!value) return std::nullopt;
    return *value;
}

std::string Registry::getString(const std::string& key, const std::string& name,
                                const std::string& fallback) const {
    const auto value = getValue(key, name);
    if (!value) return fallback;
    // DWORDs become decimal text, 42 as "42"; the fallback is returned only when no value could be
    // read.
    return value->type == RegType::DWord ? std::to_string(value->number) : value->text;
}

bool Registry::setValue(const std::string& key, const std::string& name, const RegValue& value) {
    lastError_.clear();
    const auto split = keyToCreate(key, &lastError_);
    if (!split) return false;
    // Works on a copy so that the caller's value is left alone.
    RegValue stored = value;
    // A string value ends at its first zero character, as the platform stores it.
    if (stored.type == RegType::String) stored.text = stored.text.substr(0, stored.text.find('\0'));
    return changeRoots(
        folder_, {split->first},
        [&](RootTrees& trees) {
            // ensure creates the key and its parents, so setting a value never needs createKey
            // first.
            trees[0].ensure(split->second).setValue(name, stored);
            return true;
        },
        &lastError_);
}

bool Registry::deleteValue(const std::string& key, const std::string& name) {
    lastError_.clear();
    const auto split = splitKnownRoot(key, &lastError_);
    if (!split) return false;
    return changeRoots(
        folder_, {split->first},
        [&](RootTrees& trees) {
            // Unlike setValue this never creates the key; a missing key or value fails with the
            // same message.
            RegKeyNode* node = trees[0].find(split->second);
            if (node && node->eraseValue(name)) return true;
            lastError_ = "value not found: " + key + " " + (name.empty() ? "(Default)" : name);
            return false;
        },
        &lastError_);
}

std::vector<std::string> Registry::subKeys(const std::string& key) const {
    lastError_.clear();
    std::vector<std::string> names;
    const auto loaded = loadForKey(folder_, key, &lastError_);
    // Names come in stored order and stored case; any failure gives an empty list, which only
    // lastError_ tells apart from a key without sub keys.
    const RegKeyNode* node = loaded ? loaded->first.find(loaded->second) : nullptr;
    if (node) {
        for (const auto& child : node->children) names.push_back(child.name);
    }
    return names;
}

std::vector<std::pair<std::string, RegValue>> Registry::values(const std::string& key) const {
    lastError_.clear();
    const auto loaded = loadForKey(folder_, key, &lastError_);
    const RegKeyNode* node = loaded ? loaded->first.find(loaded->second) : nullptr;
    // Returns a copy of the values in stored order; a failure and a key without values both give
    // an empty vector.
    return node ? node->values : std::vector<std::pair<std::string, RegValue>>{};
}

bool Registry::importFile(const std::string& regFile, std::string* error) {
    lastError_.clear();
    auto fail = [&](const std::string& what) {
        lastError_ = what;
        if (error) *error = what;
        return false;
    };
    std::string text;
    // Reading and parsing happen before the lock, so a bad file leaves the store as it was.
    if (const int err = readWholeFile(regFile, &text); err != 0)
        return fail("cannot read " + regFile + ": " + std::strerror(err));
    std::vector<RegEntry> entries;
    std::string what;
    if (!parseRegText(text, &entries, &what)) return fail(regFile + ": " + what);
    std::vector<std::string> roots;
    std::vector<std::pair<std::size_t, std::string>> targets;  // root index and sub key of each entry
    for (const auto& entry : entries) {
        const auto split = splitKey(entry.key);  // checked by the parser
        // Deleting a whole root is refused for the entire import, before anything is applied.
        if (entry.deleteKey && split->second.empty())
            return fail(regFile + ": line " + std::to_string(entry.line) + ": a root key cannot be deleted");
        // Each root is loaded once, in order of first mention; `targets` records where each entry
        // goes so the callback can apply them in file order.
        auto it = std::find(roots.begin(), roots.end(), split->first);
        if (it == roots.end()) it = roots.insert(roots.end(), split->first);
        targets.emplace_back(static_cast<std::size_t>(it - roots.begin()), split->second);
    }
    // All named roots change under one lock, and no root file is written unless every root loaded.
    const bool ok = changeRoots(
        folder_, roots,
        [&](RootTrees& trees) {
            for (std::size_t i = 0; i < entries.size(); ++i)
                applyEntry(trees[targets[i].first], targets[i].second, entries[i]);
            return true;
        },
        &lastError_);
    // lastError_ then holds the load or write error, copied out for the caller.
    if (!ok && error) *error = lastError_;
    return ok;
}

bool Registry::exportKey(const std::string& key, const std::string& regFile, std::string* error) const {
    lastError_.clear();
    auto fail = [&](const std::string& what) {
        lastError_ = what;
        if (error) *error = what;
        return false;
    };
    std::string what;
    // Reads without the store's lock, like the other reads.
    const auto loaded = loadForKey(folder_, key, &what);
    if (!loaded) return fail(what);
    // The stored case of every component names the key in the file.
    std::string fullPath = loaded->first.name;
    const RegKeyNode* node = &loaded->first;
    // Walks one component at a time to pick up each key's stored spelling, so "hkcu\software" is
    // written as "HKEY_CURRENT_USER\Software" when stored that way; an empty component, as from an
    // empty sub key, ends the walk.
    for (const auto& part : split(loaded->second, '\\')) {
        if (part.empty()) break;
        node = node->find(part);
        if (!node) return fail("key not found: " + key);
        fullPath += "\\" + node->name;
    }
    std::string text = std::string(kRegHeader) + "\r\n\r\n";
    // The top key is always written here, even without values, so the file names the exported key.
    appendRegKey(&text, fullPath, *node);
    if (!replaceFileAtomically(regFile, text, &what)) return fail(what);
    return true;
}

}  // namespace platform
