// A large file's parse in two parts at once gives every line the marks, and the file the diagnostics, of a
// parse in one piece, wherever the split falls.
#include <gtest/gtest.h>

#include <string>

#include "migrate/ckcore/file_stream.h"
#include "migrate/ckcore/testing/line_marks.h"

namespace Halyard {
namespace {

using testing::markedTextOf;

struct SplitCase {
    const char* what;
    std::string text;
    std::size_t split;  // a header line
    bool inTwoParts;    // whether the split holds there
};

std::size_t lineCount(const std::string& text) {
    FileImage image;
    image.assign(text);
    return image.lines.size();
}

TEST(SplitParse, EveryHeaderGivesTheMarksAndDiagnosticsOfOnePiece) {
    const SplitCase cases[] = {
        {"a later part takes its depth from the line before it, here a submenu's item",
         "***POP1\n[&T]\n[->&Sub]\n[->Deeper]\n[x]\n***TOOLBARS\n**TB\n"
         "ID_T [_Toolbar(\"T\", _Floating, _Show, 1, 2, 1)]\n[--]\n***HELPSTRINGS\nID_T [help]\n",
         5, true},
        {"labels the later part rebuilds (first & dropped, key in capitals) outlive its own storage",
         "***POP1\n[&File]\n[&Open]\n***POP2\n[&Edit]\n[Cu&t\\tCtrl+X]\n***ACCELERATORS\nID_S "
         "[CONTROL+\"s\"]\n",
         3, true},
        {"errors on both sides are reported in file order with their own line numbers",
         "***POP1\n[a] [b]\n[c]\n***POP2\n[d] [e]\n[f]\n", 3, true},
        {"a block comment runs on into the header", "***POP1\n[T]\n;| a comment\n***POP2\n|;\n[a]\n", 3,
         false},
        {"a common line's macro goes on in the header line", "***POP1\n[T]\n[a]^C^C_line+\n***POP2\n[b]\n", 3,
         false},
        {"a macro left to the scanner goes on in the header line", "***POP1\n[T]\n*^C^C_x+\n***POP2\n[b]\n",
         3, false},
        {"a comment section runs up to the header", "***COMMENT\n[not an item]\n***POP1\n[T]\n[a]\n", 2,
         false},
        {"an image section before the header", "***IMAGE\n**img\n[slide(Label)]\n***POP1\n[T]\n", 3, true},
        {"CR LF lines and a last line without its line end", "***POP1\r\n[T]\r\n***POP2\r\n[U]\r\n[x]", 2,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto whole = markedTextOf(c.text, LeadBytes(), FileImage::npos);
        const auto split = markedTextOf(c.text, LeadBytes(), c.split);
        EXPECT_EQ(split.inTwoParts, c.inTwoParts);
        EXPECT_EQ(split.marks, whole.marks);
        EXPECT_EQ(split.diagnostics, whole.diagnostics);
        // Any other header line gives the same too.
        for (std::size_t line = 1; line < lineCount(c.text); ++line) {
            const auto other = markedTextOf(c.text, LeadBytes(), line);
            EXPECT_EQ(other.marks, whole.marks) << "split at line " << line;
            EXPECT_EQ(other.diagnostics, whole.diagnostics) << "split at line " << line;
        }
    }
}

TEST(SplitParse, OnlySectionHeadersSplitTheParse) {
    const std::string text = "***POP1\n[T]\n**SUB\n***COMMENT\n***Mine\n***TOOLBARS\n[a]\n";
    FileImage image;
    image.assign(text);
    std::string splits;
    for (std::size_t line = 0; line < image.lines.size(); ++line)
        splits += FileStream::maySplitAt(image, line) ? 'y' : '-';
    EXPECT_EQ(splits, "----yy-");  // never at the first line, a `**` line or a comment section
}

// A file large enough to be split is split near its middle, with the marks of one piece.
TEST(SplitParse, LargeFileIsSplitNearItsMiddle) {
    std::string text = "***MENUGROUP=BIG\n";
    for (int menu = 0; text.size() < (std::size_t{3} << 20); ++menu) {
        text += "***POP" + std::to_string(menu) + "\n[&Menu]\n[->&Sub]\n[&Item]^C^C_line\n[<-Last]\n";
        text += "***TOOLBARS\n**TB\nID_T [_Toolbar(\"T\", _Floating, _Show, 1, 2, 1)]\n";
        text += "ID_B [_Button(\"B\", \"ICON_16\", \"ICON_24\")]^C^C_b\n";
    }
    FileImage image;
    image.assign(text);
    const std::size_t split = FileStream::splitLineOf(image);
    ASSERT_NE(split, FileImage::npos);
    EXPECT_GE(split, image.lines.size() / 2);
    EXPECT_LT(split, image.lines.size() / 2 + 10);
    const auto whole = markedTextOf(text, LeadBytes(), FileImage::npos);
    const auto inTwo = markedTextOf(text, LeadBytes(), split);
    EXPECT_TRUE(inTwo.inTwoParts);
    EXPECT_EQ(inTwo.marks, whole.marks);
    EXPECT_EQ(inTwo.diagnostics, "");
}

// An error on every line: the diagnostics are not held back in memory for the whole file, the file is
// parsed again in one piece and reports each error once, in order.
TEST(SplitParse, PartWithMoreDiagnosticsThanAreHeldBackIsParsedInOnePiece) {
    std::string text = "***POP1\n[T]\n";
    for (int i = 0; i < 100000; ++i) text += "[a] [b]\n";
    text += "***POP2\n[U]\n";
    for (int i = 0; i < 100000; ++i) text += "[c] [d]\n";
    const std::size_t split = 100002;
    const auto whole = markedTextOf(text, LeadBytes(), FileImage::npos);
    ASSERT_GT(whole.diagnostics.size(), std::size_t{10} << 20);  // over the limit in each part
    const auto inTwo = markedTextOf(text, LeadBytes(), split);
    EXPECT_FALSE(inTwo.inTwoParts);
    EXPECT_EQ(inTwo.marks, whole.marks);
    EXPECT_EQ(inTwo.diagnostics, whole.diagnostics);
}

TEST(SplitParse, SmallFileIsParsedInOnePiece) {
    FileImage image;
    image.assign("***POP1\n[T]\n***POP2\n[U]\n");
    EXPECT_EQ(FileStream::splitLineOf(image), FileImage::npos);
}

}  // namespace
}  // namespace Halyard
