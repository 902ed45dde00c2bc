// File images: every line written back byte for byte, and the marks the parser leaves on each line.
#include "migrate/ckcore/file_image.h"

#include <gtest/gtest.h>

#include "migrate/ckcore/file_save.h"
#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/menu_tokens.h"
#include "migrate/ckcore/mnu_file.h"
#include "migrate/ckcore/tests/test_support.h"

namespace Halyard {
namespace {

using testing::TempFolder;

// The parameter is a fixture name; each fixture holds content of a different shape.
class RoundTrip : public ::testing::TestWithParam<std::string> {};

// Open and Save without changes gives the same bytes, whatever the file holds.
TEST_P(RoundTrip, SaveWritesEveryLineBackUnchanged) {
    TempFolder folder;
    std::string original = testing::readFile(testing::fixturePath(GetParam()));
    // An empty fixture would make the byte comparison pass without testing anything, so reading it
    // must give bytes.
    ASSERT_FALSE(original.empty());
    std::string path = folder / "copy.mnu";
    testing::writeFile(path, original);

    auto file = platform::ComPtr<MnuFile>::adopt(MnuFile::create());
    ASSERT_EQ(file->open(path).code, platform::S_OK);
    // Opening alone marks nothing as changed. save then rewrites the same path and saveAs writes a
    // new one, and both must match the original byte for byte.
    EXPECT_EQ(file->IsUnchanged(), 1);
    ASSERT_EQ(file->save().code, platform::S_OK);
    EXPECT_EQ(testing::readFile(path), original);
    ASSERT_EQ(file->saveAs(folder / "other.mnu").code, platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "other.mnu"), original);
}

// Test names drop the extension, so "full.mnu" runs as
// Fixtures/RoundTrip.SaveWritesEveryLineBackUnchanged/full, because gtest allows only letters,
// digits and underscores in that part.
INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("full.mnu", "crlf.mnu", "dbcs.mnu", "errors.mnu",
                                           "unbalanced.mnu"),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

TEST(FileImage, DoubleByteFileInItsCodePage) {
    TempFolder folder;
    // The active code page decides which bytes lead a double-byte character, so CP932 must be set
    // before open. It is set back to UTF-8 right after open and before any assertion, so a failure
    // cannot leave it changed for later tests.
    ASSERT_TRUE(platform::setActiveCodePage("CP932"));
    std::string original = testing::readFile(testing::fixturePath("dbcs.mnu"));
    testing::writeFile(folder / "j.mnu", original);
    auto file = platform::ComPtr<MnuFile>::adopt(MnuFile::create());
    Status opened = file->open(folder / "j.mnu");
    platform::setActiveCodePage("UTF-8");
    ASSERT_EQ(opened.code, platform::S_OK);
    const auto& lines = file->image().lines;
    EXPECT_EQ(lines[2].label(), "\x95\x5D\x83\x5C");  // trail bytes `]` and `\` inside the label
    EXPECT_EQ(lines[2].depth, 1);
    EXPECT_EQ(lines[3].label(), "\x83\x5C\x83\x93");
    EXPECT_EQ(lines[7].label(), "\x95\x5D");
    // The eighth line is a toolbar definition, and its label is read in the same code page.
    EXPECT_TRUE(lines[7].isToolbarDefinition);
    EXPECT_EQ(lines[8].label(), "\x83\x5C,");
    ASSERT_EQ(file->saveAs(folder / "out.mnu").code, platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "out.mnu"), original);
}

