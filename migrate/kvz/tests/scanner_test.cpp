// Tests of the whole-file scanner: pattern facts, the literal pass, and agreement with the interactive
// search on generated sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "migrate/kvz/batch_scanner.h"
#include "migrate/kvz/pattern_facts.h"
#include "migrate/kvz/testing/analyzer_fixture.h"

namespace kvz {
namespace {

TEST(KvzPatternFacts, RequiredRunsAndWholeTextSafety) {
    struct Case {
        std::string pattern;
        std::vector<std::string> runs;
        bool safe;
    };
    const std::vector<Case> cases = {
        {"\\(command\\s+\"[._]*-?plot\"", {"(command", "\"", "plot\""}, true},
        {"\\(SETQ\\s+(\\w+)\\s+\\(append\\s+\\1\\s", {"(setq", "(append"}, true},
        {"ab?c*d+e{2}f{0,3}g", {"a", "d", "e", "g"}, true},
        {"x[]abc]y[^]z", {"x", "abc]y", "z"}, true},  // "[]" and "[^]" are whole classes here
        {"a[[:alpha:]]b", {}, true},
        {"(?:ab)cd\\.e", {"cd.e"}, true},
        {"^foo$", {"foo"}, true},
        {"foo(?=bar)", {}, false},
        {"(?<!x)foo", {}, false},
        {"(?i)foo", {}, false},
        {"(*CRLF)foo", {}, false},
        {"\\Qa.b\\E", {}, false},
        {"foo\\z", {}, false},
        {"a|b", {}, true},
        {"\\x41bc", {}, true},
        {"a{,3}b", {}, true},
        {"a[^x]*+$", {"a"}, false},  // a possessive repeat may swallow a line break for good
        {"(?:\\s++)x", {"x"}, false},
        {"a\\++[+]+", {"a+"}, true},
        {"x[]++", {"x"}, false},
        {"[[:space:]x]++y", {}, false},
        {"[[:space:]+]+y", {}, true},
        {"", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const PatternFacts facts = analysePattern(c.pattern);
        EXPECT_EQ(facts.requiredRuns, c.runs);
        EXPECT_EQ(facts.wholeTextSafe, c.safe);
    }
}

TEST(KvzLiteralSet, FindsEveryOccurrenceOfEveryLiteralIgnoringCase) {
    LiteralSet set;
    const int command = set.add("(command");
    const int ab = set.add("ab");
    const int abc = set.add("abc");
    EXPECT_EQ(set.add("ab"), ab);
    std::vector<LiteralSet::Hit> hits;
    set.scan(
        "(COMMAND abAbc (comman\xe4"
        "ab",
        hits);
    std::vector<std::pair<std::size_t, int>> got;
    for (const auto& h : hits) got.emplace_back(h.position, h.id);
    std::sort(got.begin(), got.end());  // literals found at one place come in any order
    EXPECT_EQ(got, (std::vector<std::pair<std::size_t, int>>{
                       {0, command}, {9, ab}, {11, ab}, {11, abc}, {23, ab}}));
    EXPECT_TRUE(containsCaseless("x(SetQ y", "(setq"));
    EXPECT_FALSE(containsCaseless("(set", "(setq"));
}

/// Random sources from Morlang-like pieces, with comments, strings, odd bytes and line ends.
std::string randomSource(std::mt19937& rng, int lines, int maxPieces = 8) {
    static const std::vector<std::string> pieces = {
        "(setq a a)",
        "(setq b (append b x))",
        "(command \"_plot\")",
        "(command \"x\")",
        ";",
        ";|",
        "|;",
        "\"",
        "\"a;b\"",
        " ",
        "  ",
        "\t",
        "(foo)",
        "FOO",
        "foo",
        "(vx-x)",
        "(VXA-Y-",
        "x1",
        "12",
        "$",
        "^",
        "\r",
        std::string("\0", 1),
        "\xff\xfe",
        "\xc3\xa9",
        "(getvar \"dwgname\")",
        "bar",
        "(",
        ")",
        "e-",
        "b\rr",
        "r",
    };
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, maxPieces), end(0, 3);
    std::string out;
    for (int l = 0; l < lines; ++l) {
        for (int k = count(rng); k > 0; --k) out += pieces[pick(rng)];
        out += end(rng) == 0 ? "\r\n" : "\n";
    }
    return out;
}

class KvzScannerAgreementTest : public testing::AnalyzerTest {
  protected:
    /// Asserts that the scanner stops where Recheck and Find stop, on `rounds` generated sources.
    void expectAgreement(const std::string& rules, unsigned seed, int rounds, int lines, int maxPieces) {
        std::mt19937 rng(seed);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string text = randomSource(rng, lines, maxPieces);
            ASSERT_TRUE(start(rules));
            open({source("gen.lsp", text)});
            const auto expected = walkStops();

            const ScanRules scanRules(analyzer->rules(), nullptr);
            FileScanner scanner(scanRules, nullptr);
            std::vector<std::string> got;
            for (const auto& s : scanner.scan(text))
                got.push_back(std::to_string(s.line) + ":" + std::to_string(s.column) + ":" +
                              std::to_string(s.length) + ":" + analyzer->rules()[s.rule].title);
            ASSERT_EQ(got, expected);
        }
    }
};

TEST_F(KvzScannerAgreementTest, StopsEqualTheInteractiveSearchOnGeneratedSources) {
    const std::string rules =
        "1|\\(setq\\s+(\\w+)\\s+\\1\\b|Same|d\n"  // literal and backreference
        "1|foo\\)?$|Foo at end|d\n"               // literal, anchored at the line end
        "1|^\\s*\\(\\w|Line start|d\n"            // no literal: whole-file search
        "1|[a-z]-$|Dash end|d\n"                  // no literal, anchored at the end
        "1|(?<=\\()vx|After paren|d\n"            // lookbehind: every line
        "1|\\(command\\s+\"_?plot|Plot|d\n"       // several required texts
        "0|bar|Off|d\n"
        "1|b.r|Bar|d\n"  // a dot must not cross a lone CR
        "1|\\d+|Digits|d\n";
    expectAgreement(rules, 20240611, 25, 60, 8);
}

TEST_F(KvzScannerAgreementTest, LongLinesWithManyStopsGiveTheSameStops) {
    // After a stop the rest of the line is searched as a text of its own: "^" matches there, a word
    // boundary and lookbehinds see nothing in front of it, and \G and \K depend on where it starts.
    const std::string rules =
        "1|^\\(?\\w|Rest start|d\n"
        "1|\\bfoo|Word foo|d\n"
        "1|(?<=a;b\"?)\\w|After a;b|d\n"
        "1|\\Gr|At start|d\n"
        "1|x\\K1|Kept|d\n"
        "1|\\(setq\\s+(\\w+)\\s+\\1\\b|Same|d\n"
        "1|b.r|Bar|d\n"
        "1|\\d+|Digits|d\n";
    expectAgreement(rules, 7, 30, 6, 120);
}

}  // namespace
}  // namespace kvz
