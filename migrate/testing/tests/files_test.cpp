// Temporary folders, whole files and where built programs are.
#include "migrate/testing/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "migrate/testing/built_files.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, IsFreshAndGoesWithEverythingInItEvenReadOnlyFolders) {
    std::string path;
    {
        // Both folders share a prefix and still get different names, because mkdtemp fills
        // "korvel-probe-XXXXXX" with its own characters.
        TempFolder a("korvel-probe"), b("korvel-probe");
        path = a.path();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_empty(a.path()));
        // rfind from position 0 checks only whether the name starts with the prefix.
        EXPECT_EQ(fs::path(path).filename().string().rfind("korvel-probe-", 0), 0u);
        EXPECT_EQ(a.write("deep/er/file.txt", "x"), path + "/deep/er/file.txt");
        ::chmod((a / "deep/er").c_str(), 0500);
        ::chmod((a / "deep").c_str(), 0500);
    }
    // Both folders were made read-only (0500) before the scope ended. The destructor gives the
    // rights back first; otherwise remove_all could not remove file.txt.
    EXPECT_FALSE(fs::exists(path));
}

TEST(Files, AreWrittenAndReadByteForByte) {
    TempFolder tmp;
    // The explicit length of 5 keeps the NUL byte in the string; CR, LF, NUL and 0xff must all
    // come back unchanged.
    const std::string bytes("a\r\n\0\xff", 5);
    writeFile(tmp / "sub/f.bin", bytes);
    EXPECT_EQ(readFile(tmp / "sub/f.bin"), bytes);
    // A shorter second write replaces the whole file, so no tail of the old bytes remains.
    writeFile(tmp / "sub/f.bin", "short");
    EXPECT_EQ(readFile(tmp / "sub/f.bin"), "short");
}

TEST(Files, AMissingFileReadsEmptyAndAFileThatCannotBeWrittenThrows) {
    TempFolder tmp;
    EXPECT_EQ(readFile(tmp / "missing"), "");
    writeFile(tmp / "file", "");
    // "file" is a plain file, so no folder can be made below it and writeFile throws.
    EXPECT_THROW(writeFile(tmp / "file/below", "x"), std::runtime_error);
}

TEST(BuiltFiles, ComeFromTheFoldersCTestNames) {
    // builtProgram joins the program's name to the folder in KORVEL_BIN_DIR.
    EXPECT_EQ(builtProgram("vexa"), std::string(std::getenv("KORVEL_BIN_DIR")) + "/vexa");
    EXPECT_TRUE(fs::exists(sourceFile("migrate/testing/tests/files_test.cpp")));
}

}  // namespace
}  // namespace migrate::testing
