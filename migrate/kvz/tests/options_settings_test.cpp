// Tests of the Options dialog's logic, the rules' enabled check, closing, and the registry settings.
#include <gtest/gtest.h>

#include "migrate/kvz/testing/analyzer_fixture.h"

namespace kvz {
namespace {

using testing::AnalyzerTest;

// The exact message shown whenever no rule is enabled.
const char* kAllDisabled = "All search rules have been disabled.\nUse the Options dialog to enable rules.";

TEST(KvzOptionsDialog, EntriesSortedByTitleWithTheFindingSelected) {
    RuleList rules;
    // Comments and the empty line are parsed into kept lines, which do not become dialog entries.
    for (const char* line : {"// comment", "1|a|beta|d", "0|b|Alpha|d", "", "1|c|gamma|d", "1|d|Beta|d"})
        rules.push_back(parseRuleLine(line));
    // Arguments: the rule list, comment prefix "KVZ", auto-comment off, and the title of the
    // current finding.
    COptionsDlg dialog(rules, "KVZ", false, "Beta");
    std::vector<std::string> titles;
    for (const auto& e : dialog.entries()) titles.push_back(e.title + (e.checked ? "+" : "-"));
    // Entries are sorted by title ignoring case, and each carries the opposite of its rule's
    // disabled flag. beta and Beta, equal but for case, come out in file order here.
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha-", "beta+", "Beta+", "gamma+"}));
    // "Beta" selects entry 2, not "beta" at 1, because the title is compared with its case.
    EXPECT_EQ(dialog.selectedEntry(), 2);  // exact case
    EXPECT_EQ(COptionsDlg(rules, "KVZ", false, "").selectedEntry(), -1);
    EXPECT_EQ(COptionsDlg(rules, "KVZ", false, "delta").selectedEntry(), -1);

    // Indexes are sorted positions: entry 0 is Alpha (rules[2]) and entry 3 is gamma (rules[4]).
    dialog.setChecked(0, true);
    dialog.setChecked(3, false);
    EXPECT_EQ(rules[2].disabled, 1);  // nothing changes before OK
    // onOK writes the checks back into the rule list; kept lines stay kept.
    dialog.onOK();
    EXPECT_EQ(rules[2].disabled, 0);
    EXPECT_EQ(rules[4].disabled, 1);
    EXPECT_EQ(rules[0].kept, 1);
}

class KvzOptionsTest : public AnalyzerTest {};

TEST_F(KvzOptionsTest, OkTakesPrefixAndAutoCommentAndRechecksTheRules) {
    ASSERT_TRUE(start("1|foo|Foo|d\n"));
    open({source("a.lsp", "(foo)\n")});
    analyzer->FindIssue();
    // The options callback plays the user: it edits the dialog and returns true for OK.
    view.options = [](COptionsDlg& d) {
        EXPECT_EQ(d.selectedEntry(), 0);
        d.setChecked(0, false);
        d.setCommentPrefix("");
        return true;
    };
    analyzer->onOptions();
    EXPECT_TRUE(analyzer->rulesChanged());
    // An empty prefix is not taken; the prefix stays "KVZ".
    EXPECT_EQ(analyzer->commentPrefix(), "KVZ");
    // Unchecking the only rule shows the all-disabled message and turns off Find and Recheck.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{kAllDisabled});
    EXPECT_FALSE(view.isEnabled(Control::Find));
    EXPECT_FALSE(view.isEnabled(Control::Recheck));

    view.options = [](COptionsDlg& d) {
        d.setChecked(0, true);
        d.setAutoComment(true);
        d.setCommentPrefix("MIG");
        return true;
    };
    analyzer->onOptions();
    EXPECT_TRUE(view.isEnabled(Control::Find));
    EXPECT_TRUE(analyzer->autoComment());
    // With auto-comment on, Insert Comment is disabled.
    EXPECT_FALSE(view.isEnabled(Control::InsertComment));  // comments come by themselves now
    // No position has been stored, so it stays empty in the saved settings.
    EXPECT_EQ(analyzer->settings(), (KvzSettings{std::nullopt, "MIG", true}));

    view.options = [](COptionsDlg& d) {
        d.setChecked(0, false);
        return false;  // Cancel
    };
    analyzer->onOptions();
    // After Cancel, the unchecked box is not applied.
    EXPECT_EQ(analyzer->rules()[0].disabled, 0);
}

TEST_F(KvzOptionsTest, CloseRewritesTheRulesOnlyAfterAnOptionsOk) {
    // The file holds a kept comment, a disabled rule with a leading blank and a fifth field, and
    // an enabled rule.
    const std::string text = "// kept\n x|a|b|c|d\n1|p|t|e\n";
    ASSERT_TRUE(start(text));
    // With no Options OK, closing leaves the file byte for byte as it was, LF endings included.
    EXPECT_TRUE(analyzer->onCloseButton());
    EXPECT_EQ(migrate::testing::readFile(rulesPath()), text);
    view.options = [](COptionsDlg&) { return true; };
    analyzer->onOptions();
    EXPECT_TRUE(analyzer->onCloseButton());
    // After an OK, closing rewrites the file: CR LF endings, "x" written as 0, and the leading
    // blank and fifth field dropped.
    EXPECT_EQ(migrate::testing::readFile(rulesPath()), "// kept\r\n0|a|b|c\r\n1|p|t|e\r\n");
}

TEST_F(KvzOptionsTest, CloseAsksAboutUnsavedTextAndCancelCountsAsNo) {
    ASSERT_TRUE(start("1|p|t|e\n"));
    const std::string a = source("a.lsp", "(a)\n");
    open({a});
    editor.insertText({0, 0}, ";");
    // Cancel counts as No: the close still goes ahead, and the edit is not saved.
    ui.script.queueAnswer(platform::IDCANCEL);
    EXPECT_TRUE(analyzer->onCloseButton());
    EXPECT_EQ(migrate::testing::readFile(a), "(a)\n");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Save changes to current file?"});
    // Yes saves the edited text before closing.
    ui.script.queueAnswer(platform::IDYES);
    EXPECT_TRUE(analyzer->onCloseButton());
    EXPECT_EQ(migrate::testing::readFile(a), ";(a)\n");
}

TEST_F(KvzOptionsTest, MissingOrCommentOnlyRulesFile) {
    // The path is missing, so start fails and shows two messages: an error about the file, then
    // the all-disabled alert.
    analyzer = std::make_unique<Analyzer>(view, editor, dir / "missing.kvz");
    EXPECT_FALSE(analyzer->start({}));
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Unable to Open KVZ Rules File.", kAllDisabled}));
    EXPECT_EQ(ui.script.messages()[0].caption, "KVZ Error");
    EXPECT_EQ(ui.script.messages()[1].caption, "KVZ Alert");

    ui.script.clearQuestions();
    // A file of comments and blank lines loads, but with no enabled rule every action control and
    // the editor are disabled.
    ASSERT_TRUE(start("// only comments\n\n   // and more\n"));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{kAllDisabled});
    EXPECT_FALSE(analyzer->anyRuleEnabled());
    // The dialog takes a modifiable list, so the const is cast away; here the dialog is only read.
    COptionsDlg dialog(const_cast<RuleList&>(analyzer->rules()), "KVZ", false, "");
    EXPECT_TRUE(dialog.entries().empty());
    for (const Control c : {Control::InsertComment, Control::Save, Control::NextFile, Control::Find,
                            Control::Recheck, Control::Print, Control::Stop})
        EXPECT_FALSE(view.isEnabled(c));
    EXPECT_FALSE(editor.isEnabled());
}

class KvzSettingsTest : public ::testing::Test {
  protected:
    migrate::testing::TempFolder dir;
    // The registry is stored under the test's own temp folder, so each test starts from an empty
    // one.
    platform::Registry registry{dir / "registry"};
};

TEST_F(KvzSettingsTest, FirstRunDefaultsAndRoundTrip) {
    // An empty registry reads back as the default settings.
    EXPECT_EQ(readSettings(registry), KvzSettings{});
    const KvzSettings s{WindowRect{-10, 20, 800, 600}, "MIG", true};
    ASSERT_TRUE(writeSettings(registry, s));
    // The position is stored as four numbers separated by spaces, and AutoComment as a DWORD.
    EXPECT_EQ(registry.getString(std::string(kKvzKey) + "\\Settings", "Position"), "-10 20 800 600");
    EXPECT_EQ(registry.getValue(std::string(kKvzKey) + "\\Settings", "AutoComment"),
              platform::RegValue::dword(1));
    EXPECT_EQ(readSettings(registry), s);
}

TEST_F(KvzSettingsTest, PositionNeedsFourNumbers) {
    EXPECT_EQ(parsePosition("1 2 3 4"), (WindowRect{1, 2, 3, 4}));
    // Leading blanks and negative numbers are accepted. Fewer than four numbers, or non-numbers,
    // give no position.
    EXPECT_EQ(parsePosition(" -1 -2 3 4"), (WindowRect{-1, -2, 3, 4}));
    EXPECT_EQ(parsePosition("1 2 3"), std::nullopt);
    EXPECT_EQ(parsePosition("a b c d"), std::nullopt);
    EXPECT_EQ(parsePosition(""), std::nullopt);
    registry.setValue(std::string(kKvzKey) + "\\Settings", "Position", platform::RegValue::str("12 x"));
    // A stored position that cannot be parsed reads back as no position; the rest of the settings
    // are kept.
    EXPECT_EQ(readSettings(registry).position, std::nullopt);
}

TEST_F(KvzSettingsTest, EditorSeedsAreWrittenWithTheirDefaultsAndKeepWhatIsThere) {
    const std::string lsp = std::string(kKvzKey) + "\\Editor\\LSP Files";
    const std::string other = std::string(kKvzKey) + "\\Editor\\Default Files";
    registry.setValue(lsp, "Tab size", platform::RegValue::dword(3));
    // A value of the wrong type is treated as absent and is written again with its default.
    registry.setValue(lsp, "Chroma", platform::RegValue::str("yes"));  // wrong type: seeded again
    ASSERT_TRUE(seedEditorValues(registry));
    // Each editor key ends up with 16 values, counting the ones that were already there.
    EXPECT_EQ(registry.values(lsp).size(), 16u);
    EXPECT_EQ(registry.values(other).size(), 16u);
    // A present value of the right type is kept: Tab size stays 3 here, while the default for
    // Default Files is 8.
    EXPECT_EQ(registry.getValue(lsp, "Tab size"), platform::RegValue::dword(3));
    EXPECT_EQ(registry.getValue(lsp, "Chroma"), platform::RegValue::dword(1));
    EXPECT_EQ(registry.getValue(other, "Tab size"), platform::RegValue::dword(8));
    EXPECT_EQ(registry.getString(lsp, "Comment Start 2"), ";|");
    EXPECT_EQ(registry.getString(lsp, "Comment End 2"), "|;");
    EXPECT_EQ(registry.getString(lsp, "Comment Start 1"), ";");
    EXPECT_EQ(registry.getString(lsp, "Extra word chars"), ":*->_");
    EXPECT_EQ(registry.getString(lsp, "Keywords"), "lsp.ini");
    EXPECT_EQ(registry.getString(other, "Keywords"), "default.ini");
    EXPECT_EQ(registry.getString(other, "Quote"), "255,0,0");
    // The LSP key gets block-comment markers ";|" and "|;", while Default Files gets empty ones.
    EXPECT_EQ(registry.getValue(other, "Comment Start 2"), platform::RegValue::str(""));
}

}  // namespace
}  // namespace kvz
