// The table of search cases that the interactive search and kvz-scan must both get right.
#pragma once

#include <string>
#include <vector>

namespace kvz::testing {

// One search scenario: the test loads `rules` and `source`, then compares the stops reported by
// walkStops() with `stops` in order. An empty `stops` means no finding is reached.
struct SearchCase {
    // Shown through SCOPED_TRACE in search_test.cpp, so a failing case can be told apart from the
    // others in the table.
    std::string name;
    // One rule per line, with fields split by '|'; the title is the third field. As the cases
    // show, a leading 0, an empty pattern, a leading "//" and a blank line each leave the line out
    // of the search.
    std::string rules;               // rules file text
    std::string source;              // source file text
    // Worked example: in the block comment case, ";| old |; " fills columns 0 to 9. So "(command"
    // starts at column 10 and is 8 bytes long, giving "0:10:8:C" for the rule titled C.
    std::vector<std::string> stops;  // "line:column:length:title", 0-based, in the order Find reaches them
};

// A function-local static, built once on the first call; the returned reference stays valid for
// the rest of the program.
inline const std::vector<SearchCase>& searchCases() {
    // The two 100,000-byte lines are built only once. There, "0:100001:6:N" is 100,000 x's plus
    // "(" before the needle. The second line starts with semicolons, so its needle is hidden as a
    // comment.
    static const std::vector<SearchCase> cases = {
        {"code then semicolon hides the match",
         "1|\\(command|C|d\n",
         "(setq a 1) ; (command \"plot\")\n",
         {}},
        {"block comment in front is code again",
         "1|\\(command|C|d\n",
         ";| old |; (command \"plot\")\n",
         {"0:10:8:C"}},
        {"line comment is never searched", "1|\\(command|C|d\n", "   ; (command)\n\t;(command)\n", {}},
        {"line starting with a block comment is searched",
         "1|\\(command|C|d\n",
         ";|x|;(command)\n",
         {"0:5:8:C"}},
        {"unclosed block comment hides the match", "1|\\(command|C|d\n", ";| (command)\n", {}},
        {"semicolon inside a string hides the match",
         "1|\\(command|C|d\n",
         "(princ \"a;b\") (command \"x\")\n",
         {}},
        {"first rule in list order wins over a match further left",
         "1|plot|P|d\n1|\\(command|C|d\n",
         "(command \"plot\")\n(command \"x\")\n",
         {"0:10:4:P", "1:0:8:C"}},
        {"two findings on one line",
         "1|\\(foo\\)|F|d\n",
         "(setq a (foo) b (FOO))\n",
         {"0:8:5:F", "0:16:5:F"}},
        {"rest of the line after a finding starting with a comment",
         "1|\\(foo\\)|F|d\n",
         "(foo) ; (foo)\n",
         {"0:0:5:F"}},
        {"anchor matches again where the rest of the line starts",
         "1|^\\(foo\\)|F|d\n",
         "(foo)(foo) (foo)\n",
         {"0:0:5:F", "0:5:5:F"}},
        {"kept lines, disabled and empty rules are skipped",
         "// 1|foo|K|d\n\n0|foo|Off|d\n1||Empty|d\n1|foo|On|d\n",
         "(foo)\n",
         {"0:1:3:On"}},
        {"blank lines and a file without a final line end", "1|foo|F|d\n", "\n   \n\t\nfoo", {"3:0:3:F"}},
        {"case is ignored", "1|\\(command \"plot\"|P|d\n", "(COMMAND \"Plot\")\r\n", {"0:0:15:P"}},
        {"a possessive repeat stops at the line end", "1|a[^x]*+$|P|d\n", "ab\ncx\n", {"0:0:2:P"}},
        {"a comment after the match does not matter", "1|setq|S|d\n", "(setq x 1) ; ok\n", {"0:1:4:S"}},
        {"lines of 100,000 characters",
         "1|needle|N|d\n",
         std::string(100000, 'x') + "(needle)\n" + std::string(100000, ';') + "needle\n",
         {"0:100001:6:N"}},
        {"NUL bytes and invalid UTF-8 are plain bytes",
         "1|b\\(x|B|d\n",
         std::string("a\0b(x \xff\xfe b(x\n", 13) + "\xc3(\x80 b(X\n",
         {"0:2:3:B", "0:9:3:B", "1:4:3:B"}},
        {"several rules and lines",
         "1|\\(vx-[a-z]+-|V|d\n1|\\(command\\s+\"_?plot|P|d\n1|\\(setq\\s+(\\w+)\\s+\\1\\b|S|d\n",
         "(defun c:x ()\n  (setq a a) ; (setq b b)\n  (command \"_plot\") (vx-doc-open)\n  ;(vx-ent-x)\n  "
         "\"(vx-ent-y\"\n)\n",
         {"1:2:9:S", "2:20:8:V", "4:3:8:V"}},
    };
    return cases;
}

}  // namespace kvz::testing
