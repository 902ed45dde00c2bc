// The menu scanner: tokens, values and states for each section kind, double-byte text and the limits.
#include <gtest/gtest.h>

#include <sstream>

#include "migrate/ckcore/menu_scanner.h"
#include "migrate/ckcore/testing/string_source.h"

namespace Halyard {
namespace {

using testing::StringSource;

// All tokens of `input`, each as "code", "code:text" and/or "=number".
std::string scanAll(const std::string& input, LeadBytes::Kind lead = LeadBytes::Kind::Utf8,
                    std::string* diagnostics = nullptr) {
    // Each call builds its own source, diagnostics stream and scanner, so nothing from an earlier
    // input carries into the next scan.
    StringSource source(input);
    std::ostringstream diag;
    // Diagnostics go to a local stream and reach the caller only through `diagnostics`. Tests that
    // pass no pointer still get their tokens.
    Diagnostics d(diag);
    MenuScanner scanner(source, LeadBytes(lead), d);
    std::string out;
    // One TokenValue serves every call. Its text and number are read right after each next(),
    // before the following call can change them.
    TokenValue v;
    // The guard caps the loop at 100000 tokens. A scanner that never returns 0 then fails the test
    // with a wrong string instead of hanging it.
    for (int guard = 0; guard < 100000; ++guard) {
        int t = scanner.next(v);
        if (t == 0) break;
        if (!out.empty()) out += ' ';
        out += std::to_string(t);
        // Text is printed only for a positive length. So 274 prints bare, while 283 with text
        // "&File" prints "283:&File".
        if (v.length > 0) out += ":" + std::string(scanner.text(v));
        // A number of zero is not printed. "303:10=10" shows both text and number, but a numeric
        // field of 0 would print with no "=0".
        if (v.number != 0) out += "=" + std::to_string(v.number);
    }
    // The string is assigned even when empty. A caller that reuses one string across scans sees
    // only the latest scan's diagnostics.
    if (diagnostics) *diagnostics = diag.str();
    return out;
}

// One table row: `name` becomes the test's name through the lambda of each instantiation, and
// `tokens` is the expected scanAll string for `input`.
struct ScanCase {
    const char* name;
    std::string input;
    std::string tokens;
};

class ScannerTable : public ::testing::TestWithParam<ScanCase> {};

// Every row is scanned as UTF-8 and must also leave no diagnostics, so the tables hold only inputs
// the scanner takes without complaint.
TEST_P(ScannerTable, GivesTheTokens) {
    std::string diagnostics;
    EXPECT_EQ(scanAll(GetParam().input, LeadBytes::Kind::Utf8, &diagnostics), GetParam().tokens);
    EXPECT_EQ(diagnostics, "");
}

// The header word after the stars is the token text, e.g. "***Pop12" gives "260:Pop12". "**S 3"
// gives text S with number 3, but "**S 3x" keeps "S 3x" whole as another token. Lines under
// ***COMMENT, and `**` lines not matched as sub-sections, give nothing. A last line with no line
// end simply lacks the closing 10.
INSTANTIATE_TEST_SUITE_P(
    Sections, ScannerTable,
    ::testing::Values(
        ScanCase{"PopSpellings", "***pop1\n***POP1\n***Pop12\n", "260:pop1 10 260:POP1 10 260:Pop12 10"},
        ScanCase{"IconIsImage", "***ICON\n***IMAGE\n", "261:ICON 10 261:IMAGE 10"},
        ScanCase{
            "OtherHeaders",
            "***BUTTONS1\n***AUX2\n***SCREEN\n***TABLET3\n***ACCELERATORS\n***HELPSTRINGS\n***TOOLBARS\n",
            "258:BUTTONS1 10 259:AUX2 10 262:SCREEN 10 263:TABLET3 10 271:ACCELERATORS 10 "
            "272:HELPSTRINGS 10 273:TOOLBARS 10"},
        ScanCase{"MenuGroupValueAfterEquals", "***MENUGROUP=VEXA\n", "264:VEXA 10"},
        ScanCase{"UnknownHeaderIsUserSection", "***MYSECTION\n", "265:MYSECTION 10"},
        ScanCase{"CommentSectionYieldsNothing", "***COMMENT\nID_X [x]\n  text\n***POP1\n", "260:POP1 10"},
        ScanCase{"SubSectionCommentSkipped", "***POP1\n**comment about\n[x]\n**FILE\n[&File]\n",
                 "260:POP1 10 267:FILE 10 274 283:&File 284 10"},
        ScanCase{"SubSectionLineAndSubSection", "**S 3\n**TB_DRAW\n**S 3x\n",
                 "266:S=3 10 267:TB_DRAW 10 267:S 3x 10"},
        ScanCase{"BlankLines", "  \t\n\n", "269 10 269 10"},
        ScanCase{"LastLineWithoutEnd", "***POP1\n[&File]", "260:POP1 10 274 283:&File 284"}),
    [](const auto& info) { return info.param.name; });

// An identifier before the bracket gives its own token (268), and text after `]` comes back as one
// token (270). A caret starts an icon only when a closing `^` follows; otherwise it stays in the
// label text. A label cut by its line end closes without 284 and with no diagnostic.
INSTANTIATE_TEST_SUITE_P(
    PopLabels, ScannerTable,
    ::testing::Values(
        ScanCase{"NameTagLabelMacro", "***POP1\nID_New   [&New]^C^C_new\n",
                 "260:POP1 10 268:ID_New 274 283:&New 284 270:^C^C_new 10"},
        ScanCase{"BeginHier", "***POP1\n[->&File]\n", "260:POP1 10 274 276 283:&File 284 10"},
        ScanCase{"TwoEndHier", "***POP1\n[<-<-Exit]\n", "260:POP1 10 274 277 277 283:Exit 284 10"},
        ScanCase{"Separator", "***POP1\n[--]\n", "260:POP1 10 274 275 284 10"},
        ScanCase{"GrayMarkMnemonicIcon", "***POP1\n[~!.^ICO1^/XE&xit]\n",
                 "260:POP1 10 274 278 279:.=46 281:ICO1 280:X=88 283:E&xit 284 10"},
        ScanCase{"DieselKeepsDollarParen", "***POP1\n[$(if,$(getvar,modelview),~)Paper]\n",
                 "260:POP1 10 274 282 283:$(if,$(getvar,modelview),~)Paper 284 10"},
        ScanCase{"TabEscape", "***POP1\n[Cu&t\\tCtrl+X]\n", "260:POP1 10 274 283:Cu&t\tCtrl+X 284 10"},
        ScanCase{"CaretPairIsIcon", "***POP1\n[^C^]\n", "260:POP1 10 274 281:C 284 10"},
        ScanCase{"CaretWithoutCloseIsText", "***POP1\n[^C]\n", "260:POP1 10 274 283:^C 284 10"},
        ScanCase{"LineEndsInsideLabel", "***POP1\n[Open\n[x]\n",
                 "260:POP1 10 274 283:Open 10 274 283:x 284 10"}),
    [](const auto& info) { return info.param.name; });

// A trailing `+` joins the next line with the plus dropped, so "^C^C_line+", "0,0+", "10,10" give
// "^C^C_line0,010,10". A `+` followed by blanks is kept as text, and an identifier with no bracket
// label stays inside the macro.
INSTANTIATE_TEST_SUITE_P(
    Macros, ScannerTable,
    ::testing::Values(ScanCase{"ThreeLineMacro", "***BUTTONS1\n^C^C_line+\n0,0+\n10,10\n",
                               "258:BUTTONS1 10 270:^C^C_line0,010,10 10"},
                      ScanCase{"PlusOnlyStartsEmpty", "***AUX1\n+\n$p0=*\n", "259:AUX1 10 270:$p0=* 10"},
                      ScanCase{"PlusThenBlanksIsNoContinuation", "***AUX1\nabc+ \nx\n",
                               "259:AUX1 10 270:abc+  10 270:x 10"},
                      ScanCase{"IdentifierWithoutLabelIsMacro", "***POP1\nID_X  _line\n",
                               "260:POP1 10 270:ID_X  _line 10"},
                      ScanCase{"ScreenLabelInGeneral", "***SCREEN\n[VEXA  ]^C^C$S=S\n",
                               "262:SCREEN 10 274 283:VEXA   284 270:^C^C$S=S 10"}),
    [](const auto& info) { return info.param.name; });

// None of the comment forms gives a token. Text after a closing `|;` is scanned as part of that
// same line.
INSTANTIATE_TEST_SUITE_P(
    Comments, ScannerTable,
    ::testing::Values(ScanCase{"WholeLineComment", "// header comment\n***POP1\n", "260:POP1 10"},
                      ScanCase{"TrailingComment", "***POP1\n[x]// note\n", "260:POP1 10 274 283:x 284 10"},
                      ScanCase{"BlockCommentOverLines", "***POP1\n;| one\ntwo |;[x]\n",
                               "260:POP1 10 274 283:x 284 10"}),
    [](const auto& info) { return info.param.name; });

// An accelerator key gives its name as text plus a number, and an unknown key name gets no number.
// Each toolbar field becomes its own token in the order written. Image labels are told apart by
// their shape, e.g. "[lib(sl2)]" gives a library token and a slide token but no label token.
INSTANTIATE_TEST_SUITE_P(
    OtherLabels, ScannerTable,
    ::testing::Values(
        ScanCase{"AcceleratorModifiers", "***ACCELERATORS\nID_Save [CONTROL+SHIFT+\"s\"]\n",
                 "271:ACCELERATORS 10 268:ID_Save 274 291:S=83 284=3 10"},
        ScanCase{"AcceleratorKeyName", "***ACCELERATORS\n[\"F1\"]\n[ALT+\"NUMPAD7\"]\n[\"HOME\"]\n",
                 "271:ACCELERATORS 10 274 291:F1=112 284=4096 10 274 291:NUMPAD7=103 284=4100 10 "
                 "274 291:HOME=36 284=4096 10"},
        ScanCase{"AcceleratorUnknownKeyName", "***ACCELERATORS\n[\"NOSUCHKEY\"]\n",
                 "271:ACCELERATORS 10 274 291:NOSUCHKEY 284=4096 10"},
        ScanCase{"HelpString", "***HELPSTRINGS\nID_New [Creates a new drawing:  NEW]\n",
                 "272:HELPSTRINGS 10 268:ID_New 274 285:Creates a new drawing:  NEW 284 10"},
        ScanCase{
            "ToolbarDefinition",
            "***TOOLBARS\n**TB_DRAW\nID_TbDraw [_Toolbar(\"Draw, more\", _Floating, _Show, 10, 200, 1)]\n",
            "273:TOOLBARS 10 267:TB_DRAW 10 268:ID_TbDraw 274 297 302:Draw, more 305:_Floating=1 "
            "304:_Show=1 303:10=10 303:200=200 303:1=1 284 10"},
        ScanCase{"ToolbarButtonAndFlyout",
                 "***TOOLBARS\n[_Button(\"Line\", \"IC_L16\", IC_L24)]^C^C_line\n"
                 "[_Flyout(\"Zoom\", IZ, IZ2, _OtherIcon, VEXA.TB_ZOOM)]\n",
                 "273:TOOLBARS 10 274 298 302:Line 302:IC_L16 302:IC_L24 284 270:^C^C_line 10 "
                 "274 299 302:Zoom 302:IZ 302:IZ2 304:_OtherIcon 302:VEXA.TB_ZOOM 284 10"},
        ScanCase{"ToolbarControlAndSeparator", "***TOOLBARS\n[_Control(_Layer)]\n[--]\n",
                 "273:TOOLBARS 10 274 300 306:_Layer=1 284 10 274 301 284 10"},
        ScanCase{
            "ImageForms",
            "***IMAGE\n[blank]\n[lib(sl1,Box)]\n[lib(sl2)]\n[sl3,Cone]\n[3D Objects]\n[ Next]\n",
            "261:IMAGE 10 274 290:blank 284 10 274 289:lib 286:sl1 287:Box 284 10 274 289:lib 286:sl2 284 10 "
            "274 286:sl3 287:Cone 284 10 274 286:3D Objects 284 10 274 288:Next 284 10"}),
    [](const auto& info) { return info.param.name; });

// The bad label becomes a bare 307. The message carries its line number (2), and the next line
// scans normally.
TEST(Scanner, MalformedImageLabelIsReported) {
    std::string diag;
    EXPECT_EQ(scanAll("***IMAGE\n[lib(slide]\n[ok]\n", LeadBytes::Kind::Utf8, &diag),
              "261:IMAGE 10 274 307 10 274 286:ok 284 10");
    EXPECT_EQ(diag, "2: Image section parsing error\n");
}

// The unknown character is dropped with one report, and the quoted key after it still scans.
TEST(Scanner, UnknownCharacterInAcceleratorIsSkipped) {
    std::string diag;
    EXPECT_EQ(scanAll("***ACCELERATORS\n[@\"A\"]\n", LeadBytes::Kind::Utf8, &diag),
              "271:ACCELERATORS 10 274 291:A=65 284 10");
    EXPECT_EQ(diag, "2: Lex -- Unknown character 40\n");
}

// In a double-byte code page a trail byte equal to `]`, `\` or `,` belongs to its character.
TEST(Scanner, DoubleByteTrailNeverEndsAField) {
    const std::string label = "\x95\x5D\x83\x5C";  // two characters whose trail bytes are `]` and `\`
    EXPECT_EQ(scanAll("***POP1\n[" + label + "]\n", LeadBytes::Kind::ShiftJis),
              "260:POP1 10 274 283:" + label + " 284 10");
    // In the toolbar field, the comma right after the lone lead byte stays in the field ("\x95,")
    // instead of ending it.
    EXPECT_EQ(scanAll("***TOOLBARS\n[_Button(\"" + label + "\", \x95,)]\n", LeadBytes::Kind::ShiftJis),
              "273:TOOLBARS 10 274 298 302:" + label + " 302:\x95, 284 10");
    // The same bytes in UTF-8 are no characters: the first `]` ends the label.
    EXPECT_EQ(scanAll("***POP1\n[" + label + "]\n", LeadBytes::Kind::Utf8),
              "260:POP1 10 274 283:\x95 284 270:\x83\\] 10");
}

// A lead byte just before a line end gives a bare 307 with no label. The next line scans normally.
TEST(Scanner, LineOrFileEndAfterLeadByte) {
    std::string diag;
    EXPECT_EQ(scanAll("***POP1\n[ab\x95\n[x]\n", LeadBytes::Kind::ShiftJis, &diag),
              "260:POP1 10 274 307 10 274 283:x 284 10");
    EXPECT_EQ(diag, "2: End of line in kanji label\n");
    // At the end of the file there is no line end, so no 10 follows the 307.
    EXPECT_EQ(scanAll("***HELPSTRINGS\n[\x95", LeadBytes::Kind::ShiftJis, &diag),
              "272:HELPSTRINGS 10 274 307");
    EXPECT_EQ(diag, "2: End of file in kanji label\n");
    // Image sections report the same case with their own message.
    EXPECT_EQ(scanAll("***IMAGE\n[\x95\n", LeadBytes::Kind::ShiftJis, &diag), "261:IMAGE 10 274 307 10");
    EXPECT_EQ(diag, "2: End of line in kanji image label\n");
}

TEST(Scanner, Utf8LabelsStayWhole) {
    EXPECT_EQ(scanAll("***POP1\n[D\xC3\xA4tei]\n"), "260:POP1 10 274 283:D\xC3\xA4tei 284 10");
}

// Exactly kLabelBufferSize - 1 bytes fit with no diagnostic. One byte more turns the label into a
// bare 307, and the rest of that line, "^C" included, gives no token.
TEST(Scanner, LabelAtAndBeyondTheBufferLimit) {
    std::string diag;
    std::string longest(MenuScanner::kLabelBufferSize - 1, 'x');
    EXPECT_EQ(scanAll("***POP1\n[" + longest + "]\n[y]\n", LeadBytes::Kind::Utf8, &diag),
              "260:POP1 10 274 283:" + longest + " 284 10 274 283:y 284 10");
    EXPECT_EQ(diag, "");
    EXPECT_EQ(scanAll("***POP1\n[" + longest + "x]^C\n[y]\n", LeadBytes::Kind::Utf8, &diag),
              "260:POP1 10 274 307 10 274 283:y 284 10");
    EXPECT_EQ(diag, "2: Maximum buffer size reached.\n");
}

TEST(Scanner, ContinuedMacroBeyondTheBufferLimit) {
    std::string diag;
    std::string part(1000, 'm');
    EXPECT_EQ(
        scanAll("***AUX1\n" + part + "+\n" + part + "+\n" + part + "\nnext\n", LeadBytes::Kind::Utf8, &diag),
        "259:AUX1 10 307 10 270:next 10");
    EXPECT_EQ(diag, "4: Maximum buffer size reached.\n");
}

// The 5000-byte line is cut to kTokenBufferSize - 1 bytes but still arrives as one macro token. It
// is reported once, not once per dropped byte.
TEST(Scanner, OverlongLexemeIsReportedOnceAndCut) {
    std::string diag;
    std::string macro(5000, 'q');
    std::string tokens = scanAll("***AUX1\n" + macro + "\nnext\n", LeadBytes::Kind::Utf8, &diag);
    EXPECT_EQ(tokens,
              "259:AUX1 10 270:" + std::string(MenuScanner::kTokenBufferSize - 1, 'q') + " 10 270:next 10");
    EXPECT_EQ(diag, "2: Token buffer overflow\n");
}

TEST(Scanner, EndOfFileInBlockComment) {
    std::string diag;
    EXPECT_EQ(scanAll("***POP1\n;| never closed\n[x]\n", LeadBytes::Kind::Utf8, &diag), "260:POP1 10");
    EXPECT_EQ(diag, "4: end of file in comment\n");
}

TEST(Scanner, PushBackOverflowDropsCharactersOnce) {
    // After a quote and blanks that turn out not to end a toolbar field, the blanks are pushed back; more of
    // them than the push-back buffer holds are dropped, with one report, and scanning goes on.
    std::string diag;
    std::string blanks(4000, ' ');
    std::string tokens =
        scanAll("***TOOLBARS\n[_Button(\"a\"" + blanks + "b\",)]\n[--]\n", LeadBytes::Kind::Utf8, &diag);
    EXPECT_EQ(diag, "2: Push-back buffer overflow\n2: Token buffer overflow\n");
    // Only the tail is checked, so the tokens of the overflowing line are left open. What matters
    // is that the following "[--]" scans as usual.
    EXPECT_TRUE(tokens.ends_with(" 284 10 274 301 284 10")) << tokens;
}

}  // namespace
}  // namespace Halyard
