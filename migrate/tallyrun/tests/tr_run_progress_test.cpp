// Progress of a run: drawings done out of the total and the time left.
#include "migrate/tallyrun/tr_run_progress.h"

#include <gtest/gtest.h>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace tallyrun {
namespace {

TEST(RunProgress, CountsFinalStatusesAndLeavesSkippedDrawingsOut) {
    // A drawing being started or having a dialog answered is still in progress.
    const trRunProgress progress =
        trProgressOfList({"a.dwg\t/p/\tDone", "b.dwg\t/p/\tBegin", "c.dwg\t/p/\t", "d.dwg\t/p/\tskip",
                          "e.dwg\t/p/\t*error* x*", "f.dwg", "\t/p/\tDone", "g.dwg\t/p/\tStarting Vexa...",
                          "h.dwg\t/p/\tDialog appeared - [[ \"Vexa - Question\" ]] [Yes]*"});
    EXPECT_EQ(progress, (trRunProgress{2, 7}));
}

TEST(RunProgress, TimeLeftFollowsThePaceOfThisRun) {
    EXPECT_FALSE(trSecondsLeft({3, 10}, 3, 60000));    // nothing finished yet in this run
    EXPECT_EQ(trSecondsLeft({5, 10}, 3, 60000), 150);  // 2 in 60 s, 5 left
    EXPECT_EQ(trSecondsLeft({10, 10}, 3, 60000), 0);
}

TEST(RunProgress, Text) {
    EXPECT_EQ(trProgressText({2, 5}, std::nullopt), "2 of 5 drawings done");
    EXPECT_EQ(trProgressText({5, 5}, 0), "5 of 5 drawings done");
    EXPECT_EQ(trProgressText({2, 5}, 42), "2 of 5 drawings done, about 42 s left");
    EXPECT_EQ(trProgressText({2, 5}, 150), "2 of 5 drawings done, about 3 min left");
    EXPECT_EQ(trProgressText({2, 5}, 3599), "2 of 5 drawings done, about 60 min left");
    EXPECT_EQ(trProgressText({2, 5}, 7170), "2 of 5 drawings done, about 2 h 00 min left");
    EXPECT_EQ(trProgressText({2, 5}, 3700), "2 of 5 drawings done, about 1 h 02 min left");
}

TEST(RunProgress, ReadsTheProjectFile) {
    migrate::testing::TempFolder tmp;
    migrate::testing::writeFile(
        tmp / "P.scp", "[General]\r\nComplete=0\r\n\r\n[FileList]\r\na.dwg\t/p/\tDone\r\nb.dwg\t/p/\t\r\n");
    EXPECT_EQ(trProjectProgress(tmp / "P.scp"), (trRunProgress{1, 2}));
    EXPECT_FALSE(trProjectProgress(tmp / "none.scp"));
}

}  // namespace
}  // namespace tallyrun
