// Tests of the rules file: reading lines into rules, writing them back, and the shipped rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "migrate/kvz/regexp_finder.h"
#include "migrate/kvz/search_rule.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace kvz {
namespace {

using migrate::testing::TempFolder;

// One row: the input line, the rule parsed from it, and the line formatRuleLine writes back.
struct LineCase {
    std::string line;
    SearchRule expected;
    std::string writtenBack;
};

// Rule fields are pattern, title, description, disabled and kept. Only a first field of "1"
// enables a rule, and anything else is written back as 0. Fields past the fourth are dropped, and
// a missing title or description copies the field before it. Blanks in front of a rule are
// dropped, while blanks inside fields are kept. A line whose first non-blank is "//", or an empty
// line, is kept whole. A line of blanks only becomes an empty disabled rule.
TEST(KvzRulesFile, LinesAreReadAsRulesOrKeptLinesAndWrittenBack) {
    const std::vector<LineCase> cases = {
        {"1|pat|title|desc", {"pat", "title", "desc", 0, 0}, "1|pat|title|desc"},
        {"1|pat|title|desc|more", {"pat", "title", "desc", 0, 0}, "1|pat|title|desc"},
        {"x|pat|title|desc", {"pat", "title", "desc", 1, 0}, "0|pat|title|desc"},
        {"|pat|title|desc", {"pat", "title", "desc", 1, 0}, "0|pat|title|desc"},
        {"   1|pat|title|desc", {"pat", "title", "desc", 0, 0}, "1|pat|title|desc"},
        {"1|abc", {"abc", "abc", "abc", 0, 0}, "1|abc|abc|abc"},
        {"1|p|t", {"p", "t", "t", 0, 0}, "1|p|t|t"},
        {"1", {"1", "1", "1", 0, 0}, "1|1|1|1"},
        {"1| a b | t |", {" a b ", " t ", "", 0, 0}, "1| a b | t |"},
        {"1|a//b|t|d", {"a//b", "t", "d", 0, 0}, "1|a//b|t|d"},
        {"  // 1|a|b|c", {"  // 1|a|b|c", "", "", 0, 1}, "  // 1|a|b|c"},
        {"// comment", {"// comment", "", "", 0, 1}, "// comment"},
        // A tab is a blank as a space is: in front of "//" and in front of a rule.
        {"\t// comment", {"\t// comment", "", "", 0, 1}, "\t// comment"},
        {" \t \t// 1|a|b|c", {" \t \t// 1|a|b|c", "", "", 0, 1}, " \t \t// 1|a|b|c"},
        {"\t1|pat|title|desc", {"pat", "title", "desc", 0, 0}, "1|pat|title|desc"},
        {"\t", {"", "", "", 1, 0}, "0|||"},
        {"", {"", "", "", 0, 1}, ""},
        {"  ", {"", "", "", 1, 0}, "0|||"},
        {"1|\\(caf\xe9\\)|Caf\xe9|d\\n\\te",
         {"\\(caf\xe9\\)", "Caf\xe9", "d\\n\\te", 0, 0},
         "1|\\(caf\xe9\\)|Caf\xe9|d\\n\\te"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line [" + c.line + "]");
        const SearchRule rule = parseRuleLine(c.line);
        EXPECT_EQ(rule, c.expected);
        EXPECT_EQ(formatRuleLine(rule), c.writtenBack);
    }
}

// Loading takes CR LF, LF and a last line with no end. The empty line becomes a kept entry.
TEST(KvzRulesFile, LoadAcceptsLfAndCrLfAndSaveWritesCrLfAfterEveryEntry) {
    TempFolder dir;
    const std::string path = dir / "rules.kvz";
    // The byte \xe4 in the pattern is kept as it is through loading and saving.
    migrate::testing::writeFile(path, "// head\r\n\n x|a|b|c|d\r\n1|p\xe4t|T|D");
    RuleList rules;
    ASSERT_TRUE(LoadRules(path, rules));
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].kept, 1);
    EXPECT_EQ(rules[1].kept, 1);
    EXPECT_EQ(rules[2].disabled, 1);
    EXPECT_EQ(rules[3].pattern, "p\xe4t");
    ASSERT_TRUE(SaveRules(path, rules));
    // Every entry, the last one included, is followed by CR LF. Reloading the saved file gives the
    // same list.
    EXPECT_EQ(migrate::testing::readFile(path), "// head\r\n\r\n0|a|b|c\r\n1|p\xe4t|T|D\r\n");
    RuleList again;
    ASSERT_TRUE(LoadRules(path, again));
    EXPECT_EQ(again, rules);
}

// A load that fails, whether on a missing file or on a folder, leaves the list as it was.
TEST(KvzRulesFile, MissingFileFailsAndLeavesTheListAlone) {
    TempFolder dir;
    RuleList rules = {parseRuleLine("1|a|b|c")};
    EXPECT_FALSE(LoadRules(dir / "rules.kvz", rules));
    EXPECT_FALSE(LoadRules(dir.path(), rules));  // a folder is not a rules file
    EXPECT_EQ(rules.size(), 1u);
}

// Saving through a symlink writes the target file, leaves the link a link, and keeps the target's
// 0640 mode.
TEST(KvzRulesFile, SaveWritesThroughALinkAndKeepsTheFilesMode) {
    TempFolder dir;
    const std::string real = dir / "shared/rules.kvz", link = dir / "rules.kvz";
    migrate::testing::writeFile(real, "1|a|b|c\r\n");
    ::chmod(real.c_str(), 0640);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(SaveRules(link, {parseRuleLine("0|a|b|c")}));
    EXPECT_EQ(migrate::testing::readFile(real), "0|a|b|c\r\n");
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(KvzRulesFile, SaveThatCannotCreateTheFileFails) {
    TempFolder dir;
    // Saving fails when the parent folder does not exist.
    EXPECT_FALSE(SaveRules(dir / "missing/rules.kvz", {parseRuleLine("1|a|b|c")}));
}

TEST(KvzRulesFile, DescriptionEscapesBecomeCrLfThenTab) {
    EXPECT_EQ(resolveEscapes("a\\nb\\tc"), "a\r\nb\tc");
    // A doubled backslash is not an escape: the first backslash stays, and the second starts \n,
    // giving backslash, CR, LF. An unknown escape such as \x is left as written.
    EXPECT_EQ(resolveEscapes("\\\\n"), "\\\r\n");
    EXPECT_EQ(resolveEscapes("no escapes \\x"), "no escapes \\x");
}

TEST(KvzShippedRules, AtLeastThirtyRulesThatAllCompileWithCommentsAndDisabledOnes) {
    RuleList rules;
    // The shipped rules.kvz is the one built beside the program, the same file kvz-scan uses by
    // default.
    ASSERT_TRUE(LoadRules(migrate::testing::builtProgram("rules.kvz"), rules));
    int active = 0, disabled = 0, kept = 0;
    CRegExpFinder finder;
    finder.setIgnoreCase(true);
    for (const auto& rule : rules) {
        if (rule.kept) {
            ++kept;
            continue;
        }
        rule.disabled ? ++disabled : ++active;
        // Every rule that is not a kept line must compile with case ignored, have a title, and
        // have a description that differs from its title.
        EXPECT_TRUE(finder.compiled(rule.pattern)->ok())
            << rule.title << ": " << finder.compiled(rule.pattern)->error();
        EXPECT_FALSE(rule.title.empty());
        EXPECT_NE(rule.description, rule.title);
    }
    // At least 30 rules, at least one of them disabled, and at least one kept line.
    EXPECT_GE(active + disabled, 30);
    EXPECT_GT(disabled, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace kvz
