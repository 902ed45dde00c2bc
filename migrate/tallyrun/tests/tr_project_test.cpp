// Tests of the in-memory project, its drawing list and the path rules it keys drawings by.
#include "migrate/tallyrun/tr_project.h"

#include <gtest/gtest.h>

#include "migrate/platform/clock.h"
#include "migrate/tallyrun/tr_paths.h"

namespace tallyrun {
namespace {

// trFullPath removes "." and "..", collapses repeated slashes and keeps a trailing slash. A
// leading // is kept, and ".." at the root stays at the root. trWithExtension adds the extension
// only when the current one differs, ignoring case. trIsValidFilePath refuses folders, "..", an
// embedded NUL and a 256-character name.
TEST(TrPaths, FullPathsAndExtensions) {
    EXPECT_EQ(trFullPath("/p/./q//r/../a.dwg"), "/p/q/a.dwg");
    EXPECT_EQ(trFullPath("/p/q/"), "/p/q/");
    EXPECT_EQ(trFullPath("//srv/share/../x/a.dwg"), "//srv/share/x/a.dwg");
    EXPECT_EQ(trFullPath("/../a"), "/a");
    EXPECT_EQ(trExtensionOf("/p.d/Plan"), "");
    EXPECT_EQ(trExtensionOf("/p/Plan.SCP"), ".SCP");
    EXPECT_EQ(trWithExtension("/p/Plan.SCP", ".scp"), "/p/Plan.SCP");
    EXPECT_EQ(trWithExtension("/p/Plan.txt", ".scp"), "/p/Plan.txt.scp");
    EXPECT_TRUE(trIsValidFilePath("/p/a.dwg"));
    EXPECT_FALSE(trIsValidFilePath("/p/"));
    EXPECT_FALSE(trIsValidFilePath("/p/.."));
    EXPECT_FALSE(trIsValidFilePath(std::string("/p/a\0b", 6)));
    EXPECT_FALSE(trIsValidFilePath("/" + std::string(256, 'n')));
}

// clear restores the defaults: timeout 45, UNC and logging on, not complete, access 0, empty list.
TEST(TrProject, DefaultsAfterClear) {
    trProjectClass p;
    p.TimeOut(99);
    p.UseUNC(false);
    p.ScrLogOn(false);
    p.Complete(true);
    p.DwgListItem_Add({"a.dwg", "/p/", ""});
    p.clear();
    EXPECT_EQ(p.TimeOut(), 45);
    EXPECT_TRUE(p.UseUNC());
    EXPECT_TRUE(p.ScrLogOn());
    EXPECT_FALSE(p.Complete());
    EXPECT_EQ(p.Access(), 0);
    EXPECT_EQ(p.DwgListCount(), 0);
}

// Add returns the drawing's 1-based index. A drawing equal to an existing one after ignoring case
// and normalising the folder returns the existing index instead of growing the list.
TEST(TrProject, ADrawingOccursOnceWhateverItsSpelling) {
    trProjectClass p;
    EXPECT_EQ(p.DwgListItem_Add({"a.dwg", "/p/", ""}), 1);
    EXPECT_EQ(p.DwgListItem_Add({"A.DWG", "/P/", "Done"}), 1);
    EXPECT_EQ(p.DwgListItem_Add({"a.dwg", "/p/./x/../", ""}), 1);
    EXPECT_EQ(p.DwgListItem_Add({"b.dwg", "/p/", ""}), 2);
    EXPECT_EQ(p.DwgName_Find_ListItem("/P/B.dwg"), 2);
    EXPECT_EQ(p.DwgName_Find_ListItem("/p/c.dwg"), -1);

    // ArrayToCollection replaces the list and drops duplicates, so the first spelling (x.dwg)
    // stays. An index past the end gets an empty item.
    p.ArrayToCollection({{"x.dwg", "/q/", ""}, {"X.dwg", "/q/", "Skip"}, {"y.dwg", "/q/", ""}});
    EXPECT_EQ(p.DwgListCount(), 2);
    EXPECT_EQ(p.DwgListItem_Get(1), (DwgItem{"x.dwg", "/q/", ""}));
    EXPECT_EQ(p.DwgListItem_Get(3), DwgItem{});
}

TEST(TrProject, SettingAnItemKeepsTheListUnique) {
    trProjectClass p;
    p.DwgListItem_Add({"a.dwg", "/p/", ""});
    p.DwgListItem_Add({"b.dwg", "/p/", ""});
    // Set refuses a value that would duplicate another entry and leaves the list as it was.
    EXPECT_FALSE(p.DwgListItem_Set(2, {"A.dwg", "/p/", ""}));  // would be the first one again
    EXPECT_TRUE(p.DwgListItem_Set(2, {"c.dwg", "/p/", "Done"}));
    EXPECT_EQ(p.DwgName_Find_ListItem("/p/c.dwg"), 2);
    EXPECT_EQ(p.DwgName_Find_ListItem("/p/b.dwg"), -1);
    // Replacing item 2 freed b.dwg, so it can be added again and lands at 3.
    EXPECT_TRUE(p.DwgListItem_Add({"b.dwg", "/p/", ""}) == 3);
    EXPECT_TRUE(p.SubItem_Set(1, kDwgStatus, "Skip"));
    EXPECT_EQ(p.SubItem_Get(1, kDwgStatus), "Skip");
    // Field 3 is out of range and item 9 does not exist. Both sets fail, and a get of a missing
    // item returns an empty string.
    EXPECT_FALSE(p.SubItem_Set(1, 3, "x"));
    EXPECT_FALSE(p.SubItem_Set(9, kDwgStatus, "x"));
    EXPECT_EQ(p.SubItem_Get(9, kDwgName), "");
}

// NextDwg returns the 1-based index of the first drawing with no status, or -1, and updates
// Complete. Adding a drawing without a status clears Complete. refreshProject recomputes it after
// a status is edited.
TEST(TrProject, NextDrawingAndCompletion) {
    trProjectClass p;
    p.Complete(true);
    p.DwgListItem_Add({"a.dwg", "/p/", "Done"});
    EXPECT_TRUE(p.Complete());  // a drawing with a status leaves it as it was
    p.DwgListItem_Add({"b.dwg", "/p/", ""});
    EXPECT_FALSE(p.Complete());
    EXPECT_EQ(p.NextDwg(), 2);
    p.SubItem_Set(2, kDwgStatus, "Begin");
    EXPECT_EQ(p.NextDwg(), -1);
    EXPECT_TRUE(p.Complete());
    p.SubItem_Set(1, kDwgStatus, "");
    p.refreshProject();
    EXPECT_FALSE(p.Complete());
}

// Construction at virtual time 1000 records 1000. DwgListCount leaves it unchanged after the clock
// moves to 1500, and NextDwg records 1500.
TEST(TrProject, ListOperationsRecordTheirTime) {
    platform::VirtualClock clock(1000);
    platform::setClock(&clock);
    trProjectClass p;
    clock.advance(500);
    p.DwgListCount();  // a plain count is no list operation
    EXPECT_EQ(p.LastAccess(), 1000);
    p.NextDwg();
    EXPECT_EQ(p.LastAccess(), 1500);
    platform::setClock(nullptr);
}

}  // namespace
}  // namespace tallyrun
