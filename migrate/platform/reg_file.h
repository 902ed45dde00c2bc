// The .reg text format of the registry store: a tree of keys with typed values, and the entries of a .reg
// file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "migrate/platform/registry.h"

namespace platform {

/// One key of a tree: its name as created, its values in stored order (default value: empty name) and its
/// sub keys in stored order. Names compare without regard to case.
struct RegKeyNode {
    std::string name;
    std::vector<std::pair<std::string, RegValue>> values;
    std::vector<RegKeyNode> children;

    /// The sub key at a '\'-separated path below this key, or nullptr. An empty path is this key.
    RegKeyNode* find(std::string_view path);
    const RegKeyNode* find(std::string_view path) const;
    /// The sub key at `path`, created with its parents when missing.
    RegKeyNode& ensure(std::string_view path);
    /// Removes the sub key at `path` with everything below it. False when missing or `path` is empty.
    bool erase(std::string_view path);

    const RegValue* value(std::string_view valueName) const;
    void setValue(const std::string& valueName, const RegValue& value);
    bool eraseValue(std::string_view valueName);
};

/// One "[KEY]" or "[-KEY]" block of a .reg file. A value without data ("name"=-) is to be deleted.
struct RegEntry {
    std::string key;  // as written, with its root name
    bool deleteKey = false;
    std::vector<std::pair<std::string, std::optional<RegValue>>> values;
    int line = 0;
};

inline constexpr std::string_view kRegHeader = "Windows Registry Editor Version 5.00";

/// Parses .reg text (UTF-8, or UTF-16 with its byte order mark; LF or CR LF). Every key must name one of
/// the four roots. On a syntax error returns false and fills `error` with "line N: what".
bool parseRegText(std::string_view text, std::vector<RegEntry>* entries, std::string* error);

/// Appends the key `node`, named `fullPath`, and every key below it, in .reg form with CR LF line ends.
/// With `skipIfEmpty` the top key is left out when it has no values (its sub keys are still written).
void appendRegKey(std::string* out, const std::string& fullPath, const RegKeyNode& node,
                  bool skipIfEmpty = false);

}  // namespace platform
