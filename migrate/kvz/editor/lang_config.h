// SECEditLangConfig: a language's parser characters, tags, colour groups, keywords, editor options and
// font, read from the language's INI file and from the user's settings in the registry store.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "migrate/platform/registry.h"

namespace kvz {

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

/// How a colour group draws its text.
struct ColorGroup {
    std::string name;
    std::string displayName;
    bool configurable = true;
    Rgb foreground;
    Rgb background{255, 255, 255};
    bool foreColorAutomatic = false;
    bool backColorAutomatic = false;
    bool operator==(const ColorGroup&) const = default;
};

/// A tagged region: from its begin tag to its end tag (to the line's end when the end tag is empty).
struct TagDef {
    std::string colorGroup;
    std::string beginTag;
    std::string endTag;
    std::string escapeChar;
    bool multiLine = false;
};

struct EditorOptions {
    int tabSize = 4;
    bool autoIndent = false;
    bool showWhitespace = false;
    bool virtualWhitespace = false;
    bool replaceTabs = false;
    bool matchCase = true;
    bool operator==(const EditorOptions&) const = default;
};

struct FontSpec {
    std::string faceName = "Courier New";
    int size = 10;
    bool italic = false;
    bool bold = false;
    bool operator==(const FontSpec&) const = default;
};

class SECEditLangConfig {
  public:
    /// Marks a prefix of a begin tag that is not itself a begin tag.
    static constexpr int kPartialTag = -1;

    /// The language `language` ("LSP") from the INI file `iniPath`, then the user's settings below
    /// `userKey` (for example "HKEY_CURRENT_USER\Software\Korvel\Migration\KVZ\LSP") where they exist.
    /// A missing file or key leaves every value at its default.
    void load(const std::string& iniPath, const std::string& language, const platform::Registry& registry,
              const std::string& userKey);
    /// Writes the user's settings (editor options, font, colour groups) below `userKey`.
    bool saveUserSettings(platform::Registry& registry, const std::string& userKey) const;

    const std::string& language() const { return language_; }
    const std::string& operators() const { return operators_; }
    const std::string& delimiters() const { return delimiters_; }
    const std::string& kwStartChars() const { return kwStartChars_; }
    const std::string& kwMiddleChars() const { return kwMiddleChars_; }
    const std::string& kwEndChars() const { return kwEndChars_; }
    const std::vector<TagDef>& tags() const { return tags_; }
    /// Begin tags with the index of their tag, and every shorter prefix with kPartialTag.
    const std::unordered_map<std::string, int>& tagTable() const { return tagTable_; }
    /// The groups in the order first named; a group defined twice keeps its first place and the later
    /// definition.
    const std::vector<ColorGroup>& colorGroups() const { return groups_; }
    /// A group by name (without regard to case); nullptr when there is none.
    const ColorGroup* colorGroup(const std::string& name) const;
    /// The group of a keyword; empty when the word is not one. Compares with case only when the editor
    /// option MatchCase is on.
    std::string keywordGroup(std::string_view word) const;
    const EditorOptions& editorOptions() const { return editor_; }
    const FontSpec& font() const { return font_; }

  private:
    void readParser(const class IniFile& ini);
    void readColorGroups(const class IniFile& ini);
    void readKeywords(const class IniFile& ini);
    void readUserSettings(const platform::Registry& registry, const std::string& userKey);
    void addGroup(ColorGroup group);

    std::string language_;
    std::string operators_, delimiters_, kwStartChars_, kwMiddleChars_, kwEndChars_;
    std::vector<TagDef> tags_;
    std::unordered_map<std::string, int> tagTable_;
    std::vector<ColorGroup> groups_;
    std::unordered_map<std::string, std::string> keywords_;        // keyword as written -> group
    std::unordered_map<std::string, std::string> foldedKeywords_;  // upper-cased keyword -> group
    EditorOptions editor_;
    FontSpec font_;
};

}  // namespace kvz
