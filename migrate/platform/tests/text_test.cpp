// Tests of the text helpers.
#include "migrate/platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextCase, UpperCasesOnlyAsciiLetters) {
    EXPECT_EQ(toUpper("abc\xE4z1"), "ABC\xE4Z1");
    EXPECT_TRUE(iequals("ScrLogON", "SCRLOGON"));
    EXPECT_FALSE(iequals("abc", "abcd"));
    EXPECT_LT(icompare("abc", "ABD"), 0);
    EXPECT_EQ(ifind("Hello World", "WORLD"), 6u);
}

TEST(TextLines, ReadsLfAndCrLfAndKeepsLastLineWithoutEnd) {
    struct Case {
        const char* content;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.content), c.lines) << c.content;
}

TEST(TextLines, WritesCrLfAfterEveryLine) {
    EXPECT_EQ(joinLinesCrLf({"[General]", "", "x"}), "[General]\r\n\r\nx\r\n");
}

TEST(TextArgs, FillsNumberedMarkersInOrder) {
    EXPECT_EQ(fillArgs("Invalid property value: %1=%2", {"TIMEOUT", "x"}),
              "Invalid property value: TIMEOUT=x");
    EXPECT_EQ(fillArgs("%1 and %3", {"a"}), "a and %3");
    EXPECT_EQ(fillArgs("100%", {}), "100%");
}

TEST(TextSplit, KeepsEmptyFields) {
    EXPECT_EQ(split("a\t\tc", '\t'), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(split("", '\t'), (std::vector<std::string>{""}));
    EXPECT_EQ(trim("  x \t"), "x");
}

}  // namespace
}  // namespace platform
