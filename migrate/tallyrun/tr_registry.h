// The runner's registry operations over the user's registry store: key paths, read with default, write.
#pragma once

#include <string>

namespace tallyrun {

/// Value types the runner writes.
inline constexpr int kRegString = 1;  // text with its terminating zero
inline constexpr int kRegNumber = 4;  // 32-bit number

/// Splits a key path ("HKEY_CURRENT_USER\Software\Korvel"; forward slashes count as backslashes, leading
/// backslashes are dropped) into its root, returned in `root` as the root's full upper-case name, and the sub
/// key path, returned. An empty path shows "Problem in hkeyPathFormat. keypath"; a root other than
/// HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER or HKEY_CURRENT_CONFIG shows
/// "qzt_RegistryRead: Cannot find main registry key: " and the root. Either way `root` and the result are
/// empty.
std::string hkeyPathFormat(const std::string& keyPath, std::string& root);

/// The value `valueName` (empty: the default value) of a key: a number as decimal text (signed 32-bit), text
/// cut at its first zero character. `defaultValue` when the key or the value is missing or the path is
/// unusable.
std::string qzt_RegistryRead(const std::string& keyPath, const std::string& valueName,
                             const std::string& defaultValue);

/// Writes a value, creating the key when missing: type 1 the text, type 4 the number that `value` spells
/// (decimal, -2147483648 to 4294967295). True when the value was written. Any other type, or a value that is
/// no such number with type 4, writes nothing and gives false (the key is still created).
bool qzt_RegistryWrite(const std::string& keyPath, const std::string& valueName, const std::string& value,
                       int type);

/// Registers a file type: the extension's key under HKEY_CLASSES_ROOT gets `typeName` as its default value
/// and `typeName`\shell\open\command the quoted program path, a space and "\"%1\"". The extension gets a
/// leading "." when it has none; the program file must exist. True when both values were written.
bool qzt_RegisterFileType(const std::string& extension, const std::string& programPath,
                          const std::string& typeName);

}  // namespace tallyrun
