// Reading INI files the way the platform's profile functions read them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvz {

/// Sections and keys compare without regard to case; the first of two equal sections or keys counts.
/// Values lose surrounding blanks and one pair of enclosing quotes. Lines starting with ";" are comments.
class IniFile {
  public:
    /// Reads `path`; a missing or unreadable file reads as empty (every lookup gives its default).
    static IniFile load(const std::string& path);
    static IniFile parse(std::string_view content);

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& fallback) const;
    /// The leading decimal number of the value (with sign); `fallback` when the key is missing, 0 when the
    /// value does not start with a number.
    int getInt(const std::string& section, const std::string& key, int fallback) const;
    /// The raw "key=value" lines of a section, in order, as long as together (each counted with one
    /// terminating character) they fit in `limit` characters.
    std::vector<std::string> sectionLines(const std::string& section, std::size_t limit) const;

  private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;  // raw lines other than comments and blank ones
    };
    const Section* find(const std::string& section) const;
    std::vector<Section> sections_;
};

}  // namespace kvz
