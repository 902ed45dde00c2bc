// Tests of the page layout of printing.
#include "migrate/kvz/editor/print_layout.h"

#include <gtest/gtest.h>

namespace kvz {
namespace {

TEST(KvzPrintLayout, OnePageFilePrintsTheRuleAndFooterPageOne) {
    const auto pages = layoutPages(12, 1000, 20);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lineCount, 12);
    EXPECT_TRUE(pages[0].rule);
    EXPECT_EQ(pages[0].ruleY, 12 * 20 + 10);
    EXPECT_TRUE(pages[0].footer);
    EXPECT_EQ(pages[0].footerText, "Page: 1");
}

TEST(KvzPrintLayout, LinesPerPageLeaveALineAndAHalfForRuleAndFooter) {
    struct Case {
        int lines, pageHeight, lineHeight;
        std::vector<int> perPage;
        bool rule, footer;
    };
    const std::vector<Case> cases = {
        {100, 1000, 20, {48, 48, 4}, true, true},  // 48 lines + 1.5 = 990 <= 1000
        {49, 990, 20, {48, 1}, true, true},        // exactly fits
        {3, 30, 20, {1, 1, 1}, true, false},       // a line and a half: only the rule
        {2, 15, 20, {1, 1}, false, false},         // not even one line: one per page anyway
        {0, 1000, 20, {1}, true, true},            // an empty text still prints one page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines on " + std::to_string(c.pageHeight));
        const auto pages = layoutPages(c.lines, c.pageHeight, c.lineHeight);
        std::vector<int> perPage;
        for (const auto& p : pages) perPage.push_back(p.lineCount);
        EXPECT_EQ(perPage, c.perPage);
        EXPECT_EQ(pages.front().rule, c.rule);
        EXPECT_EQ(pages.front().footer, c.footer);
        EXPECT_EQ(pages.back().footerText, c.footer ? "Page: " + std::to_string(pages.size()) : "");
    }
}

}  // namespace
}  // namespace kvz
