// Pieces of tests in child processes, with and without a file size limit.
#include "migrate/testing/child_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {
namespace {

TEST(ChildRun, GivesTheChildsResultOrTheSignalThatEndedIt) {
    int inParent = 0;
    EXPECT_EQ(runInChild([&] {
                  inParent = 1;
                  return 7;
              }),
              7);
    EXPECT_EQ(inParent, 0);  // the child has its own memory
    // A child that ends itself with SIGKILL reports 128 plus the signal, which is 137 where
    // SIGKILL is 9.
    EXPECT_EQ(runInChild([] {
                  ::raise(SIGKILL);
                  return 0;
              }),
              128 + SIGKILL);
    // Both children run at once; each wait yields its own child's result whatever the order.
    // Waiting again for a child that was already reaped gives -1.
    const int a = startChild([] { return 1; }), b = startChild([] { return 2; });
    EXPECT_EQ(waitForChild(b), 2);
    EXPECT_EQ(waitForChild(a), 1);
    EXPECT_EQ(waitForChild(a), -1);
}

TEST(ChildRun, AFileSizeLimitMakesWritesPastItFailInsteadOfKillingTheChild) {
    TempFolder tmp;
    const std::string path = tmp / "f";
    const auto writeBytes = [&](std::size_t n) {
        std::ofstream out(path, std::ios::binary);
        out << std::string(n, 'x');
        out.close();
        // A write past the limit shows up as a failed stream, so 1 is returned rather than the
        // child dying of a signal.
        return out ? 0 : 1;
    };
    EXPECT_EQ(runWithFileSizeLimit(100, [&] { return writeBytes(100); }), 0);
    EXPECT_EQ(readFile(path).size(), 100u);
    EXPECT_EQ(runWithFileSizeLimit(100, [&] { return writeBytes(5000); }), 1);
    // Only bytes up to the limit can have reached the file before the write failed.
    EXPECT_LE(readFile(path).size(), 100u);
    // The parent is not limited.
    EXPECT_EQ(writeBytes(5000), 0);
}

}  // namespace
}  // namespace migrate::testing
