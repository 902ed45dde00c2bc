// SECEditLangConfig: reading a language definition and the user's settings for it.
#include "migrate/kvz/editor/lang_config.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "migrate/kvz/editor/ini_file.h"
#include "migrate/platform/text.h"

namespace kvz {

namespace {

// Counts come from a file: keep them to what a language definition can sensibly hold.
constexpr int kMaxSections = 1000;
// The keyword section is read through a buffer of this size.
constexpr std::size_t kKeywordSectionLimit = 32760;

// The trailing %c catches extra text: "1,2,3x" scans 4 items and is rejected. " 12 , 34,56 " gives
// {12,34,56}. A component outside 0..255 also gives nullopt.
std::optional<Rgb> parseRgb(const std::string& text) {
    Rgb c;
    char rest = 0;
    if (std::sscanf(text.c_str(), " %d , %d , %d %c", &c.red, &c.green, &c.blue, &rest) != 3)
        return std::nullopt;
    auto in = [](int v) { return v >= 0 && v <= 255; };
    if (!in(c.red) || !in(c.green) || !in(c.blue)) return std::nullopt;
    return c;
}

// Writes the channels with no blanks, a form that parseRgb reads back.
std::string formatRgb(const Rgb& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// A DWord value gives its number. Any other type has its text read as a leading decimal number,
// and text with no leading number gives 0.
std::optional<int> regInt(const platform::Registry& registry, const std::string& key,
                          const std::string& name) {
    const auto v = registry.getValue(key, name);
    if (!v) return std::nullopt;
    if (v->type == platform::RegType::DWord) return static_cast<int>(v->number);
    return static_cast<int>(std::strtol(v->text.c_str(), nullptr, 10));
}

std::optional<std::string> regString(const platform::Registry& registry, const std::string& key,
                                     const std::string& name) {
    const auto v = registry.getValue(key, name);
    if (!v) return std::nullopt;
    // A non-string value is turned into its decimal text, so a colour stored as a number fails
    // parseRgb later and is ignored.
    return v->type == platform::RegType::String ? v->text : std::to_string(v->number);
}

// Leaves the target unchanged when the value is absent. For a bool target, any nonzero number
// becomes true.
template <class T>
void takeInt(T& target, const std::optional<int>& value) {
    if (value) target = static_cast<T>(*value);
}

// Bools become 0 or 1. A negative int wraps modulo 2^32 in the unsigned conversion.
platform::RegValue dword(int v) {
    return platform::RegValue::dword(static_cast<std::uint32_t>(v));
}

}  // namespace

// Resetting first means nothing survives from an earlier load. The INI file is read before the
// registry, so user settings override the file. Colour groups must exist before readUserSettings,
// because it only visits groups already in groups_.
void SECEditLangConfig::load(const std::string& iniPath, const std::string& language,
                             const platform::Registry& registry, const std::string& userKey) {
    *this = SECEditLangConfig();
    language_ = language;
    const IniFile ini = IniFile::load(iniPath);
    readParser(ini);
    readColorGroups(ini);
    editor_.tabSize = ini.getInt("Editor", "TabSize", 4);
    editor_.autoIndent = ini.getInt("Editor", "AutoIndent", 0) != 0;
    editor_.showWhitespace = ini.getInt("Editor", "ShowWhitespace", 0) != 0;
    editor_.virtualWhitespace = ini.getInt("Editor", "VirtualWhitespace", 0) != 0;
    editor_.replaceTabs = ini.getInt("Editor", "ReplaceTabs", 0) != 0;
    editor_.matchCase = ini.getInt("Editor", "MatchCase", 1) != 0;
    // The font fallbacks are the current FontSpec defaults, so a missing key keeps "Courier New",
    // size 10, and plain style.
    font_.faceName = ini.getString("Font", "FaceName", font_.faceName);
    font_.size = ini.getInt("Font", "Size", font_.size);
    font_.italic = ini.getInt("Font", "Italic", font_.italic) != 0;
    font_.bold = ini.getInt("Font", "Bold", font_.bold) != 0;
    readKeywords(ini);
    readUserSettings(registry, userKey);
}

void SECEditLangConfig::readParser(const IniFile& ini) {
    operators_ = ini.getString("Parser", "Operators", "");
    delimiters_ = ini.getString("Parser", "Delimiters", "");
    kwStartChars_ = ini.getString("Parser", "KWStartChars", "");
    kwMiddleChars_ = ini.getString("Parser", "KWMiddleChars", "");
    kwEndChars_ = ini.getString("Parser", "KWEndChars", "");
    // A negative or missing NumTags gives no tags. Sections Tag1 to TagN are read in order.
    const int numTags = std::clamp(ini.getInt("Parser", "NumTags", 0), 0, kMaxSections);
    for (int i = 1; i <= numTags; ++i) {
        const std::string section = "Tag" + std::to_string(i);
        TagDef tag{ini.getString(section, "ColorGroup", ""), ini.getString(section, "BeginTag", ""),
                   ini.getString(section, "EndTag", ""), ini.getString(section, "EscapeChar", ""),
                   ini.getInt(section, "MultiLine", 0) != 0};
        if (tag.beginTag.empty()) continue;  // a region nobody can open
        // Skipped tags take no index, so each index always equals the tag's place in tags_.
        const int index = static_cast<int>(tags_.size());
        // Assignment overwrites a partial mark, or an earlier tag with the same begin tag, so the
        // last such tag wins in the table.
        tagTable_[tag.beginTag] = index;
        // emplace never overwrites an existing entry. A prefix that is itself a full begin tag
        // therefore keeps its index whichever tag came first. For example, "<!--" marks "<", "<!"
        // and "<!-" as kPartialTag.
        for (std::size_t n = 1; n < tag.beginTag.size(); ++n)
            tagTable_.emplace(tag.beginTag.substr(0, n), kPartialTag);  // keeps a full tag of that text
        tags_.push_back(std::move(tag));
    }
}

// The match ignores case. A redefinition replaces the group in place, so it keeps the position it
// was first given.
void SECEditLangConfig::addGroup(ColorGroup group) {
    for (auto& g : groups_)
        if (platform::iequals(g.name, group.name)) {
            g = std::move(group);
            return;
        }
    groups_.push_back(std::move(group));
}

// Group names come from keys Group1 to GroupN in the ColorGroups section. Each group's settings
// are read from a section named after the group, and a missing or empty name is skipped.
void SECEditLangConfig::readColorGroups(const IniFile& ini) {
    const int numGroups = std::clamp(ini.getInt("ColorGroups", "NumGroups", 0), 0, kMaxSections);
    for (int i = 1; i <= numGroups; ++i) {
        const auto section = ini.value("ColorGroups", "Group" + std::to_string(i));
        if (!section || section->empty()) continue;
        ColorGroup g;
        g.name = *section;
        g.displayName = ini.getString(g.name, "DisplayName", g.name);
        g.configurable = ini.getInt(g.name, "Configurable", 1) != 0;
        const auto fore = parseRgb(ini.getString(g.name, "Foreground", ""));
        const auto back = parseRgb(ini.getString(g.name, "Background", ""));
        if (fore) g.foreground = *fore;
        if (back) g.background = *back;
        // When a colour is missing or malformed, its automatic flag defaults to on and the colour
        // keeps its default: black foreground, white background.
        g.foreColorAutomatic = ini.getInt(g.name, "ForeColorAutomatic", fore ? 0 : 1) != 0;
        g.backColorAutomatic = ini.getInt(g.name, "BackColorAutomatic", back ? 0 : 1) != 0;
        addGroup(std::move(g));
    }
}

// The section is cut to the lines fitting in kKeywordSectionLimit. Lines without "=" or with an
// empty word are skipped.
void SECEditLangConfig::readKeywords(const IniFile& ini) {
    for (const auto& line : ini.sectionLines("Keywords", kKeywordSectionLimit)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string word = platform::trim(line.substr(0, eq));
        const std::string group = platform::trim(line.substr(eq + 1));
        if (word.empty()) continue;
        // emplace keeps the first group for a repeated word. In the folded map, the first of
        // "Begin" and "BEGIN" wins for both. An empty group is indistinguishable from a
        // non-keyword in keywordGroup.
        keywords_.emplace(word, group);
        foldedKeywords_.emplace(platform::toUpper(word), group);
    }
}

// Each value is taken only when the registry holds it. Only groups already defined by the INI file
// are visited, so registry keys cannot add groups. An unparsable colour string is ignored.
void SECEditLangConfig::readUserSettings(const platform::Registry& registry, const std::string& userKey) {
    const std::string editorKey = userKey + "\\Editor";
    takeInt(editor_.tabSize, regInt(registry, editorKey, "TabSize"));
    takeInt(editor_.autoIndent, regInt(registry, editorKey, "AutoIndent"));
    takeInt(editor_.showWhitespace, regInt(registry, editorKey, "ShowWhitespace"));
    takeInt(editor_.virtualWhitespace, regInt(registry, editorKey, "VirtualWhitespace"));
    takeInt(editor_.replaceTabs, regInt(registry, editorKey, "ReplaceTabs"));
    takeInt(editor_.matchCase, regInt(registry, editorKey, "MatchCase"));
    const std::string fontKey = userKey + "\\Font";
    if (auto face = regString(registry, fontKey, "FaceName")) font_.faceName = *face;
    takeInt(font_.size, regInt(registry, fontKey, "Size"));
    takeInt(font_.bold, regInt(registry, fontKey, "Bold"));
    takeInt(font_.italic, regInt(registry, fontKey, "Italic"));
    for (auto& g : groups_) {
        const std::string key = userKey + "\\Color Groups\\" + g.name;
        if (auto fore = regString(registry, key, "Foreground"))
            if (auto c = parseRgb(*fore)) g.foreground = *c;
        if (auto back = regString(registry, key, "Background"))
            if (auto c = parseRgb(*back)) g.background = *c;
        takeInt(g.foreColorAutomatic, regInt(registry, key, "ForeColorAutomatic"));
        takeInt(g.backColorAutomatic, regInt(registry, key, "BackColorAutomatic"));
        if (auto name = regString(registry, key, "DisplayName")) g.displayName = *name;
        takeInt(g.configurable, regInt(registry, key, "Configurable"));
    }
}

bool SECEditLangConfig::saveUserSettings(platform::Registry& registry, const std::string& userKey) const {
    const std::string editorKey = userKey + "\\Editor";
    // The chain of && stops at the first failed write, and every later write is then skipped,
    // including those for fonts and groups, because ok stays false.
    bool ok = registry.setValue(editorKey, "TabSize", dword(editor_.tabSize)) &&
              registry.setValue(editorKey, "AutoIndent", dword(editor_.autoIndent)) &&
              registry.setValue(editorKey, "ShowWhitespace", dword(editor_.showWhitespace)) &&
              registry.setValue(editorKey, "VirtualWhitespace", dword(editor_.virtualWhitespace)) &&
              registry.setValue(editorKey, "ReplaceTabs", dword(editor_.replaceTabs)) &&
              registry.setValue(editorKey, "MatchCase", dword(editor_.matchCase));
    const std::string fontKey = userKey + "\\Font";
    ok = ok && registry.setValue(fontKey, "FaceName", platform::RegValue::str(font_.faceName)) &&
         registry.setValue(fontKey, "Size", dword(font_.size)) &&
         registry.setValue(fontKey, "Bold", dword(font_.bold)) &&
         registry.setValue(fontKey, "Italic", dword(font_.italic));
    for (const auto& g : groups_) {
        const std::string key = userKey + "\\Color Groups\\" + g.name;
        ok = ok && registry.setValue(key, "Foreground", platform::RegValue::str(formatRgb(g.foreground))) &&
             registry.setValue(key, "Background", platform::RegValue::str(formatRgb(g.background))) &&
             registry.setValue(key, "ForeColorAutomatic", dword(g.foreColorAutomatic)) &&
             registry.setValue(key, "BackColorAutomatic", dword(g.backColorAutomatic)) &&
             registry.setValue(key, "DisplayName", platform::RegValue::str(g.displayName)) &&
             registry.setValue(key, "Configurable", dword(g.configurable));
    }
    return ok;
}

const ColorGroup* SECEditLangConfig::colorGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (platform::iequals(g.name, name)) return &g;
    return nullptr;
}

// MatchCase may have been set from the registry. When it is off, both the stored key and the word
// are upper-cased, so "begin" finds "Begin".
std::string SECEditLangConfig::keywordGroup(std::string_view word) const {
    if (editor_.matchCase) {
        const auto found = keywords_.find(std::string(word));
        return found == keywords_.end() ? std::string() : found->second;
    }
    const auto found = foldedKeywords_.find(platform::toUpper(word));
    return found == foldedKeywords_.end() ? std::string() : found->second;
}

}  // namespace kvz
