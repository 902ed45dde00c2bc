// The menu parser: events per line in file order, error recovery and its diagnostics, hostile input.
#include <gtest/gtest.h>

#include <sstream>

#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/menu_parser.h"
#include "migrate/ckcore/testing/string_source.h"
#include "migrate/ckcore/testing/two_readings.h"
#include "migrate/ckcore/tests/test_support.h"

namespace Halyard {
namespace {

using testing::RecordedEvent;
using testing::StringSource;

// Bundles parseMenu's return code, the events the StringSource recorded and everything written to
// the diagnostic stream, so each test can check all three.
struct Parsed {
    int result;
    std::vector<RecordedEvent> events;
    std::string diagnostics;
};

// Runs parseMenu over an in-memory source; lead chooses the LeadBytes table, UTF-8 unless a test
// asks for Shift JIS. The events are copied out of the source after the parse ends.
Parsed parse(const std::string& input, LeadBytes::Kind lead = LeadBytes::Kind::Utf8) {
    StringSource source(input);
    std::ostringstream diag;
    int result = parseMenu(source, LeadBytes(lead), diag);
    return {result, source.events, diag.str()};
}

// "line:kind" for each event.
std::string kinds(const std::vector<RecordedEvent>& events) {
    std::string out;
    for (const auto& e : events)
        out += (out.empty() ? "" : " ") + std::to_string(e.line) + ":" + std::to_string(e.kind);
    return out;
}

TEST(Parser, OneEventPerLineInFileOrder) {
    auto p = parse(
        "//  Vexa menu\n"
        "***MENUGROUP=VEXA\n"
        "\n"
        "***POP1\n"
        "**FILE\n"
        "ID_MnFile   [&File]\n"
        "ID_New      [&New...\\tCtrl+N]^C^C_new\n"
        "            [--]\n"
        "***TOOLBARS\n"
        "**TB_DRAW 2\n"
        "ID_TbDraw   [_Toolbar(\"Draw\", _Left, _Hide, 5, 7, 2)]\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.diagnostics, "");
    EXPECT_EQ(kinds(p.events), "2:264 3:269 4:260 5:267 6:283 7:283 8:283 9:273 10:266 11:283");
    EXPECT_EQ(p.events[0].label, "VEXA");
    EXPECT_EQ(p.events[2].label, "POP1");
    EXPECT_EQ(p.events[4].nameTag, "ID_MnFile");
    EXPECT_EQ(p.events[4].label, "&File");
    // The two characters backslash and t in the file come out as a real tab in the label.
    EXPECT_EQ(p.events[5].label, "&New...\tCtrl+N");
    EXPECT_EQ(p.events[5].macro, "^C^C_new");
    EXPECT_EQ(p.events[6].itemFlags, itemflag::Separator);
    EXPECT_EQ(p.events[8].subSectionNumber, 2);
    const auto& tb = p.events[9];
    EXPECT_EQ(tb.subtype, ItemSubtype::ToolbarDefinition);
    EXPECT_EQ(tb.label, "Draw");
    EXPECT_EQ(tb.orientation, 4);
    EXPECT_EQ(tb.visibility, 0);
    EXPECT_EQ(tb.positionX, 5);
    EXPECT_EQ(tb.positionY, 7);
    EXPECT_EQ(tb.rows, 2);
}

TEST(Parser, CommentSectionYieldsNoEvents) {
    auto p = parse("***COMMENT\n[a]\nID_X [b]^C\n\n***POP1\n[&Edit]\n");
    EXPECT_EQ(kinds(p.events), "5:260 6:283");
}

TEST(Parser, ThreeLineMacroIsOneItem) {
    auto p = parse("***POP1\n[&Draw]\nID_Line [&Line]^C^C_line+\n0,0+\n10,10\n[&Arc]\n");
    EXPECT_EQ(kinds(p.events), "1:260 2:283 3:283 6:283");
    // The pieces are joined with the plus signs dropped and nothing between them: "^C^C_line" +
    // "0,0" + "10,10".
    EXPECT_EQ(p.events[2].macro, "^C^C_line0,010,10");
}

// Each leading marker sets its own flag. A run of "<-" is counted, so "<-<-" gives endHierCount 2,
// and a DIESEL label is kept whole, $(...) included.
TEST(Parser, LabelMarkersSetFlagsAndCounts) {
    auto p = parse("***POP1\n[->&File]\n[<-<-Exit]\n[~!.Grid]\n[/XE&xit]\n[^ICO^x]\n[$(if,1,~)Paper]\n");
    // ASSERT rather than EXPECT, so the indexing below never runs past the end of the list.
    ASSERT_EQ(p.events.size(), 7u);
    EXPECT_EQ(p.events[1].itemFlags, itemflag::BeginHier);
    EXPECT_EQ(p.events[2].itemFlags, itemflag::EndHier);
    EXPECT_EQ(p.events[2].endHierCount, 2);
    EXPECT_EQ(p.events[3].itemFlags, itemflag::Gray | itemflag::Mark);
    EXPECT_EQ(p.events[4].itemFlags, itemflag::Mnemonic);
    EXPECT_EQ(p.events[4].mnemonic, 'X');
    EXPECT_EQ(p.events[5].itemFlags, itemflag::Icon);
    EXPECT_EQ(p.events[5].icon, "ICO");
    EXPECT_EQ(p.events[6].itemFlags, itemflag::Diesel);
    EXPECT_EQ(p.events[6].label, "$(if,1,~)Paper");
}

TEST(Parser, AcceleratorKeysAndFlags) {
    auto p = parse("***ACCELERATORS\nID_Save [CONTROL+SHIFT+\"S\"]\n[\"F1\"]'_help\n");
    ASSERT_EQ(p.events.size(), 3u);
    EXPECT_EQ(p.events[1].subtype, ItemSubtype::Accelerator);
    EXPECT_EQ(p.events[1].accelKey, 'S');
    EXPECT_EQ(p.events[1].accelFlags, 0x3u);
    EXPECT_EQ(p.events[2].accelKey, 112);
    EXPECT_EQ(p.events[2].accelFlags, 0x1000u);
    // The text after the closing bracket is kept as the macro, leading quote included.
    EXPECT_EQ(p.events[2].macro, "'_help");
}

// A comma inside quotes does not split a toolbar field. _Control takes its argument as the label,
// and [--] in a toolbar section is a separator whose label is "--".
TEST(Parser, QuotedToolbarFieldWithCommaIsOneField) {
    auto p = parse(
        "***TOOLBARS\n[_Button(\"Zoom, all\", \"I1\", \"I2\")]^C^C_zoom _a\n[_Control(_Color)]\n[--]\n");
    ASSERT_EQ(p.events.size(), 4u);
    EXPECT_EQ(p.events[1].subtype, ItemSubtype::Button);
    EXPECT_EQ(p.events[1].label, "Zoom, all");
    EXPECT_EQ(p.events[2].subtype, ItemSubtype::Control);
    EXPECT_EQ(p.events[2].label, "_Color");
    EXPECT_EQ(p.events[3].subtype, ItemSubtype::ToolSeparator);
    EXPECT_EQ(p.events[3].label, "--");
}

// Two bracketed labels on one line, and an unknown toolbar function, are each a syntax error. Only
// that line is dropped, later lines are still parsed and the result stays 0. Each error writes
// three diagnostic lines.
TEST(Parser, SyntaxErrorInOneLineLeavesAllOtherLines) {
    auto p = parse("***POP1\n[&File]\n[Open] [again]\n[&Close]\n***TOOLBARS\n[_Nothing(1)]\n[--]\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(kinds(p.events), "1:260 2:283 4:283 5:273 7:283");
    EXPECT_EQ(p.diagnostics,
              "3: Syntax error\n3: \nSyntax Error Line: 3\n"
              "6: Syntax error\n6: \nSyntax Error Line: 6\n");
}

TEST(Parser, ErrorsOnNeighbouringLinesAreEachReported) {
    auto p = parse("***POP1\n[a] [b]\n[c] [d]\n[e]\n");
    EXPECT_EQ(kinds(p.events), "1:260 4:283");
    EXPECT_EQ(p.diagnostics,
              "2: Syntax error\n2: \nSyntax Error Line: 2\n3: Syntax error\n3: \nSyntax Error Line: 3\n");
}

TEST(Parser, EndOfInputDuringRecoveryAbandonsTheParse) {
    auto p = parse("***POP1\n[a]\n[b] [c]");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(kinds(p.events), "1:260 2:283");
    EXPECT_EQ(p.diagnostics, "3: Syntax error\n");
}

// 400 nested levels closed by one run of 400 "<-", and 1000 "->~" marker groups in a single label.
// Both must parse cleanly, so neither nesting depth nor marker count may overflow the parser's
// stack.
TEST(Parser, DeepNestingAndLongMarkerRunsStayWithinTheStack) {
    std::string deep = "***POP1\n[&Deep]\n";
    for (int i = 0; i < 400; ++i) deep += "[->Level]\n";
    deep += "[";
    for (int i = 0; i < 400; ++i) deep += "<-";
    deep += "x]\n";
    std::string markers = "***POP1\n[";
    for (int i = 0; i < 1000; ++i) markers += "->~";
    markers += "x]\n";
    for (const auto& input : {deep, markers}) {
        auto p = parse(input);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.diagnostics, "");
    }
}

TEST(Parser, BinaryGarbageIsSurvived) {
    std::string garbage;
    // A linear congruential generator seeded with 12345, so the garbage bytes are the same on
    // every run. Each step keeps bits 16 to 23 as one char.
    unsigned x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245 + 12345;
        garbage += static_cast<char>(x >> 16);
    }
    // Shift JIS is tried too, since with it a lead byte takes the next byte along and garbage is
    // split into characters differently.
    for (auto lead : {LeadBytes::Kind::Utf8, LeadBytes::Kind::ShiftJis}) {
        auto p = parse("***POP1\n[a]\n" + garbage + "\n***POP2\n[b]\n", lead);
        // Only asks that the parser returns, with 0 or 1, after a line full of garbage.
        EXPECT_LE(p.result, 1);
    }
}

TEST(Parser, OneHugeLine) {
    auto p = parse("***POP1\n[" + std::string(1 << 20, 'w') + "]\n[ok]\n");
    EXPECT_EQ(kinds(p.events), "1:260 3:283");
    EXPECT_EQ(p.diagnostics, "2: Maximum buffer size reached.\n2: Syntax error\n2: \nSyntax Error Line: 2\n");
}

// The file image hands the scanner a line at a time, the scanner takes plain text in bulk and common lines
// whole; the events and diagnostics are those of reading the same characters one by one.
TEST(Parser, ReadingALineAtATimeGivesTheEventsOfReadingCharacterByCharacter) {
    // The hand-built last case puts a 3000-character label, macro continuation, name tag and
    // toolbar name on CRLF lines.
    const std::string longLabel(3000, 'x');
    const std::pair<std::string, LeadBytes::Kind> cases[] = {
        {testing::readFile(testing::fixturePath("full.mnu")), LeadBytes::Kind::Utf8},
        {testing::readFile(testing::fixturePath("errors.mnu")), LeadBytes::Kind::Utf8},
        {testing::readFile(testing::fixturePath("crlf.mnu")), LeadBytes::Kind::Utf8},
        {testing::readFile(testing::fixturePath("dbcs.mnu")), LeadBytes::Kind::ShiftJis},
        {"***POP1\r\n[T]\r\n[" + longLabel + "]\r\n[a]" + longLabel + "+\r\n" + longLabel + "\r\nID_" +
             longLabel + " [b]\r\n***TOOLBARS\r\nID_T [_Toolbar(\"" + longLabel + "\", _Left)]\r\n",
         LeadBytes::Kind::Utf8},
    };
    for (const auto& [text, lead] : cases) {
        ASSERT_FALSE(text.empty());
        FileImage image;
        image.assign(text);
        // readImage feeds the scanner from the FileImage a line at a time. readCharacters feeds
        // the same text one character at a time, which serves as the reference.
        testing::Reading lines = testing::readImage(image, LeadBytes(lead));
        testing::Reading characters = testing::readCharacters(text, LeadBytes(lead));
        EXPECT_EQ(lines.result, characters.result);
        EXPECT_EQ(lines.diagnostics, characters.diagnostics);
        // ASSERT on the sizes first, so the index loop below stays in range for both lists.
        ASSERT_EQ(lines.events.size(), characters.events.size());
        for (std::size_t i = 0; i < lines.events.size(); ++i)
            EXPECT_TRUE(lines.events[i] == characters.events[i])
                << "event " << i << " line " << characters.events[i].line;
    }
}

}  // namespace
}  // namespace Halyard
