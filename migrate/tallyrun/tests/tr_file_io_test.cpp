// Tests of the runner's file access: modes and lock words, line files, and "w" keeping the old content until
// the new content is written.
#include "migrate/tallyrun/tr_file_io.h"

#include "migrate/tallyrun/tests/tr_test_support.h"

namespace tallyrun {
namespace {

using testing::readFile;
using testing::writeFile;

class TrFileIo : public testing::IsolatedTest {
  protected:
    const std::string path = tmp / "f.txt";
};

// Three lines, one of them empty, give three CR LF ends, the empty line included; appending adds
// one more ended line after them.
TEST_F(TrFileIo, LineFilesEndEveryLineInCrLfAndReadEitherEnding) {
    ASSERT_TRUE(FileWriteLines(path, {"a", "", "b"}, 0));
    EXPECT_EQ(readFile(path), "a\r\n\r\nb\r\n");
    ASSERT_TRUE(FileAppendLines(path, {"c"}, 0));
    EXPECT_EQ(readFile(path), "a\r\n\r\nb\r\nc\r\n");
    // An empty list truncates the file to zero bytes rather than leaving a lone line end.
    ASSERT_TRUE(FileWriteLines(path, {}, 0));
    EXPECT_EQ(readFile(path), "");

    // The endings are mixed: LF, CR LF, and a last line with none. All three split the same way.
    writeFile(path, "x\ny\r\nz");
    // It is seeded with "stale" to show that a read replaces the vector's content instead of
    // adding to it.
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(FileReadLines(path, lines, 0));
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "y", "z"}));
    // A file that cannot be read returns false and still leaves the vector empty.
    EXPECT_FALSE(FileReadLines(tmp / "missing", lines, 0));
    EXPECT_TRUE(lines.empty());
}

TEST_F(TrFileIo, UnknownModesAndLockWordsAreRefused) {
    std::string error;
    EXPECT_FALSE(FileOpenRetry(path, "x", "", 0, &error));
    EXPECT_EQ(error, "unknown file mode \"x\"");
    EXPECT_FALSE(FileOpenRetry(path, "w", "Q", 0, &error));
    EXPECT_EQ(error, "unknown lock word \"Q\"");
    // Capital "W" as the mode and "rW" as the lock word are both accepted, so only the unknown
    // letters above are refused.
    EXPECT_TRUE(FileOpenRetry(path, "W", "rW", 0, &error));
}

TEST_F(TrFileIo, WriteModeKeepsTheContentUntilItsFirstWrite) {
    writeFile(path, "old content that is longer\r\n");
    // The lock word "rw" keeps other readers and writers out. Opening with "w" leaves the old
    // bytes in place until the first write.
    FileHandle file = FileOpenRetry(path, "w", "rw", 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(readFile(path), "old content that is longer\r\n");
    // Others may neither read nor write meanwhile.
    EXPECT_FALSE(FileOpenRetry(path, "r", "", 0));
    std::vector<std::string> lines;
    EXPECT_FALSE(FileReadLines(path, lines, 0));

    ASSERT_TRUE(file->write("new\r\n"));
    ASSERT_TRUE(file->write("more\r\n"));
    // Resetting the handle closes the file. The old content was longer, yet none of its tail
    // survives the two writes.
    file.reset();
    EXPECT_EQ(readFile(path), "new\r\nmore\r\n");
}

TEST_F(TrFileIo, HeldFilesRefuseConflictingOpensUntilClosed) {
    writeFile(path, "x");
    // A reader holding the lock word "w" refuses an appender but still admits another plain
    // reader. Once it closes, appending works again.
    FileHandle reader = FileOpenRetry(path, "r", "w", 0);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(FileOpenRetry(path, "a", "", 0));
    EXPECT_TRUE(FileOpenRetry(path, "r", "", 0));
    reader.reset();
    EXPECT_TRUE(FileOpenRetry(path, "a", "", 0));
}

}  // namespace
}  // namespace tallyrun
