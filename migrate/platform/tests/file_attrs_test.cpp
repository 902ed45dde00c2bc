// Tests of file attributes and path parts.
#include "migrate/platform/file_attrs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::TempFolder;

// Read-only means no write bits: setReadOnly(true) leaves only read permission for owner, group
// and others. Every call on a missing path gives false.
TEST(FileAttrs, ReadOnlyIsTheMissingWritePermission) {
    TempFolder dir;
    const std::string file = dir / "~Plan.sck";
    migrate::testing::writeFile(file, "x");
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(folderExists(file));
    EXPECT_TRUE(folderExists(dir.path()));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_FALSE(isReadOnly(file));
    ASSERT_TRUE(setReadOnly(file, true));
    EXPECT_TRUE(isReadOnly(file));
    // Masking with perms::all keeps only the permission bits.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
    ASSERT_TRUE(setReadOnly(file, false));
    EXPECT_FALSE(isReadOnly(file));
    EXPECT_TRUE(setHidden(file));
    EXPECT_FALSE(setHidden(dir / "missing"));
    EXPECT_FALSE(setReadOnly(dir / "missing", true));
    EXPECT_FALSE(isReadOnly(dir / "missing"));
}

// folderOf keeps the trailing slash and fileNameOf gives the rest. Without a slash the folder is
// empty; a path ending in a slash has an empty name.
TEST(FileAttrs, FolderAndNameParts) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {{"/p/Plan.scp", "/p/", "Plan.scp"},
                 {"Plan.scp", "", "Plan.scp"},
                 {"/p/q/", "/p/q/", ""},
                 {"/x", "/", "x"}};
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    }
}

}  // namespace
}  // namespace platform
