// Tests of share modes between handles of one process and of several, and of opening with retries.
#include "migrate/platform/shared_file.h"

#include <gtest/gtest.h>

#include "migrate/platform/clock.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/process.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::readFile;
using migrate::testing::TempFolder;
using migrate::testing::writeFile;

// One way of opening: a mode word and a lock word in the form parseFileMode and parseLockWord
// take.
struct Opener {
    const char* mode;
    const char* word;
};

// Every mode with every lock word ("" denies nothing, like "S").
const Opener kOpeners[] = {
    {"r", "S"}, {"r", "R"}, {"r", "W"}, {"r", "RW"},  //
    {"w", "S"}, {"w", "R"}, {"w", "W"}, {"w", "RW"},  //
    {"a", ""},  {"a", "r"}, {"a", "w"}, {"a", "rw"},
};

// Whether a second open (column) succeeds while the first (row) is held. "r" reads; "w" and "a" write.
// A second open fails when the first denies its access or when it denies the first's access.
const char* const kAllowed[] = {
    // r:S R W RW  w:S R W RW  a:- R W RW
    "x.x. x.x. x.x.",  // r S    others may do anything
    ".... x.x. x.x.",  // r R    nobody else reads
    "x.x. .... ....",  // r W    nobody else writes
    ".... .... ....",  // r RW
    "xx.. xx.. xx..",  // w S
    ".... xx.. xx..",  // w R
    "xx.. .... ....",  // w W
    ".... .... ....",  // w RW
    "xx.. xx.. xx..",  // a (no lock word)
    ".... xx.. xx..",  // a R
    "xx.. .... ....",  // a W
    ".... .... ....",  // a RW
};

/// The cell of the table for a first and a second opener (groups of four are separated by a blank).
bool allowed(std::size_t first, std::size_t second) {
    // Each row string has a blank after every group of four, so column c sits at index c + c/4.
    // For example, column 9 (a/r) is at index 11.
    return kAllowed[first][second + second / 4] == 'x';
}

// Parses the opener's words and opens with them. A word that does not parse fails the test.
std::unique_ptr<SharedFile> openAs(const std::string& path, const Opener& o, std::string* error) {
    FileMode mode;
    DenyMode deny;
    EXPECT_TRUE(parseFileMode(o.mode, &mode) && parseLockWord(o.word, &deny));
    return SharedFile::open(path, mode, deny, error);
}

// Names the pair for failure messages, for example "r/S then a/rw".
std::string label(const Opener& first, const Opener& second) {
    return std::string(first.mode) + "/" + first.word + " then " + second.mode + "/" + second.word;
}

TEST(SharedFile, ParsesModesAndLockWordsWithoutRegardToCase) {
    DenyMode d;
    FileMode m;
    // "" and "s" both deny nothing, and letters match in either case.
    const std::pair<const char*, DenyMode> words[] = {{"", DenyMode::None},
                                                      {"s", DenyMode::None},
                                                      {"R", DenyMode::Read},
                                                      {"w", DenyMode::Write},
                                                      {"Rw", DenyMode::ReadWrite}};
    for (const auto& [word, deny] : words) {
        ASSERT_TRUE(parseLockWord(word, &d)) << word;
        EXPECT_EQ(d, deny) << word;
    }
    // Only R before W is accepted, so "WR" fails.
    EXPECT_FALSE(parseLockWord("WR", &d));
    EXPECT_FALSE(parseLockWord("X", &d));
    ASSERT_TRUE(parseFileMode("A", &m));
    EXPECT_EQ(m, FileMode::Append);
    // "rw" is not a file mode, though it is a lock word.
    EXPECT_FALSE(parseFileMode("rw", &m));
}

TEST(SharedFile, RulesBetweenTwoHandlesOfOneProcess) {
    TempFolder dir;
    const std::string path = dir / "Plan.scp";
    writeFile(path, "data");
    // The first handle stays open while every second opener is tried. Each second handle closes at
    // the end of its iteration, so at most two are open at once.
    for (std::size_t row = 0; row < std::size(kOpeners); ++row) {
        std::string error;
        auto first = openAs(path, kOpeners[row], &error);
        ASSERT_TRUE(first) << error;
        for (std::size_t col = 0; col < std::size(kOpeners); ++col) {
            auto second = openAs(path, kOpeners[col], &error);
            EXPECT_EQ(second != nullptr, allowed(row, col)) << label(kOpeners[row], kOpeners[col]);
            if (!second) {
                // Every share conflict gives this exact message.
                EXPECT_EQ(error, "cannot open " + path + ": it is in use with a conflicting share mode");
            }
        }
    }
}

