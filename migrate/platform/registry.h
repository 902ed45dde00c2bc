// The registry store: a persistent tree of keys and typed values, shared by every process of the user.
//
// Keys are written with their root name ("HKEY_CURRENT_USER\Software\Korvel\Tallyrun"); the short roots
// HKCR, HKLM, HKCU and HKCC are accepted too. Key names compare without regard to case and keep the case
// they were created with. Each root is one text file in the .reg format ("Windows Registry Editor Version
// 5.00") in the store's folder; every change is a locked read-modify-write followed by an atomic replace,
// and every read sees the latest write of any process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class RegType : std::uint32_t { String = 1, DWord = 4 };

struct RegValue {
    RegType type = RegType::String;
    std::string text;          // for String
    std::uint32_t number = 0;  // for DWord

    static RegValue str(std::string s) { return {RegType::String, std::move(s), 0}; }
    static RegValue dword(std::uint32_t n) { return {RegType::DWord, {}, n}; }
    bool operator==(const RegValue&) const = default;
};

class Registry {
  public:
    /// A store kept in `folder` (created on first write).
    explicit Registry(std::string folder);
    /// The user's store: `MIGRATE_REGISTRY`, else `$XDG_CONFIG_HOME/korvel/registry`, else
    /// `~/.config/korvel/registry`. Read from the environment at each call, so a test may point it elsewhere.
    static Registry user();

    const std::string& folder() const { return folder_; }

    /// Splits "HKEY_CURRENT_USER\A\B" into the canonical root name and the sub key "A\B". Forward slashes
    /// count as backslashes, leading backslashes are dropped. nullopt when the root is not one of the four.
    static std::optional<std::pair<std::string, std::string>> splitKey(const std::string& keyPath);

    /// The platform's limits on keys: a key name of at most 255 characters, at most 512 levels below the
    /// root.
    static constexpr std::size_t kMaxKeyNameLength = 255;
    static constexpr std::size_t kMaxKeyDepth = 512;
    /// Why the sub key `subKey` ("A\B", below a root) cannot be created, or empty when it can.
    static std::string subKeyError(const std::string& subKey);

    bool keyExists(const std::string& key) const;
    /// Creates the key and its parents. False when the root is unknown, the key is beyond the limits above or
    /// the store cannot be written.
    bool createKey(const std::string& key);
    /// Deletes the key with everything below it. False when it did not exist or the store cannot be written.
    bool deleteKey(const std::string& key);

    /// A value of a key; `name` empty is the key's default value. nullopt when key or value is missing.
    std::optional<RegValue> getValue(const std::string& key, const std::string& name) const;
    /// Text of a value (a number as decimal), or `fallback` when missing.
    std::string getString(const std::string& key, const std::string& name,
                          const std::string& fallback = {}) const;
    /// Sets a value, creating the key when missing.
    bool setValue(const std::string& key, const std::string& name, const RegValue& value);
    bool deleteValue(const std::string& key, const std::string& name);

    /// Names of the direct sub keys, in stored order.
    std::vector<std::string> subKeys(const std::string& key) const;
    /// Values of a key (default value with an empty name), in stored order.
    std::vector<std::pair<std::string, RegValue>> values(const std::string& key) const;

    /// Merges a .reg file into the store ("[-KEY]" deletes a key, "name"=- deletes a value).
    /// On a syntax error nothing is changed and `error` says where.
    bool importFile(const std::string& regFile, std::string* error);
    /// Writes a key and everything below it as a .reg file.
    bool exportKey(const std::string& key, const std::string& regFile, std::string* error) const;

    /// Why the last call of this object failed or found its root damaged (a store file that does not parse
    /// is read as empty, never overwritten, and named here with its line); empty after a clean call.
    const std::string& lastError() const { return lastError_; }

  private:
    std::string folder_;
    mutable std::string lastError_;
};

}  // namespace platform
