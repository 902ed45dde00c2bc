// Tests of the matcher: the dialect, byte positions, empty and broken patterns, hostile subjects.
#include <gtest/gtest.h>

#include "migrate/kvz/regexp_finder.h"

namespace kvz {
namespace {

// One row of the table: the expected kind, plus the byte index and length, which are only checked
// when the kind is Found.
struct FindCase {
    std::string pattern;
    std::string text;
    MatchResult::Kind kind;
    std::size_t index = 0;
    std::size_t length = 0;
};

// Rows are searched with case ignored. "x*" skips the empty matches at 0 and 1 and reports "xx" at
// 2. "c$" finds the last c at 6. "[^]" matches any single byte.
TEST(KvzMatcher, FirstMatchIgnoringCaseWithBytePositions) {
    const std::vector<FindCase> cases = {
        {"\\(COMMAND", "  (command \"plot\")", MatchResult::Found, 2, 8},
        {"plot", "(command \"PLOT\") ; plot", MatchResult::Found, 10, 4},
        {"x*", "abxxc", MatchResult::Found, 2, 2},  // an empty match is never a finding
        {"^", "abc", MatchResult::NotFound},
        {"c$", "abc abc", MatchResult::Found, 6, 1},
        {"\\u0041b", "xab", MatchResult::Found, 1, 2},
        {"(a)?\\1b", "cb", MatchResult::Found, 1, 1},  // a backreference to an unset group matches empty
        {"[^]z", "\x01z", MatchResult::Found, 0, 2},
        {"\xe9t\xe9", "caf \xc9T\xc9 \xe9T\xe9", MatchResult::Found, 8, 3},  // only ASCII letters fold
        {"b\\x00c", std::string("a\0b\0c", 5), MatchResult::Found, 2, 3},
        {"d", "\xff\xfe\xc3(d", MatchResult::Found, 4, 1},  // invalid UTF-8 is just bytes
        {"", "anything", MatchResult::NotFound},
        {"zzz", "abc", MatchResult::NotFound},
    };
    // One finder serves every row, so compiled patterns are reused across the rows.
    CRegExpFinder finder;
    finder.setIgnoreCase(true);
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern [" + c.pattern + "]");
        const MatchResult m = finder.Find(c.pattern, c.text);
        EXPECT_EQ(m.kind, c.kind) << m.error;
        if (c.kind != MatchResult::Found) continue;
        EXPECT_EQ(m.index, c.index);
        EXPECT_EQ(m.length, c.length);
    }
}

TEST(KvzMatcher, IgnoreCaseIsOffUntilSet) {
    CRegExpFinder finder;
    // A new finder matches case exactly until setIgnoreCase(true) is called.
    EXPECT_EQ(finder.Find("ABC", "abc").kind, MatchResult::NotFound);
    finder.setIgnoreCase(true);
    EXPECT_EQ(finder.Find("ABC", "abc").kind, MatchResult::Found);
}

TEST(KvzMatcher, PatternsAreCompiledOnceAndKept) {
    CRegExpFinder finder;
    finder.setIgnoreCase(true);
    const auto first = finder.compiled("\\(setq\\s+");
    // The same pattern text gives back the very same compiled object.
    EXPECT_EQ(finder.compiled("\\(setq\\s+"), first);
}

TEST(KvzMatcher, BrokenPatternFailsWithTheCompilersMessage) {
    CRegExpFinder finder;
    finder.setIgnoreCase(true);
    // An unclosed group, an unclosed class, a reversed range, a leading (*UTF) and a trailing
    // backslash are each compile failures. Each error text mentions the offset.
    for (const std::string pattern : {"\\(command(", "[abc", "a{2,1}", "(*UTF)a", "x\\"}) {
        const MatchResult m = finder.Find(pattern, "(command(");
        EXPECT_EQ(m.kind, MatchResult::Failed) << pattern;
        EXPECT_NE(m.error.find("offset"), std::string::npos) << m.error;
    }
}

TEST(KvzMatcher, RunawayBacktrackingOnAHugeLineFailsInsteadOfHanging) {
    CRegExpFinder finder;
    finder.setIgnoreCase(true);
    const std::string line(100000, 'a');
    // Backtracking on 100000 'a' is cut off, and the finder reports Failed with a message rather
    // than NotFound.
    const MatchResult m = finder.Find("(a+)+\\d", line);
    EXPECT_EQ(m.kind, MatchResult::Failed);
    EXPECT_FALSE(m.error.empty());
    // The finder still works after the failure: a{5}$ is found at 100000-5 = 99995.
    EXPECT_EQ(finder.Find("a{5}$", line).index, line.size() - 5);
}

}  // namespace
}  // namespace kvz
