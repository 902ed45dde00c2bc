// Common menu lines read whole: which lines are taken and what each gives, and that a parse taking them gives
// exactly the events and diagnostics of reading every character through the scanner and the grammar.
#include <gtest/gtest.h>

#include <sstream>

#include "migrate/ckcore/menu_common_lines.h"
#include "migrate/ckcore/menu_scanner.h"
#include "migrate/ckcore/testing/two_readings.h"

namespace Halyard {
namespace {

// One case for readCommonLine: the labels of the section the line sits in, the line as written,
// and the event it must give when taken.
struct Taken {
    CommonLabels labels;
    std::string line;
    testing::RecordedEvent expected;  // kind 0: the line is left to the scanner and grammar
    // Set to Continues for lines whose macro ends in `+`; ignored for lines left to the scanner,
    // which the check below expects as Left whatever this field says.
    CommonLine outcome = CommonLine::Taken;
};

// Builds an Item event from a name tag, label and macro; hasLabel follows from a non-empty label,
// so a case whose brackets are present but empty, such as `ID_A []` in the help section, must set
// it itself through `with`.
testing::RecordedEvent item(std::string nameTag, std::string label, std::string macro) {
    testing::RecordedEvent e;
    e.kind = tok::Item;
    e.nameTag = std::move(nameTag);
    e.label = std::move(label);
    e.hasLabel = !e.label.empty();
    e.macro = std::move(macro);
    return e;
}

template <class Change>
testing::RecordedEvent with(testing::RecordedEvent e, Change change) {
    change(e);
    return e;
}

TEST(CommonLines, TheCommonFormsAreTakenWithTheirParts) {
    // A default event has kind 0, which marks a line that readCommonLine must leave alone.
    const testing::RecordedEvent left{};
    // Contrasts among the cases: in a pop-up section `\\t` in a label becomes a tab, while a help
    // section keeps the two characters; a screen label keeps its trailing spaces; a name after
    // leading spaces, or a name with no brackets, is read as macro text and not as a name tag;
    // spaces alone give BlankLine; and a toolbar `[--]` gives the ToolSeparator subtype instead of
    // the Separator flag. The lines left include comments, a second bracket pair, an unclosed
    // bracket, a non-ASCII label, a 2100-character label and malformed toolbar and accelerator
    // forms.
    const Taken cases[] = {
        {CommonLabels::PopUp, "ID_New  [&New...\\tCtrl+N]^C^C_new ",
         item("ID_New", "&New...\tCtrl+N", "^C^C_new ")},
        {CommonLabels::PopUp, "        [--]",
         with(item("", "", ""), [](auto& e) { e.itemFlags = itemflag::Separator; })},
        {CommonLabels::PopUp, "[->~!x/k^I16^$(if,1,A)]",
         with(item("", "$(if,1,A)", ""),
              [](auto& e) {
                  // Each prefix of `[->~!x/k^I16^$(if,1,A)]` adds one flag: `->` BeginHier, `~`
                  // Gray, `!x` Mark with 'x', `/k` Mnemonic with 'k', `^I16^` Icon with "I16", and
                  // `$(` Diesel.
                  e.itemFlags = itemflag::BeginHier | itemflag::Gray | itemflag::Mark | itemflag::Mnemonic |
                                itemflag::Icon | itemflag::Diesel;
                  e.markChar = 'x';
                  e.mnemonic = 'k';
                  e.icon = "I16";
              })},
        {CommonLabels::PopUp, "[<-<-Last]",
         with(item("", "Last", ""),
              [](auto& e) {
                  // Two `<-` markers set the single EndHier flag with a count of 2.
                  e.itemFlags = itemflag::EndHier;
                  e.endHierCount = 2;
              })},
        {CommonLabels::PopUp, "[-x]  '_redraw", item("", "-x", "'_redraw")},
        {CommonLabels::PopUp, "   ID_A [x]", item("", "", "ID_A [x]")},
        {CommonLabels::PopUp, "ID_A", item("", "", "ID_A")},
        {CommonLabels::PopUp, "   ", with(item("", "", ""), [](auto& e) { e.kind = tok::BlankLine; })},
        {CommonLabels::Help, "ID_A [Draws a line\\t]", item("ID_A", "Draws a line\\t", "")},
        {CommonLabels::Help, "ID_A []", with(item("ID_A", "", ""), [](auto& e) { e.hasLabel = true; })},
        {CommonLabels::Screen, "[LINE   ]^C^C_line", item("", "LINE   ", "^C^C_line")},
        {CommonLabels::Screen, "[]x", item("", "", "x")},
        {CommonLabels::Toolbar, "ID_T [_Toolbar(\"Draw\", _Left, _Hide, 5, -7, 2)]",
         with(item("ID_T", "Draw", ""),
              [](auto& e) {
                  // From `_Toolbar("Draw", _Left, _Hide, 5, -7, 2)` the quoted name becomes the
                  // label, `_Left` gives orientation 4, the fourth and fifth arguments give
                  // positionX 5 and positionY -7, and the last gives rows 2.
                  e.subtype = ItemSubtype::ToolbarDefinition;
                  e.orientation = 4;
                  e.positionY = -7;
                  e.positionX = 5;
                  e.rows = 2;
              })},
        {CommonLabels::Toolbar, "ID_B [_Button(\"Line, \"the\" tool\" , ICON_16, \"I24\")]^C^C_line",
         with(item("ID_B", "Line, \"the\" tool", "^C^C_line"),
              [](auto& e) { e.subtype = ItemSubtype::Button; })},
        {CommonLabels::Toolbar, "[ _Control ( _Layer ) ]",
         with(item("", "_Layer", ""), [](auto& e) { e.subtype = ItemSubtype::Control; })},
        {CommonLabels::Accelerator, "ID_Acc1 [CONTROL+SHIFT+\"s\"]",
         with(item("ID_Acc1", "S", ""),
              [](auto& e) {
                  // The quoted "s" is upper-cased to S for both key and label, and each modifier
                  // named before a `+` adds its own flag.
                  e.subtype = ItemSubtype::Accelerator;
                  e.accelKey = 'S';
                  e.accelFlags = accelflag::Control | accelflag::Shift;
              })},
        {CommonLabels::Accelerator, "[ \"f1\"]'_help",
         with(item("", "F1", "'_help"),
              [](auto& e) {
                  // A quoted key name, here "f1", is upper-cased to F1 for the label, sets the
                  // KeyName flag and gives key code 112 instead of a character.
                  e.subtype = ItemSubtype::Accelerator;
                  e.accelKey = 112;
                  e.accelFlags = accelflag::KeyName;
              })},
        {CommonLabels::PopUp, "[a]^C^C_line+", item("", "a", "^C^C_line"), CommonLine::Continues},
        {CommonLabels::PopUp, "ID_M ^C+", item("", "", "ID_M ^C"), CommonLine::Continues},
        {CommonLabels::Toolbar, "[--]",
         with(item("", "--", ""), [](auto& e) { e.subtype = ItemSubtype::ToolSeparator; })},
        // Left to the scanner and the grammar.
        {CommonLabels::PopUp, "**FILE", left},
        {CommonLabels::PopUp, "*x", left},
        {CommonLabels::PopUp, "// note", left},
        {CommonLabels::PopUp, "[a] // note", left},
        {CommonLabels::PopUp, "[a] ;|note|;", left},
        {CommonLabels::PopUp, "[a][b]", left},
        {CommonLabels::PopUp, "[open", left},
        {CommonLabels::PopUp, "[caf\xC3\xA9]", left},
        {CommonLabels::PopUp, "[" + std::string(2100, 'x') + "]", left},
        {CommonLabels::Toolbar, "[_Button(\"unended)]", left},
        {CommonLabels::Toolbar, "[_Bogus(a)]", left},
        {CommonLabels::Toolbar, "[\"a\", _Button(b)]", left},
        {CommonLabels::Toolbar, "[_Button(a(b))]", left},
        {CommonLabels::Toolbar, "[_Button(--)]", left},
        {CommonLabels::Toolbar, "[]", left},
        {CommonLabels::Accelerator, "[CONTROL+]", left},
        {CommonLabels::Accelerator, "[BOGUS+\"A\"]", left},
        {CommonLabels::Accelerator, "[CONTROL +\"A\"]", left},
        {CommonLabels::Accelerator, "[\"\"]", left},
        {CommonLabels::Accelerator, "[\"A\"", left},
        {CommonLabels::Accelerator, "[\"A\" ]", left},
    };
    // Every case is read with UTF-8 lead bytes.
    const CommonLineBytes bytes(LeadBytes(LeadBytes::Kind::Utf8));
    for (const auto& c : cases) {
        // A fresh scratch buffer and event for each case, so nothing read from one line carries
        // into the next.
        std::string scratch;
        ParseEvent event;
        const CommonLine outcome = readCommonLine(c.line, c.labels, bytes, scratch, event);
        // A case whose expected kind is 0 must be Left; any other case must give its own outcome
        // field, Taken unless it was set.
        EXPECT_EQ(outcome, c.expected.kind == 0 ? CommonLine::Left : c.outcome) << c.line;
        // A line that is left gives no event worth comparing, so only taken lines are checked
        // against their recorded form.
        if (outcome != CommonLine::Left) {
            EXPECT_TRUE(testing::record(event) == c.expected) << c.line;
        }
    }
}

// The library's reading of `text` (common lines whole) and a plain reading of its characters give the same
// events and diagnostics.
void expectSameReadings(const std::string& text, const std::string& what) {
    // Both readings run in two code pages, because which bytes begin a double-byte character
    // differs between them and decides where a `]` or a line end is seen.
    for (LeadBytes lead : {LeadBytes(LeadBytes::Kind::Utf8), LeadBytes(LeadBytes::Kind::ShiftJis)}) {
        FileImage image;
        image.assign(text);
        // The whole reading goes through a FileImage, whose stream hands the scanner full lines so
        // it can take common ones whole; the plain reading hands it the same text one character at
        // a time.
        testing::Reading whole = testing::readImage(image, lead);
        testing::Reading plain = testing::readCharacters(text, lead);
        // Result, diagnostic text and every event must agree, so any line the whole reading takes
        // must give exactly what the scanner and grammar would.
        EXPECT_EQ(whole.result, plain.result) << what;
        EXPECT_EQ(whole.diagnostics, plain.diagnostics) << what;
        EXPECT_TRUE(whole.events == plain.events) << what;
    }
}

// Each line in every section, with CR LF and LF line ends and in two code pages, followed by lines of
// several kinds: the library's reading (common lines whole) and a plain reading of the characters give the
// same events and diagnostics.
TEST(CommonLines, AParseTakingThemGivesTheEventsOfThePlainReading) {
    // The empty entry puts the line before any section header; the others have it read under each
    // section's forms.
    const std::string sections[] = {
        "", "***SCREEN", "***POP1", "***HELPSTRINGS", "***TOOLBARS", "***ACCELERATORS", "***IMAGE"};
    // Lines of every form, with near misses next to the good ones, and long lines in pairs of
    // close lengths (63 and 64 icon characters, 2046 and 2048 label characters) so that both sides
    // of any length check are compared.
    const std::string lines[] = {
        "ID_A   [&Item]^C^C_line",
        "ID_A[x]",
        "ID_A   ^C^C_line",
        "   ID_A [x]",
        "ID_A   ",
        "",
        "   ",
        "[--]",
        "[-- ]",
        "[->&Sub]",
        "[<-<-Last]",
        "[~!.Checked]",
        "[/xMnemonic]",
        "[!]",
        "[/]x]",
        "[^ICON^Text]",
        "[^^x]",
        "[^" + std::string(63, 'i') + "^x]",
        "[^" + std::string(64, 'i') + "^x]",
        "[^abc]",
        "[$(if,1,A)B]",
        "[$x]",
        "[-x]",
        "[<x]",
        "[Tab\\tKey]",
        "[Two\\\\tslashes]",
        "[end\\]",
        "[]",
        "[ ]",
        "[a]  //comment",
        "[a] ;|block|;",
        "[a] ;x",
        "[a][b]",
        "[a]   ",
        "[a]b]c",
        "[a",
        "*macro",
        "**SUB 3",
        "**SUB -3",
        "**SUB 12   ",
        "** x 5",
        "**",
        "***",
        "***pop9 [x]",
        "***MENUGROUP=X Y",
        "***BOGUS",
        "***HELPSTRINGS",
        "**comment",
        "***COMMENT",
        "**" + std::string(3100, 's'),
        "//comment",
        "[caf\xC3\xA9]",
        "[\x82\xA0\x82]",
        "ID_\xC3\xA9 [x]",
        "[" + std::string(2046, 'x') + "]",
        "[" + std::string(2048, 'x') + "]",
        "ID_T [_Toolbar(\"Draw\", _Floating, _Show, 100, 200, 1)]",
        "ID_B [_Button(\"Line, long\", \"I16\", \"I24\")]^C^C_line",
        "[_Button( \"a\" b\" , x )]",
        "[_Flyout(\"Zoom\", I16, I24, _OtherIcon, VEXA.TB_ZOOM)]",
        "[_Control(_Color, _Layer)]",
        "[_Button()]",
        "[_Button(,)]",
        "[--x]",
        "[_Bogus(\"a\")]",
        "[\"a\", _Button(b)]",
        "[_Button(\"a\" ]",
        "[_Button(a)(b)]",
        "[_Button(\"a\") \"b\")]",
        "[_Toolbar(x, -5, 99999999999, 7, 8)]",
        "[_Button(-- , a)]",
        "[ _Button (a)]",
        "[_Button(\"caf\xC3\xA9\", ic\xC3\xA9)]",
        "[CONTROL+\"S\"]",
        "ID_A [CONTROL+ALT+\"x\"]",
        "[\"F1\"]'_help",
        "[SHIFT +\"A\"]",
        "[\"\"\"]",
        "[\"ab\"c\"]",
        "[ \"PAGEUP\" ]",
        "[CONTROL+\"NUMPAD0\"]",
        "[\"caf\xC3\xA9\"]",
        "[a]b+",
        "ID_M ^C^C+",
        "[\"F2\"]x+",
    };
    for (const auto& section : sections) {
        for (const auto& line : lines) {
            for (const char* end : {"\r\n", "\n"}) {
                // Four other lines follow the line under test, so a line wrongly taken, or a `+`
                // that runs on too far, shows in the events after it. For "***POP1", "[a]b+" and
                // "\n" the text is "***POP1\n[a]b+\nc\nID_Next [ok]^C\n**BACK\n[x]y\n", where the
                // `+` carries the macro on into "c".
                std::string text = (section.empty() ? "" : section + end) + line + end + "c" + end +
                                   "ID_Next [ok]^C" + end + "**BACK" + end + "[x]y" + end;
                // The message names the section and the line, because the line end and the code
                // page are not part of it.
                expectSameReadings(text, section + " | " + line);
            }
        }
    }
}

// A macro ending in `+` goes on in the lines after it: up to a line without one, an empty line, or the end
// of the file, and not past the limits of the scanner, which it reports.
TEST(CommonLines, ContinuedMacrosGiveTheEventsOfThePlainReading) {
    // Each text ends a continued macro in a different way: the end of the file, an empty line, a
    // line with no `+`, lines holding only `+`, a section header, a comment line, and CR LF ends
    // outside any section. The texts with 1990 and 100, 1000 and 1040, and 3100 characters push
    // the joined macro to the scanner's limits.
    const std::string texts[] = {
        "***POP1\n[a]b+\n",
        "***POP1\n[a]b+\n\n[c]\n",
        "***POP1\n[a]b+\nc+\n d +\ne\n[f]\n",
        "***POP1\n[a]b+\n+\n+\n[f]\n",
        "***POP1\n[a]" + std::string(1990, 'b') + "+\n" + std::string(100, 'c') + "\n[f]\n",
        "***POP1\n[a]" + std::string(1000, 'b') + "+\n" + std::string(1040, 'c') + "+\n[f]\n",
        "***POP1\n[a]b+\n" + std::string(3100, 'c') + "\n[f]\n",
        "***POP1\n[a]b+\n***POP2\n[x]\n",
        "***POP1\n[a]b+\n//c\n[x]\n",
        "***ACCELERATORS\n[\"F1\"]'_help+\nmore\n[\"F2\"]\n",
        "ID_x+\r\ny\r\n[z]\r\n",
        "***TOOLBARS\nID_B [_Button(\"a\", I16, I24)]^C+\n^C_line\n[--]\n",
    };
    // Only the first 60 characters name a failure, since some texts run to thousands of bytes.
    for (const auto& text : texts) expectSameReadings(text, text.substr(0, 60));
}

// The file stream gives whole lines, so the scanner takes common ones whole (a source that gives characters
// one by one never gets there): a header, an item, a continued macro over its lines, then the end.
TEST(CommonLines, TheScannerTakesThemWholeFromTheFileStream) {
    FileImage image;
    image.assign("***POP1\r\n[a]b\r\n[c]d+\r\ne\r\n");
    // The stream over the image is rewound before the scanner is built on it, so reading starts at
    // the first line.
    FileStream stream(image);
    stream.rewind();
    std::ostringstream text;
    Diagnostics diagnostics(text);
    MenuScanner scanner(stream, LeadBytes(LeadBytes::Kind::Utf8), diagnostics);
    const std::tuple<int, int, std::string, std::string> expected[] = {
        {tok::PopSection, 1, "POP1", ""}, {tok::Item, 2, "a", "b"}, {tok::Item, 3, "c", "de"}};
    for (const auto& [kind, line, label, macro] : expected) {
        ParseEvent event;
        ASSERT_TRUE(scanner.readCommonLine(event)) << line;
        EXPECT_EQ(event.kind, kind);
        EXPECT_EQ(event.line, line);
        EXPECT_EQ(event.label, label);
        EXPECT_EQ(event.macro, macro);
        // endCommonLine closes each taken line before the next readCommonLine.
        scanner.endCommonLine();
    }
    ParseEvent event;
    // After three events the stream is spent: readCommonLine fails and the line count stands at 5,
    // one past the four lines read.
    EXPECT_FALSE(scanner.readCommonLine(event));
    EXPECT_EQ(scanner.line(), 5);

    // A StringSource gives characters one at a time, so the same scanner call fails at once and
    // leaves the text to the character path.
    testing::StringSource characters("***POP1\n[a]b\n");
    characters.rewind();
    MenuScanner byCharacter(characters, LeadBytes(LeadBytes::Kind::Utf8), diagnostics);
    EXPECT_FALSE(byCharacter.readCommonLine(event));
    // Neither scanner wrote a diagnostic into the shared stream.
    EXPECT_EQ(text.str(), "");
}

}  // namespace
}  // namespace Halyard
