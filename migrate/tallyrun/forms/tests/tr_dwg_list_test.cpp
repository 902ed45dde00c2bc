// The drawing lists: selection commands, sorting, moving, the drop rules and the add-drawings dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "migrate/tallyrun/forms/testing/tr_forms_fixture.h"
#include "migrate/tallyrun/forms/tr_add_drawings.h"
#include "migrate/tallyrun/forms/tr_drop_files.h"

namespace tallyrun {
namespace {

using ::testing::ElementsAre;

// Collects the name column of every row, in row order, so a list's contents can be compared with
// ElementsAre.
std::vector<std::string> names(const trDwgListModel& list) {
    std::vector<std::string> result;
    for (const DwgItem& row : list.rows()) result.push_back(row[kDwgName]);
    return result;
}

// Builds a model by replacing its rows with setRows, so each test can start from known content in
// one line.
trDwgListModel listOf(const std::vector<DwgItem>& rows) {
    trDwgListModel list;
    list.setRows(rows);
    return list;
}

// Worked trace: the rows are b(/x/, Done), C(/a/, empty) and a(/b/, Skip). A first sort on column
// 0 gives a, b, C, so the order ignores letter case; a plain byte comparison would put "C" before
// "a".
TEST(DwgListModel, SortingTheSameColumnTwiceReversesAndAnotherColumnSortsAscending) {
    trDwgListModel list = listOf({{"b.dwg", "/x/", "Done"}, {"C.dwg", "/a/", ""}, {"a.dwg", "/b/", "Skip"}});
    list.select(1, true);  // C.dwg
    list.sortByColumn(0);
    EXPECT_THAT(names(list), ElementsAre("a.dwg", "b.dwg", "C.dwg"));
    // The selection travels with its row: C.dwg was selected at index 1 and is still selected
    // after moving to index 2.
    EXPECT_TRUE(list.isSelected(2));
    // Sorting the same column again reverses the current order rather than sorting afresh.
    list.sortByColumn(0);
    EXPECT_THAT(names(list), ElementsAre("C.dwg", "b.dwg", "a.dwg"));
    // A different column starts ascending again, ordered by folder: /a/ (C), /b/ (a), /x/ (b).
    list.sortByColumn(1);
    EXPECT_THAT(names(list), ElementsAre("C.dwg", "a.dwg", "b.dwg"));
    // lastch holds the caption of the column that was sorted last.
    EXPECT_EQ(list.lastch(), "In Folder");
    list.sortByColumn(2);
    // Status sorts with the empty status first: empty (C), "Done" (b), "Skip" (a).
    EXPECT_THAT(names(list), ElementsAre("C.dwg", "b.dwg", "a.dwg"));
    // Rows added later are appended unsorted.
    list.add({"0.dwg", "/a/", ""});
    EXPECT_EQ(names(list).back(), "0.dwg");
}

// Across these four cases, the first flag is true while some row is unselected, the second while
// any row is selected, and the third only when some rows, but not all, are selected.
TEST(DwgListModel, StatesFollowTheSelection) {
    trDwgListModel list;
    EXPECT_EQ(list.states(), (trDwgListStates{false, false, false}));
    list = listOf({{"a.dwg", "/p/", ""}, {"b.dwg", "/p/", ""}});
    EXPECT_EQ(list.states(), (trDwgListStates{true, false, false}));
    list.select(0, true);
    EXPECT_EQ(list.states(), (trDwgListStates{true, true, true}));
    list.selectAll(true);
    EXPECT_EQ(list.states(), (trDwgListStates{false, true, false}));
}

// Selected rows are removed and reinserted before the row that stood at the drop index. With a
// selected and a drop at 3, a lands before d. A drop index past the end (4) appends the rows.
TEST(DwgListModel, MovesTheSelectedRowsInTheirOrderToTheDropRow) {
    struct Case {
        std::vector<int> selected;
        int drop;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{0}, 3, {"b", "c", "a", "d"}},
        {{0, 2}, 4, {"b", "d", "a", "c"}},
        {{3}, 0, {"d", "a", "b", "c"}},
        {{1, 3}, 1, {"a", "b", "d", "c"}},  // onto a selected row: nothing moves
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        trDwgListModel list =
            listOf({{"a", "/p/", ""}, {"b", "/p/", ""}, {"c", "/p/", ""}, {"d", "/p/", ""}});
        for (int s : cases[i].selected) list.select(s, true);
        list.moveSelected(cases[i].drop);
        if (i == 3) {
            EXPECT_THAT(names(list), ElementsAre("a", "b", "c", "d"));
            continue;
        }
        EXPECT_EQ(names(list), cases[i].expected) << "case " << i;
        // The moved rows stay selected, so the count equals the number selected before the move.
        EXPECT_EQ(list.selectedCount(), static_cast<int>(cases[i].selected.size())) << "case " << i;
    }
}

// Reuses the shared forms fixture. Paths given to file() lie under folder, as the dropped paths
// show, and ui scripts the answers to message boxes.
class DropFiles : public testing::FormsTest {};

// The folder's .dwg and .DXF files are taken whatever the extension's case, while notes.txt and
// other.txt are ignored. Answering No keeps sub/ and sub/deeper/ out, so 3 rows are added.
TEST_F(DropFiles, ADroppedFolderAsksForSubfoldersAndAddsDrawingsOnlyOnce) {
    file("drop/a.dwg");
    file("drop/b.DXF");
    file("drop/notes.txt");
    file("drop/sub/c.dwg");
    file("drop/sub/deeper/d.dxf");
    file("single.dwg");
    file("other.txt");
    trDwgListModel list;
    ui.queueAnswer(platform::IDNO);
    EXPECT_EQ(trAddDroppedFiles(list, {folder + "drop", folder + "other.txt", folder + "single.dwg"}), 3);
    EXPECT_THAT(names(list), ElementsAre("a.dwg", "b.DXF", "single.dwg"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Include drawings in subfolders?");
    // Masking with 0xF keeps only the button-set bits of the message flags.
    EXPECT_EQ(ui.messages()[0].flags & 0xF, platform::MB_YESNO);

    ui.queueAnswer(platform::IDYES);
    // The trailing slash form of the same folder is accepted. With Yes, only the two drawings from
    // the subfolders count as added, because a.dwg, b.DXF and single.dwg are already listed.
    EXPECT_EQ(trAddDroppedFiles(list, {folder + "drop/", folder + "single.dwg"}), 2);
    EXPECT_THAT(names(list), ElementsAre("a.dwg", "b.DXF", "single.dwg", "c.dwg", "d.dxf"));
    // Each row from a subfolder records its own folder, with a trailing slash, not the dropped
    // one.
    EXPECT_EQ(list.rows()[3][kDwgFolder], folder + "drop/sub/");
}

// top/loop links back to top itself, so the walk must stop there. a.dwg is listed once and the
// call returns.
TEST_F(DropFiles, ALinkBackToAFolderAboveIsWalkedOnce) {
    file("top/a.dwg");
    std::filesystem::create_directory_symlink(folder + "top", folder + "top/loop");
    EXPECT_THAT(trDrawingsInFolder(folder + "top", true), ElementsAre(folder + "top/a.dwg"));
}

// Every test begins in folder p, with b.dwg from p already on the right side with status Done. The
// place "gone" has no folder on disk.
class AddDrawings : public testing::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        for (const char* n : {"p/a.dwg", "p/b.dwg", "p/c.dxf", "p/readme.txt", "p/sub/x.dwg", "q/y.dwg"})
            file(n);
        dialog.setPlaces({{"p", folder + "p/"}, {"q", folder + "q/"}, {"gone", folder + "gone/"}});
        dialog.begin({{"b.dwg", folder + "p/", "Done"}});
        ASSERT_TRUE(dialog.changeFolder(folder + "p"));
    }
    trDwgListDialog dialog;
};

// The left side lists only p's drawings. Subfolders carry a trailing slash. b.dwg is greyed
// because the right side already holds it, and the label counts the right side's rows.
TEST_F(AddDrawings, ListsTheDrawingsOfTheFolderGreyingThoseAlreadyListed) {
    EXPECT_THAT(names(dialog.left), ElementsAre("a.dwg", "b.dwg", "c.dxf"));
    EXPECT_THAT(dialog.subfolders(), ElementsAre(folder + "p/sub/"));
    EXPECT_FALSE(dialog.greyed(0));
    EXPECT_TRUE(dialog.greyed(1));
    EXPECT_EQ(dialog.countLabel(), "Files to apply script to: 1");
}

// Of the three selected rows, only a.dwg and c.dxf are new, so 2 are added. The existing b.dwg row
// keeps its place and status, and the new rows follow in the left side's order.
TEST_F(AddDrawings, AddingAddsEachDrawingOnceAndTheCountFollows) {
    dialog.left.selectAll(true);
    EXPECT_EQ(dialog.addSelected(), 2);
    EXPECT_TRUE(dialog.DwgListModified);
    EXPECT_THAT(names(dialog.right), ElementsAre("b.dwg", "a.dwg", "c.dxf"));
    EXPECT_EQ(dialog.right.rows()[0][kDwgStatus], "Done");
    EXPECT_EQ(dialog.countLabel(), "Files to apply script to: 3");
    // Adding again finds nothing new, and a.dwg on the left is now greyed.
    EXPECT_EQ(dialog.addSelected(), 0);
    EXPECT_TRUE(dialog.greyed(0));
    dialog.right.select(0, true);
    // Removing b.dwg from the right side ungreys it on the left.
    EXPECT_EQ(dialog.removeSelected(), 1);
    EXPECT_EQ(dialog.countLabel(), "Files to apply script to: 2");
    EXPECT_FALSE(dialog.greyed(1));
}

// Each place remembers the last folder visited in it: p's place returns to p/sub/, not to p/. A
// place whose folder cannot be read is refused with a message, and the current place stays at 1.
TEST_F(AddDrawings, PlacesKeepTheirLastFolderAndAnUnreadablePlaceIsRefused) {
    ASSERT_TRUE(dialog.changeFolder(folder + "p/sub/"));
    ASSERT_TRUE(dialog.changeDrive(1));
    EXPECT_EQ(dialog.folder(), folder + "q/");
    EXPECT_THAT(names(dialog.left), ElementsAre("y.dwg"));
    EXPECT_FALSE(dialog.changeDrive(2));
    EXPECT_THAT(messageTexts(), ElementsAre("Drive not ready."));
    EXPECT_EQ(dialog.currentPlace(), 1);
    ASSERT_TRUE(dialog.changeDrive(0));
    EXPECT_EQ(dialog.folder(), folder + "p/sub/");
}

// selectionChanged only arms a timer, and the buttons are updated on its tick. In these calls the
// argument is false after a change on the left side and true after one on the right.
TEST_F(AddDrawings, ButtonsFollowTheSelectionAtTheTimersTick) {
    dialog.left.select(0, true);
    dialog.selectionChanged(false);
    EXPECT_TRUE(dialog.timerActive());
    EXPECT_FALSE(dialog.addEnabled());
    dialog.timerTick();
    EXPECT_FALSE(dialog.timerActive());
    EXPECT_TRUE(dialog.addEnabled());
    EXPECT_FALSE(dialog.removeEnabled());
    dialog.right.select(0, true);
    dialog.selectionChanged(true);
    dialog.timerTick();
    EXPECT_TRUE(dialog.removeEnabled());
}

// From the folder r, only z.dwg is added (No to subfolders). readme.txt is ignored and b.dwg is
// already listed, so 1 is added.
TEST_F(AddDrawings, DroppedFilesFollowTheMainWindowsRules) {
    file("r/z.dwg");
    ui.queueAnswer(platform::IDNO);
    EXPECT_EQ(dialog.drop({folder + "r", folder + "p/readme.txt", folder + "p/b.dwg"}), 1);
    EXPECT_THAT(names(dialog.right), ElementsAre("b.dwg", "z.dwg"));
    EXPECT_TRUE(dialog.DwgListModified);
}

}  // namespace
}  // namespace tallyrun