TEST(SharedFile, RulesBetweenTwoProcesses) {
    TempFolder dir;
    const std::string path = dir / "Plan.scp";
    writeFile(path, "data");
    for (std::size_t row = 0; row < std::size(kOpeners); ++row) {
        const std::string status = dir / ("status" + std::to_string(row));
        std::string error;
        // The helper opens the row's way and holds the handle in its own process until it is
        // killed.
        const ProcessId holder =
            createProcess(migrate::testing::builtProgram("shared_file_holder"),
                          {"hold", path, kOpeners[row].mode, kOpeners[row].word, status}, "", &error);
        ASSERT_NE(holder, 0) << error;
        // The helper writes its status file only after trying the open. Polling up to 1000 times 5
        // ms waits for it.
        for (int i = 0; i < 1000 && !fileExists(status); ++i) clock().sleepMs(5);
        // The file holds "open" on success and the error text otherwise.
        ASSERT_EQ(readFile(status), "open");
        for (std::size_t col = 0; col < std::size(kOpeners); ++col) {
            auto second = openAs(path, kOpeners[col], &error);
            EXPECT_EQ(second != nullptr, allowed(row, col)) << label(kOpeners[row], kOpeners[col]);
        }
        // Once the holder is killed, an open that denies everything succeeds, so the share mode
        // ended with its process.
        ASSERT_TRUE(terminateProcess(holder));
        // The ended holder's share mode is gone with it.
        EXPECT_TRUE(SharedFile::open(path, FileMode::Read, DenyMode::ReadWrite, &error)) << error;
    }
}

TEST(SharedFile, ExclusiveOpensRacingInSeveralProcessesNeverOverlap) {
    TempFolder dir;
    const std::string path = dir / "Plan.sck";
    std::vector<ProcessId> racers;
    for (int i = 0; i < 4; ++i) {
        std::string error;
        racers.push_back(createProcess(migrate::testing::builtProgram("shared_file_holder"),
                                       {"exclusive", path, dir / "inside", "200"}, "", &error));
        ASSERT_NE(racers.back(), 0) << error;
    }
    for (ProcessId pid : racers) ASSERT_TRUE(waitForExit(pid, 60000, 10));
    // 4 times 200 passes give 800 lines. A helper that stopped early leaves fewer.
    EXPECT_EQ(splitLines(readFile(path)).size(), 800u);
}

TEST(SharedFile, WriteReplacesOnlyAfterTheShareCheckAndAppendAppends) {
    TempFolder dir;
    const std::string path = dir / "log.txt";
    writeFile(path, "old\n");
    std::string error;
    {
        auto reader = SharedFile::open(path, FileMode::Read, DenyMode::Write, &error);
        ASSERT_TRUE(reader);
        EXPECT_FALSE(SharedFile::open(path, FileMode::Write, DenyMode::None, &error));
        std::string content;
        ASSERT_TRUE(reader->readAll(&content, &error));
        EXPECT_EQ(content, "old\n");  // the refused "w" emptied nothing
    }
    {
        // Opening with "w" empties the file. The two writes then follow each other.
        auto writer = SharedFile::open(path, FileMode::Write, DenyMode::None, &error);
        ASSERT_TRUE(writer) << error;
        ASSERT_TRUE(writer->write("one\n", &error));
        ASSERT_TRUE(writer->write("two\n", &error));
        ASSERT_TRUE(writer->flush(&error));
    }
    EXPECT_EQ(readFile(path), "one\ntwo\n");
    {
        auto appender = SharedFile::open(path, FileMode::Append, DenyMode::None, &error);
        ASSERT_TRUE(appender) << error;
        ASSERT_TRUE(appender->write("three\n", &error));
        std::string content;
        // readAll on the appender returns the whole file, not just what it wrote.
        ASSERT_TRUE(appender->readAll(&content, &error));
        EXPECT_EQ(content, "one\ntwo\nthree\n");
    }
    // Append creates a file that does not exist.
    auto created = SharedFile::open(dir / "new.txt", FileMode::Append, DenyMode::ReadWrite, &error);
    EXPECT_TRUE(created && fileExists(dir / "new.txt"));
    EXPECT_FALSE(SharedFile::open(dir / "missing.txt", FileMode::Read, DenyMode::None, &error));
    // A missing file gives the system's text, not the share mode message.
    EXPECT_EQ(error, "cannot open " + (dir / "missing.txt") + ": No such file or directory");
}