TEST(FileImage, OddContentSurvivesTheRoundTrip) {
    std::string garbage;
    // A linear congruential generator from the fixed seed 7 gives the same 5000 bytes on every
    // run; the high bits of each step become one byte.
    unsigned x = 7;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245 + 12345;
        garbage += static_cast<char>(x >> 16);
    }
    // Shapes a line splitter can trip on: nothing at all, a lone line end, no final line end,
    // mixed CR LF and LF, a CR with no LF, an embedded NUL (the explicit length 9 keeps it), one
    // 300000-byte line, and random bytes.
    const std::string cases[] = {
        "",
        "\n",
        "no line end at all",
        "***POP1\r\n[a]\n[b]\r\n\r\n",
        "lone\rcarriage\r\n",
        std::string("nul\0byte\n", 9),
        std::string(300000, 'h'),  // one huge line
        garbage,
    };
    TempFolder folder;
    for (const auto& content : cases) {
        FileImage image;
        image.assign(content);
        // Marking must not touch the bytes.
        FileStream::markLines(image, LeadBytes());
        EXPECT_EQ(image.content(), content);
        ASSERT_EQ(saveImage(image, folder / "x.mnu").code, platform::S_OK);
        FileImage again;
        // Read back from disk, the file must give the same bytes and split into the same number of
        // lines.
        ASSERT_EQ(again.read(folder / "x.mnu").code, platform::S_OK);
        EXPECT_EQ(again.content(), content);
        EXPECT_EQ(again.lines.size(), image.lines.size());
    }
}

// Files of many megabytes keep their bytes and line records in blocks of their own; short lines make the
// records outgrow the room first set aside for them.
TEST(FileImage, LargeFileWithMoreLinesThanForeseenSurvivesTheRoundTrip) {
    std::string content = "***POP1\r\n[&File]\r\n";
    // Grows the text to at least 6 MiB, 6291456 bytes, by alternating a 2-byte blank line and a
    // 12-byte item line, about 7 bytes a line on average.
    for (int i = 0; content.size() < (std::size_t{6} << 20); ++i)
        content += i % 2 ? "[It]^C^C_x\r\n" : "\r\n";
    TempFolder folder;
    testing::writeFile(folder / "large.mnu", content);
    FileImage image;
    ASSERT_EQ(image.read(folder / "large.mnu").code, platform::S_OK);
    // At about 7 bytes a line the file has well over one line per 16 bytes, which is what this
    // check requires.
    ASSERT_GT(image.lines.size(), content.size() / 16);
    FileStream::markLines(image, LeadBytes());
    EXPECT_EQ(image.lines[1].label(), "File");
    EXPECT_EQ(image.lines.back().label(), "It");
    // The last item sits under the File title, which is at depth 1.
    EXPECT_EQ(image.lines.back().depth, 2);
    image.erase(2, 4);
    ASSERT_EQ(saveImage(image, folder / "large.mnu").code, platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "large.mnu"), content.erase(18, 14));
}

TEST(FileImage, LinesKeepTheirLineEndsAndGetIdsInStepsOfFour) {
    FileImage image;
    // Three lines ending in CR LF, LF and nothing; text() keeps the line end and content() drops
    // it.
    image.assign("a\r\nb\nc");
    ASSERT_EQ(image.lines.size(), 3u);
    EXPECT_EQ(image.lines[0].text(), "a\r\n");
    EXPECT_EQ(image.lines[0].content(), "a");
    EXPECT_EQ(image.lines[1].lineEnd(), "\n");
    EXPECT_EQ(image.lines[2].lineEnd(), "");
    // Ids go 4, 8, 12 by index, so indexOf(8) finds index 1, while 9, which lies between two ids,
    // is no line at all.
    EXPECT_EQ(image.lines[0].lineId, 4);
    EXPECT_EQ(image.lines[2].lineId, 12);
    EXPECT_EQ(image.indexOf(8), 1u);
    EXPECT_EQ(image.indexOf(9), FileImage::npos);
}

TEST(FileImage, MissingFileIsAFailureWithTheSystemReason) {
    FileImage image;
    // A failed read leaves the image as it was.
    image.assign("kept\n");
    Status s = image.read("/nonexistent/folder/vexa.mnu");
    EXPECT_EQ(s.code, platform::E_FAIL);
    EXPECT_EQ(s.message, "No such file or directory");
    EXPECT_EQ(image.content(), "kept\n");
}

