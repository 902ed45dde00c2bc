// Tests of whole-file reading and atomic replacement.
#include "migrate/platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::TempFolder;

mode_t permissionsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(WholeFile, ReplacingGivesTheNewTextAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string file = dir / "HKEY_CURRENT_USER.reg";
    std::string error;
    ASSERT_TRUE(replaceFileAtomically(file, "first\n", &error)) << error;
    ASSERT_TRUE(replaceFileAtomically(file, "second\n", &error)) << error;
    std::string content;
    EXPECT_EQ(readWholeFile(file, &content), 0);
    EXPECT_EQ(content, "second\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WholeFile, AReplacedFileKeepsItsPermissions) {
    TempFolder dir;
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        const std::string file = dir / ("settings-" + std::to_string(mode));
        migrate::testing::writeFile(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(replaceFileAtomically(file, "new", &error)) << error;
        EXPECT_EQ(permissionsOf(file), mode);
    }
}

TEST(WholeFile, AMissingFolderIsReportedAndNothingIsLeft) {
    TempFolder dir;
    std::string error;
    EXPECT_FALSE(replaceFileAtomically(dir / "missing/file", "x", &error));
    EXPECT_NE(error.find("missing/file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace platform
