// INI file reading with the profile functions' rules for case, blanks, quotes and duplicates.
#include "migrate/kvz/editor/ini_file.h"

#include <cstdlib>

#include "migrate/platform/text.h"
#include "migrate/platform/whole_file.h"

namespace kvz {

// A file that cannot be read (nonzero status) gives an IniFile with no sections, so every later
// lookup falls back to its default.
IniFile IniFile::load(const std::string& path) {
    std::string content;
    if (platform::readWholeFile(path, &content) != 0) return {};
    return parse(content);
}

// Lines are trimmed first, then blank lines and ";" comments are skipped. Lines that come before
// the first section header belong to no section and are dropped.
IniFile IniFile::parse(std::string_view content) {
    IniFile ini;
    Section* current = nullptr;
    for (const auto& raw : platform::splitLines(content)) {
        const std::string line = platform::trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            // The section name is the trimmed text between "[" and the first "]", or the whole
            // rest of the line when there is no "]". For example, "[ Font ]x" gives "Font". A
            // repeated header adds a second section, but find only ever reaches the first.
            ini.sections_.push_back(
                {platform::trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)),
                 {}});
            // The pointer is taken again after every push_back, so reallocation of sections_ never
            // leaves it pointing at a moved section.
            current = &ini.sections_.back();
            continue;
        }
        // Lines are stored whole, including lines without "=". value skips those lines, while
        // sectionLines returns them.
        if (current) current->lines.push_back(line);
    }
    return ini;
}

const IniFile::Section* IniFile::find(const std::string& section) const {
    for (const auto& s : sections_)
        if (platform::iequals(s.name, section)) return &s;
    return nullptr;
}

// The first line whose trimmed key matches (ignoring case) wins, and later duplicates are ignored.
// Quotes are stripped only when both ends hold the same quote character, so "\"x\"" gives x and a
// lone quote is kept.
std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    for (const auto& line : s->lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || !platform::iequals(platform::trim(line.substr(0, eq)), key)) continue;
        std::string v = platform::trim(line.substr(eq + 1));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return std::nullopt;
}

std::string IniFile::getString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    return value(section, key).value_or(fallback);
}

int IniFile::getInt(const std::string& section, const std::string& key, int fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    return static_cast<int>(std::strtol(v->c_str(), nullptr, 10));
}

// Counting stops at the first line that does not fit, rather than skipping it. With limit 10,
// "a=1" uses 4, "bb=22" brings the total to 10, and any further line is cut off.
std::vector<std::string> IniFile::sectionLines(const std::string& section, std::size_t limit) const {
    std::vector<std::string> out;
    const Section* s = find(section);
    if (!s) return out;
    std::size_t used = 0;
    for (const auto& line : s->lines) {
        if (used + line.size() + 1 > limit) break;
        used += line.size() + 1;
        out.push_back(line);
    }
    return out;
}

}  // namespace kvz