// ---- Marks ---------------------------------------------------------------------------------------------

struct Mark {
    // A copy of one line's marks, so that expectations can be written as plain rows.
    int kind, section, depth;
    bool opens, significant, toolbarDefinition;
    std::string label;
};

// Marks a fresh image of `content` with the given lead bytes and returns one row per line.
std::vector<Mark> marksOf(const std::string& content, LeadBytes lead = LeadBytes()) {
    FileImage image;
    image.assign(content);
    FileStream::markLines(image, lead);
    std::vector<Mark> marks;
    for (const auto& l : image.lines)
        marks.push_back({l.lineKind, l.sectionKind, l.depth, l.opensGroup, l.significant,
                         l.isToolbarDefinition, std::string(l.label())});
    return marks;
}

void expectMarks(const std::string& content, const std::vector<Mark>& expected) {
    auto marks = marksOf(content);
    // The line counts must agree before the rows are compared, so the loop never reads past either
    // list.
    ASSERT_EQ(marks.size(), expected.size()) << content;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark &m = marks[i], &e = expected[i];
        EXPECT_EQ(m.kind, e.kind) << "line " << i + 1;
        EXPECT_EQ(m.section, e.section) << "line " << i + 1;
        EXPECT_EQ(m.depth, e.depth) << "line " << i + 1;
        EXPECT_EQ(m.opens, e.opens) << "line " << i + 1;
        EXPECT_EQ(m.significant, e.significant) << "line " << i + 1;
        EXPECT_EQ(m.toolbarDefinition, e.toolbarDefinition) << "line " << i + 1;
        EXPECT_EQ(m.label, e.label) << "line " << i + 1;
    }
}

// Short names keep the expected rows aligned in columns.
constexpr int POP = tok::PopSection, ITEM = tok::Item, TB = tok::ToolbarsSection;

TEST(Marks, PopupDepthsFollowTheMarkers) {
    // Depth follows the markers: the title `[&File]` is at depth 1 and puts its items at 2;
    // `[->&Recent]` opens a group, so `[->&Deeper]` is at 3 and `[<-<-Last]` at 4, and its two
    // markers bring the next item back to 2. Labels lose their `&` and turn `\\t` into a tab, but
    // inside the `$(` form the `&` stays and only the trailing spaces go. The blank line and the
    // next header keep depth 2 until the next title sets it to 1.
    expectMarks(
        "***POP1\n"
        "**FILE\n"
        "ID_MnFile [&File]\n"
        "ID_New [&New\\tCtrl+N]^C^C_new\n"
        "[--]\n"
        "[->&Recent]\n"
        "[->&Deeper]\n"
        "[<-<-Last]\n"
        "[$(if,1,~)&Paper  ]\n"
        "\n"
        "***POP2\n"
        "[&Edit]\n",
        {
            {POP, POP, 0, false, false, false, ""},
            {tok::SubSection, POP, 0, false, false, false, ""},
            {ITEM, POP, 1, true, true, false, "File"},
            {ITEM, POP, 2, false, true, false, "New\tCtrl+N"},
            {ITEM, POP, 2, false, true, false, "--"},
            {ITEM, POP, 2, true, true, false, "Recent"},
            {ITEM, POP, 3, true, true, false, "Deeper"},
            {ITEM, POP, 4, false, true, false, "Last"},
            {ITEM, POP, 2, false, true, false, "$(if,1,~)&Paper"},
            {tok::BlankLine, POP, 2, false, false, false, ""},
            {POP, POP, 2, false, false, false, ""},
            {ITEM, POP, 1, true, true, false, "Edit"},
        });
}

