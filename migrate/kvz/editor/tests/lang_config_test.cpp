// Tests of the language configuration: the INI file's sections and defaults, and the user's settings.
#include "migrate/kvz/editor/lang_config.h"

#include <gtest/gtest.h>

#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace kvz {
namespace {

using migrate::testing::TempFolder;

// The user's settings are read from and saved under this key, in the subkeys Editor, Font and
// Color Groups\<group>.
const char* kUserKey = "HKEY_CURRENT_USER\\Software\\Korvel\\Migration\\KVZ\\LSP";

// Each test writes lsp.ini into a fresh temporary folder and loads it with a registry kept in that
// same folder, so no test sees another test's settings.
class KvzLangConfigTest : public ::testing::Test {
  protected:
    // The file is written before load, so load reads exactly this text; the config is returned
    // after load.
    SECEditLangConfig loadIni(const std::string& content) {
        migrate::testing::writeFile(dir / "lsp.ini", content);
        SECEditLangConfig config;
        config.load(dir / "lsp.ini", "LSP", registry, kUserKey);
        return config;
    }
    TempFolder dir;
    platform::Registry registry{dir / "registry"};
};

TEST_F(KvzLangConfigTest, MissingFileAndKeysGiveTheDefaults) {
    // CRLF line ends are accepted. NumTags=1 without a [Tag1] section yields no tag.
    const SECEditLangConfig config =
        loadIni("[Parser]\r\nNumTags=1\r\n[ColorGroups]\r\nNumGroups=1\r\nGroup1=Text\r\n");
    EXPECT_EQ(config.operators(), "");
    EXPECT_EQ(config.delimiters(), "");
    EXPECT_EQ(config.kwStartChars(), "");
    EXPECT_TRUE(config.tags().empty());  // a tag without a begin tag opens nothing
    EXPECT_EQ(config.editorOptions(), EditorOptions{});
    EXPECT_EQ(config.editorOptions().tabSize, 4);
    EXPECT_TRUE(config.editorOptions().matchCase);
    EXPECT_EQ(config.font(), FontSpec{});
    // The lookup uses "text" for the group named "Text", so group names match regardless of case.
    const ColorGroup* text = config.colorGroup("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->displayName, "Text");
    EXPECT_TRUE(text->configurable);
    EXPECT_TRUE(text->foreColorAutomatic);
    EXPECT_TRUE(text->backColorAutomatic);
    // A group without colours keeps automatic colours with a white background.
    EXPECT_EQ(text->background, (Rgb{255, 255, 255}));

    // A file that does not exist gives no colour groups and the default editor options, without
    // failing.
    SECEditLangConfig none;
    none.load(dir / "missing.ini", "LSP", registry, kUserKey);
    EXPECT_TRUE(none.colorGroups().empty());
    EXPECT_EQ(none.editorOptions(), EditorOptions{});
}

TEST_F(KvzLangConfigTest, SectionsTagsGroupsAndKeywordsAreRead) {
    // "[parser]" in lower case is still read as the Parser section.
    const SECEditLangConfig config = loadIni(
        "[parser]\nOperators=()'\nKWStartChars=abc\nNumTags=2\n"
        "[Tag1]\nColorGroup=Comment\nBeginTag=;|\nEndTag=|;\nMultiLine=1\n"
        "[Tag2]\nColorGroup=String\nBeginTag=\"\nEndTag=\"\nEscapeChar=\\\n"
        "[ColorGroups]\nNumGroups=3\nGroup1=Comment\nGroup2=Keyword\nGroup3=Comment\n"
        "[Comment]\nDisplayName=Old\nForeground=1,2,3\n"
        "[Keyword]\nDisplayName=Functions\nForeground=0,0,255\nBackground=9,9,9\nConfigurable=0\n"
        "[Keywords]\n  setq =  Keyword  \nDefun=Keyword\n"
        "[Editor]\nTabSize=2\nReplaceTabs=1\nMatchCase=0\n"
        "[Font]\nFaceName=Mono\nSize=12\nBold=1\n");
    EXPECT_EQ(config.operators(), "()'");
    ASSERT_EQ(config.tags().size(), 2u);
    EXPECT_TRUE(config.tags()[0].multiLine);
    EXPECT_EQ(config.tags()[1].escapeChar, "\\");
    // Each begin tag maps to its tag's index, and each shorter prefix of a begin tag maps to
    // kPartialTag, so ";" shows that ";|" may follow.
    const auto& table = config.tagTable();
    EXPECT_EQ(table.at(";|"), 0);
    EXPECT_EQ(table.at(";"), SECEditLangConfig::kPartialTag);
    EXPECT_EQ(table.at("\""), 1);
    // Group3 names Comment again and adds no third group.
    ASSERT_EQ(config.colorGroups().size(), 2u);  // Comment defined twice
    const ColorGroup* keyword = config.colorGroup("Keyword");
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->foreground, (Rgb{0, 0, 255}));
    EXPECT_EQ(keyword->background, (Rgb{9, 9, 9}));
    // Setting Foreground clears the automatic flag; Configurable=0 clears configurable.
    EXPECT_FALSE(keyword->foreColorAutomatic);
    EXPECT_FALSE(keyword->configurable);
    // Keyword names are trimmed of the blanks around them and, with MatchCase=0, looked up
    // regardless of case.
    EXPECT_EQ(config.keywordGroup("SETQ"), "Keyword");  // MatchCase=0
    EXPECT_EQ(config.keywordGroup("defun"), "Keyword");
    // A word not in [Keywords] gives an empty group name.
    EXPECT_EQ(config.keywordGroup("princ"), "");
    EXPECT_EQ(config.editorOptions().tabSize, 2);
    EXPECT_TRUE(config.editorOptions().replaceTabs);
    EXPECT_EQ(config.font(), (FontSpec{"Mono", 12, false, true}));
}

TEST_F(KvzLangConfigTest, KeywordSectionIsReadUpTo32760Characters) {
    std::string ini = "[Keywords]\n";
    // Each entry is 9 characters plus its terminator, and entry i is named kw followed by 10000+i.
    for (int i = 0; i < 4000; ++i) ini += "kw" + std::to_string(10000 + i) + "=G\n";  // 10 characters each
    const SECEditLangConfig config = loadIni(ini);
    EXPECT_EQ(config.keywordGroup("kw13275"), "G");  // entry 3276 ends at 32760 counting terminators
    // The next entry would end at 32770, past the limit, so it is not read.
    EXPECT_EQ(config.keywordGroup("kw13276"), "");
}

TEST_F(KvzLangConfigTest, UserSettingsInTheRegistryOverrideTheFileAndRoundTrip) {
    const std::string ini = "[ColorGroups]\nNumGroups=1\nGroup1=Comment\n[Comment]\nForeground=1,2,3\n";
    SECEditLangConfig config = loadIni(ini);
    // The overrides are written after a first load and take effect only when the file is loaded
    // again.
    registry.setValue(std::string(kUserKey) + "\\Editor", "TabSize", platform::RegValue::dword(8));
    registry.setValue(std::string(kUserKey) + "\\Font", "FaceName", platform::RegValue::str("Fixed"));
    registry.setValue(std::string(kUserKey) + "\\Color Groups\\Comment", "Foreground",
                      platform::RegValue::str("10,20,30"));
    config = loadIni(ini);
    EXPECT_EQ(config.editorOptions().tabSize, 8);
    EXPECT_EQ(config.font().faceName, "Fixed");
    EXPECT_EQ(config.colorGroup("Comment")->foreground, (Rgb{10, 20, 30}));
    // Saving writes every setting, defaults included, so Comment's white background appears as
    // "255,255,255".
    ASSERT_TRUE(config.saveUserSettings(registry, kUserKey));
    EXPECT_EQ(registry.getString(std::string(kUserKey) + "\\Color Groups\\Comment", "Background"),
              "255,255,255");
    // Loading once more reads the saved values back unchanged.
    const SECEditLangConfig again = loadIni(ini);
    EXPECT_EQ(again.colorGroups(), config.colorGroups());
    EXPECT_EQ(again.editorOptions(), config.editorOptions());
}

TEST_F(KvzLangConfigTest, TheShippedLanguageFileDescribesMorlang) {
    SECEditLangConfig config;
    // builtProgram gives the path of the lsp.ini built beside the program.
    config.load(migrate::testing::builtProgram("lsp.ini"), "LSP", registry, kUserKey);
    ASSERT_EQ(config.tags().size(), 3u);
    EXPECT_EQ(config.tagTable().at(";|"), 0);
    // Here ";" is a tag of its own, so it maps to its index 1 instead of kPartialTag.
    EXPECT_EQ(config.tagTable().at(";"), 1);
    for (const char* group : {"Text", "Text Selection", "Number", "Operator"})
        EXPECT_NE(config.colorGroup(group), nullptr) << group;
    EXPECT_EQ(config.keywordGroup("SETQ"), "Function");
}

}  // namespace
}  // namespace kvz
