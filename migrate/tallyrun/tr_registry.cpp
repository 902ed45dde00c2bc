// The runner's registry operations over the user's registry store.
#include "migrate/tallyrun/tr_registry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "migrate/platform/file_attrs.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_messages.h"

namespace tallyrun {
namespace {

// The four root names hkeyPathFormat accepts; a path's root is upper-cased before the lookup, so
// "hkey_current_user\Software" is accepted too.
constexpr std::array<const char*, 4> kRoots = {"HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
                                               "HKEY_CURRENT_CONFIG"};

/// The store's key path for a root and a sub key.
std::string storeKey(const std::string& root, const std::string& subKey) {
    // An empty sub key addresses the root itself: ("HKEY_CURRENT_USER", "") gives
    // "HKEY_CURRENT_USER".
    return subKey.empty() ? root : root + "\\" + subKey;
}

/// A 32-bit number spelled in decimal, signed or not, kept as its 32 bits.
bool parseNumber(const std::string& text, std::uint32_t* number) {
    const std::string t = platform::trim(text);
    long long n = 0;
    const char* end = t.data() + t.size();
    // from_chars accepts a leading '-' but not '+', and the whole trimmed text must be consumed,
    // so "12abc" is rejected.
    auto [p, ec] = std::from_chars(t.data(), end, n);
    if (t.empty() || ec != std::errc() || p != end) return false;
    // The range admits -2147483648 to 4294967295 so that both spellings of the same bits pass:
    // "-1" and "4294967295" both store 0xFFFFFFFF.
    if (n < INT32_MIN || n > static_cast<long long>(UINT32_MAX)) return false;
    *number = static_cast<std::uint32_t>(n);
    return true;
}

}  // namespace

std::string hkeyPathFormat(const std::string& keyPath, std::string& root) {
    root.clear();
    std::string path = keyPath;
    // Forward slashes count as separators, and any leading separators are dropped next.
    std::replace(path.begin(), path.end(), '/', '\\');
    const std::size_t start = path.find_first_not_of('\\');
    if (start == std::string::npos) {
        trMsgBoxText("Problem in hkeyPathFormat. keypath");
        return {};
    }
    path.erase(0, start);
    const std::size_t slash = path.find('\\');
    // With no separator, substr takes the whole remaining path as the root name.
    const std::string rootText = platform::toUpper(path.substr(0, slash));
    if (std::find(kRoots.begin(), kRoots.end(), rootText) == kRoots.end()) {
        trMsgBoxText("qzt_RegistryRead: Cannot find main registry key: " + rootText);
        return {};
    }
    root = rootText;
    // A bare root sets `root` but returns an empty sub key, so callers test `root`, not the
    // result, for failure.
    if (slash == std::string::npos) return {};
    std::string subKey = path.substr(slash + 1);
    while (!subKey.empty() && subKey.back() == '\\') subKey.pop_back();
    return subKey;
}

std::string qzt_RegistryRead(const std::string& keyPath, const std::string& valueName,
                             const std::string& defaultValue) {
    std::string root;
    const std::string subKey = hkeyPathFormat(keyPath, root);
    if (root.empty()) return defaultValue;
    const auto value = platform::Registry::user().getValue(storeKey(root, subKey), valueName);
    if (!value) return defaultValue;
    if (value->type == platform::RegType::DWord)
        return std::to_string(static_cast<std::int32_t>(value->number));
    // Text is cut at the first NUL, dropping any terminator or trailing data kept in the stored
    // value.
    return value->text.substr(0, value->text.find('\0'));
}

bool qzt_RegistryWrite(const std::string& keyPath, const std::string& valueName, const std::string& value,
                       int type) {
    std::string root;
    const std::string subKey = hkeyPathFormat(keyPath, root);
    if (root.empty()) return false;
    const std::string key = storeKey(root, subKey);
    platform::Registry store = platform::Registry::user();
    std::uint32_t number = 0;
    if (type == kRegString) return store.setValue(key, valueName, platform::RegValue::str(value));
    if (type == kRegNumber && parseNumber(value, &number))
        return store.setValue(key, valueName, platform::RegValue::dword(number));
    // Any other type, or a number that does not parse, only creates the key and reports false.
    store.createKey(key);
    return false;
}

bool qzt_RegisterFileType(const std::string& extension, const std::string& programPath,
                          const std::string& typeName) {
    if (extension.empty() || typeName.empty() || !platform::fileExists(programPath)) return false;
    // The extension may be given with or without its dot: "scp" becomes ".scp".
    const std::string ext = extension.front() == '.' ? extension : "." + extension;
    // The extension's default value names the type; only when that succeeds is the type's open
    // command written, quoting the program path and "%1".
    if (!qzt_RegistryWrite("HKEY_CLASSES_ROOT\\" + ext, "", typeName, kRegString)) return false;
    return qzt_RegistryWrite("HKEY_CLASSES_ROOT\\" + typeName + "\\shell\\open\\command", "",
                             "\"" + programPath + "\" \"%1\"", kRegString);
}

}  // namespace tallyrun