TEST(Marks, ContinuedMacroLinesAndCommentsHaveNoKind) {
    // The macro continued by `+` makes `0,0` part of the item above, and `// note` is a comment,
    // so both lines have kind 0, are not significant and keep the depth of the lines before them.
    expectMarks("***POP1\n[&Draw]\n[&Line]^C^C_line+\n0,0\n// note\n[&Arc]\n",
                {
                    {POP, POP, 0, false, false, false, ""},
                    {ITEM, POP, 1, true, true, false, "Draw"},
                    {ITEM, POP, 2, false, true, false, "Line"},
                    {0, POP, 2, false, false, false, ""},
                    {0, POP, 2, false, false, false, ""},
                    {ITEM, POP, 2, false, true, false, "Arc"},
                });
}

TEST(Marks, ToolbarDefinitionsAndSectionFlags) {
    FileImage image;
    image.assign(
        "***MENUGROUP=VEXA\n"
        "***TOOLBARS\n"
        "**TB_DRAW\n"
        "ID_TbDraw [_Toolbar(\"Draw  \", _Left, _Show, 0, 0, 1)]\n"
        "ID_TbLine [_Button(\"Line\", \"I1\", \"I2\")]^C^C_line\n"
        "[--]\n");
    // Marking also fills flags for the whole image: a menu group was seen, a toolbars section was
    // seen, and the index of that section's header line.
    FileStream::markLines(image, LeadBytes());
    EXPECT_TRUE(image.hasMenuGroup);
    EXPECT_TRUE(image.hasToolbarsSection);
    EXPECT_EQ(image.toolbarSectionLine, 1u);
    EXPECT_EQ(image.lines[0].sectionKind, tok::MenuGroup);
    EXPECT_TRUE(image.lines[0].significant);
    EXPECT_TRUE(image.lines[3].isToolbarDefinition);
    // Trailing spaces inside the quoted toolbar name are trimmed from the label, and a button's
    // quoted name becomes its label without making the line a definition.
    EXPECT_EQ(image.lines[3].label(), "Draw");
    EXPECT_FALSE(image.lines[4].isToolbarDefinition);
    EXPECT_EQ(image.lines[4].label(), "Line");
    EXPECT_EQ(image.lines[5].label(), "--");
    EXPECT_EQ(image.lines[5].sectionKind, TB);
}

TEST(Marks, SyntaxErrorLineStaysUnmarkedAndTheRestIsMarked) {
    // `[Open] [again]` has two bracket pairs, so that line gets kind 0, while the lines after it
    // are still marked in full, including the toolbar definition in the next section.
    auto marks = marksOf("***POP1\n[&File]\n[Open] [again]\n[&Close]\n***TOOLBARS\n[_Toolbar(\"T\")]\n");
    EXPECT_EQ(marks[2].kind, 0);
    EXPECT_EQ(marks[3].kind, ITEM);
    EXPECT_EQ(marks[3].depth, 2);
    EXPECT_EQ(marks[4].kind, TB);
    EXPECT_TRUE(marks[5].toolbarDefinition);
}

TEST(Marks, MoreClosingMarkersThanOpenSubmenusStayAtTopLevel) {
    // Three closing markers with only the title open cannot take the depth below 2, and the items
    // after them stay at 2.
    auto marks = marksOf("***POP1\n[T]\n[<-<-<-a]\n[b]\n[->c]\n");
    EXPECT_EQ(marks[2].depth, 2);
    EXPECT_EQ(marks[3].depth, 2);
    EXPECT_EQ(marks[4].depth, 2);
}

TEST(Marks, DoubleByteLabelsInTheirCodePage) {
    // In Shift JIS the 0x5D after 0x95 is a trail byte and not a closing bracket, so the label
    // runs on to the real `]` and only the `&` is taken out.
    auto marks = marksOf("***POP1\n[\x95\x5D&\x83\x5C]\n", LeadBytes(LeadBytes::Kind::ShiftJis));
    EXPECT_EQ(marks[1].label, "\x95\x5D\x83\x5C");
}

}  // namespace
}  // namespace Halyard