TEST(SharedFile, ReadOnlyFileOpensForReadingOnly) {
    TempFolder dir;
    const std::string path = dir / "Plan.scp";
    writeFile(path, "x");
    ASSERT_TRUE(setReadOnly(path, true));
    std::string error;
    // A read-only file can still be read, here while denying others write.
    EXPECT_TRUE(SharedFile::open(path, FileMode::Read, DenyMode::Write, &error)) << error;
    if (::geteuid() != 0) {  // root writes whatever the permissions say
        EXPECT_FALSE(SharedFile::open(path, FileMode::Write, DenyMode::None, &error));
    }
}

TEST(SharedFile, ChildProcessesDoNotInheritTheHandle) {
    TempFolder dir;
    const std::string path = dir / "Plan.scp";
    std::string error;
    auto file = SharedFile::open(path, FileMode::Write, DenyMode::ReadWrite, &error);
    ASSERT_TRUE(file) << error;
    const ProcessId child = createProcess("sleep", {"30"}, "", &error);
    ASSERT_NE(child, 0) << error;
    // The child started while the handle was open is still running. The exclusive open below
    // succeeds only if the child kept no copy of the handle.
    file.reset();
    EXPECT_TRUE(SharedFile::open(path, FileMode::Write, DenyMode::ReadWrite, &error)) << error;
    terminateProcess(child);
}

/// Services whose pauses count and, at one pause, close the handle that blocks the open.
class ReleasingUi : public UiServices {
  public:
    // Counts the calls to pauseMs.
    int pauses = 0;
    // The pause at which the blocker is closed; -1 never closes it.
    int releaseAt = -1;
    std::unique_ptr<SharedFile>* blocker = nullptr;

    int messageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
    std::vector<std::string> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void showHelp(const std::string&, const std::string&) override {}
    void setWaitCursor(bool) override {}
    void processEvents() override {}
    // Each retry pause must be 200 ms. With the VirtualClock installed, sleepMs moves its time
    // forward, which is the time the retry loop reads.
    void pauseMs(int ms) override {
        EXPECT_EQ(ms, 200);
        if (++pauses == releaseAt) blocker->reset();
        clock().sleepMs(ms);
    }
};

class OpenRetry : public ::testing::Test {
  protected:
    // Starts virtual time at 5000 ms and installs the test UI. The blocker denies both read and
    // write, so every other open fails until it is released.
    void SetUp() override {
        setClock(&virtualClock);
        setUi(&ui);
        writeFile(path, "x");
        blocker = SharedFile::open(path, FileMode::Read, DenyMode::ReadWrite, nullptr);
        ASSERT_TRUE(blocker);
        ui.blocker = &blocker;
    }
    // Resetting both to nullptr keeps later tests off this fixture's clock and UI.
    void TearDown() override {
        setUi(nullptr);
        setClock(nullptr);
    }
    TempFolder dir;
    // dir is declared before path, so it exists when path is built from it.
    std::string path = dir / "Plan.scp";
    VirtualClock virtualClock{5000};
    ReleasingUi ui;
    std::unique_ptr<SharedFile> blocker;
};

TEST_F(OpenRetry, TriesEvery200MsUntilTheTimeOut) {
    std::string error;
    // With a 1000 ms limit, attempts run at 5000, 5200, and so on up to 6000. That is six attempts
    // with five pauses between them, ending at 6000.
    EXPECT_FALSE(openSharedRetry(path, FileMode::Read, DenyMode::None, 1000, &error));
    EXPECT_EQ(ui.pauses, 5);
    EXPECT_EQ(virtualClock.nowMs(), 6000);
    EXPECT_NE(error.find("conflicting share mode"), std::string::npos);
    EXPECT_FALSE(openSharedRetry(path, FileMode::Read, DenyMode::None, 0, &error));
    // No pause was added, so a limit of 0 makes exactly one attempt.
    EXPECT_EQ(ui.pauses, 5);  // a time-out of 0 is one attempt
}

TEST_F(OpenRetry, SucceedsOnceTheOtherHandleCloses) {
    // The third pause closes the blocker, so the attempt after it succeeds: 3 pauses, and 5000 + 3
    // × 200 = 5600 ms.
    ui.releaseAt = 3;
    EXPECT_TRUE(openSharedRetry(path, FileMode::Write, DenyMode::ReadWrite, 5000));
    EXPECT_EQ(ui.pauses, 3);
    EXPECT_EQ(virtualClock.nowMs(), 5600);
}

}  // namespace
}  // namespace platform
