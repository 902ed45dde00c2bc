// Tests of loading, validating and writing project files.
#include "migrate/tallyrun/tr_ctl_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tests/tr_test_support.h"
#include "migrate/tallyrun/tr_messages.h"
#include "migrate/testing/child_run.h"

namespace tallyrun {
namespace {

using testing::readFile;
using testing::writeFile;

// Each test works in its own isolated folder `tmp`; the fixture lays out a script and two drawings
// there so that the project from makeProject passes validation.
class TrCtlIo : public testing::IsolatedTest {
  protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        // The drawings go in the subfolder d, which the project lists as their folder; the
        // "missing drawings" validation case relies on names that are never created here.
        std::filesystem::create_directories(tmp / "d");
        writeFile(script, "(princ)\n");
        writeFile(tmp / "d/a.dwg", "");
        writeFile(tmp / "d/b.dxf", "");
    }
    void TearDown() override {
        // ProjectCtlWrite leaves the project held in `lock`, so it is closed here in case a test
        // did not close it itself.
        ProjectFileClose(lock);
        IsolatedTest::TearDown();
    }

    /// A valid project of two drawings, the second one done.
    trProjectClass makeProject() {
        // The status "" marks a drawing still to process and "Done" marks one already processed;
        // ScrLogOn and UseUNC keep their defaults, which the written file shows as -1.
        trProjectClass p;
        p.ProjectName(path);
        p.ScriptFile(script);
        p.ScrLogFile(tmp / "Plan.log");
        p.DwgListItem_Add({"a.dwg", tmp / "d/", ""});
        p.DwgListItem_Add({"b.dxf", tmp / "d/", "Done"});
        return p;
    }

    /// Loads the project file at `path` as the main window does.
    trProjectClass load(std::string* errors = nullptr) {
        // ProjectCtlLoad takes the project's name from the reader's path, not from the file's
        // content; the test of bad general lines checks that ProjectName equals `path`.
        std::vector<std::string> lines;
        EXPECT_TRUE(FileReadLines(path, lines, 1000));
        ProjectLockState reader;
        reader.projectPath = path;
        trProjectClass p;
        std::string e;
        ProjectCtlLoad(reader, lines, p, e);
        // Errors come back as one string with messages joined by newlines, and "" when loading
        // found nothing wrong.
        if (errors) *errors = e;
        return p;
    }

    // Writes `content` as the project file and loads it, returning the errors and, when asked, the
    // loaded project.
    std::string errorsOfLoading(const std::string& content, trProjectClass* project = nullptr) {
        writeFile(path, content);
        std::string errors;
        trProjectClass p = load(&errors);
        if (project) *project = p;
        return errors;
    }

    const std::string path = tmp / "Plan.scp";
    const std::string script = tmp / "run.scr";
    ProjectLockState lock;
};

// Compares every general property and the drawing list; the other tests use it as the test of
// whether a round trip is lossless.
void expectSameProject(trProjectClass& a, trProjectClass& b) {
    EXPECT_EQ(a.ProjectName(), b.ProjectName());
    EXPECT_EQ(a.ScriptFile(), b.ScriptFile());
    EXPECT_EQ(a.TimeOut(), b.TimeOut());
    EXPECT_EQ(a.ScrLogOn(), b.ScrLogOn());
    EXPECT_EQ(a.ScrLogFile(), b.ScrLogFile());
    EXPECT_EQ(a.UseUNC(), b.UseUNC());
    EXPECT_EQ(a.Complete(), b.Complete());
    EXPECT_EQ(a.CollectionToArray(), b.CollectionToArray());
}

// Booleans are written as -1 for true and 0 for false, with CRLF line ends. The general block is
// padded to eleven lines and followed by one blank line. Each list entry is name, TAB, folder,
// TAB, status, even when the status is empty.
TEST_F(TrCtlIo, WritesTheExactFileAndLoadsItBack) {
    trProjectClass p = makeProject();
    p.TimeOut(60);
    std::string errors;
    ASSERT_TRUE(ProjectCtlWrite(p, lock, errors)) << errors;
    const std::string d = tmp / "d/";
    EXPECT_EQ(readFile(path),
              "[General]\r\n"   // 1
              "Complete=0\r\n"  // 2 boolean as -1 / 0
              "ScriptFile=" +
                  script +
                  "\r\n"             // 3
                  "TimeOut=60\r\n"   // 4 seconds
                  "ScrLogON=-1\r\n"  // 5
                  "ScrLogFile=" +
                  tmp / "Plan.log" +
                  "\r\n"              // 6
                  "UseUNC=-1\r\n"     // 7
                  "\r\n\r\n\r\n\r\n"  // 8-11 the general block is eleven lines
                  "\r\n"              // 12
                  "[FileList]\r\n"    // 13
                  "a.dwg\t" +
                  d +
                  "\t\r\n"  // name TAB folder TAB status
                  "b.dxf\t" +
                  d + "\tDone\r\n");
    // The writer keeps the project held, as a main window does.
    EXPECT_TRUE(lock.held());
    // The lock file sits beside the project and is named "~" plus the project's base name with
    // ".sck": Plan.scp gives ~Plan.sck.
    EXPECT_TRUE(std::filesystem::exists(tmp / "~Plan.sck"));

    trProjectClass loaded = load(&errors);
    EXPECT_EQ(errors, "");
    expectSameProject(p, loaded);
}

TEST_F(TrCtlIo, TheRawRewriteLoadsToTheSameProject) {
    trProjectClass p = makeProject();
    std::string errors;
    ASSERT_TRUE(ProjectCtlWrite(p, lock, errors)) << errors;
    // The lock from the write is released before ProjectReadRaw takes `lock` again.
    ProjectFileClose(lock);
    trProjectClass written = load();

    std::vector<std::string> general, fileList;
    ASSERT_TRUE(ProjectReadRaw(path, lock, general, fileList));
    ASSERT_TRUE(ProjectWriteRaw(lock, general, fileList));
    ProjectFileClose(lock);
    const std::string raw = readFile(path);
    // The raw rewrite writes the section headings in upper case, leaves a blank line after each
    // section, and still loads to the same project.
    EXPECT_TRUE(raw.starts_with("[GENERAL]\r\nComplete=0\r\n")) << raw;
    EXPECT_NE(raw.find("UseUNC=-1\r\n\r\n[FILELIST]\r\na.dwg\t"), std::string::npos) << raw;
    EXPECT_TRUE(raw.ends_with("\tDone\r\n\r\n")) << raw;

    trProjectClass rewritten = load(&errors);
    EXPECT_EQ(errors, "");
    expectSameProject(written, rewritten);
}

// Keys are matched without regard to case or surrounding spaces, and values are trimmed, so
// "timeout= 90 " sets 90. COMPLETE=5 counts as true, which shows that any nonzero value does.
TEST_F(TrCtlIo, PropertyKeysInAnyCase) {
    for (const char* key : {"ScrLogON", "SCRLOGON", "scrlogon", "  ScrLogOn "}) {
        trProjectClass p;
        std::string errors;
        EXPECT_TRUE(ProjectCtlPropLoad(p, std::string(key) + "=0", errors)) << key;
        EXPECT_FALSE(p.ScrLogOn()) << key;
        EXPECT_EQ(errors, "");
    }
    trProjectClass p;
    std::string errors;
    EXPECT_TRUE(ProjectCtlPropLoad(p, "timeout= 90 ", errors));
    EXPECT_TRUE(ProjectCtlPropLoad(p, "usEUnc=0", errors));
    EXPECT_TRUE(ProjectCtlPropLoad(p, "COMPLETE=5", errors));
    EXPECT_TRUE(ProjectCtlPropLoad(p, "scriptfile=" + script, errors));
    EXPECT_EQ(p.TimeOut(), 90);
    EXPECT_FALSE(p.UseUNC());
    EXPECT_TRUE(p.Complete());
    EXPECT_EQ(p.ScriptFile(), script);
}

TEST_F(TrCtlIo, BadGeneralLinesAreReportedAndLoadingGoesOn) {
    trProjectClass p;
    const std::string errors = errorsOfLoading(
        "[general]\r\nTimeOut=abc\r\nColour=red\r\njunk\r\nTimeOut=30\r\nComplete=1e9x\r\n"
        "[filelist]\r\na.dwg\t/p/\t\r\n",
        &p);
    // Messages quote the key in upper case and keep the value as written. A bad line is skipped,
    // not fatal: the later TimeOut=30 still applies and the file list still loads.
    EXPECT_EQ(errors,
              "Invalid property value: TIMEOUT=abc\n"
              "Property not found. COLOUR=red\n"
              "Invalid item: junk\n"
              "Invalid property value: COMPLETE=1e9x");
    EXPECT_EQ(p.TimeOut(), 30);
    EXPECT_EQ(p.DwgListCount(), 1);
    EXPECT_EQ(p.ProjectName(), path);
}

TEST_F(TrCtlIo, MissingGeneralSectionIsMessage7) {
    // A file with no general heading, including an empty file, gives this single message naming
    // the project path.
    EXPECT_EQ(errorsOfLoading("[FileList]\r\na.dwg\t/p/\t\r\n"),
              "Problem reading the general settings section of project: " + path);
    EXPECT_EQ(errorsOfLoading(""), "Problem reading the general settings section of project: " + path);
}

TEST_F(TrCtlIo, BinaryGarbageAndOverlongLinesGiveClearMessages) {
    std::string garbage;
    // 4096 bytes made by a formula, with no general heading in them.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
    EXPECT_EQ(errorsOfLoading(garbage), "Problem reading the general settings section of project: " + path);

    const std::string longLine(1 << 20, 'x');
    const std::string errors = errorsOfLoading(
        "[GENERAL]\r\n" + longLine + "\r\nScrLogFile=" + std::string("a\x01z") + "\r\n[FILELIST]\r\n");
    // A line of 1 MiB is quoted cut to 1024 characters plus "...". The ScrLogFile value holding a
    // control character draws no message.
    EXPECT_EQ(errors, "Invalid item: " + std::string(1024, 'x') + "...");

    std::string withZero = "[GENERAL]\r\nTimeOut=4";
    withZero += '\0';
    withZero += "5\r\n";
    // An embedded NUL byte is shown as '?' in the message, so the text stays printable.
    EXPECT_EQ(errorsOfLoading(withZero), "Invalid property value: TIMEOUT=4?5");
}

TEST_F(TrCtlIo, ListLinesWithWrongTabCountsAreReportedAndKept) {
    trProjectClass p;
    const std::string errors = errorsOfLoading(
        "[GENERAL]\r\nComplete=0\r\n\r\n[FILELIST]\r\n"
        "ok.dwg\t/p\tDone\r\n"
        "short.dwg\t/p/\r\n"
        "long.dwg\t/p/\tDone\textra\r\n"
        "alone.dwg\r\n",
        &p);
    // A list line needs exactly two tabs. A line with any other count is reported and still kept:
    // missing fields become empty and fields past the third are dropped.
    EXPECT_EQ(errors,
              "Invalid item: short.dwg\t/p/\n"
              "Invalid item: long.dwg\t/p/\tDone\textra\n"
              "Invalid item: alone.dwg");
    // List items are numbered from 1.
    ASSERT_EQ(p.DwgListCount(), 4);
    EXPECT_EQ(p.DwgListItem_Get(1), (DwgItem{"ok.dwg", "/p/", "Done"}));  // the folder gets its '/'
    EXPECT_EQ(p.DwgListItem_Get(2), (DwgItem{"short.dwg", "/p/", ""}));
    EXPECT_EQ(p.DwgListItem_Get(3), (DwgItem{"long.dwg", "/p/", "Done"}));
    EXPECT_EQ(p.DwgListItem_Get(4), (DwgItem{"alone.dwg", "", ""}));  // no folder is made up
}

TEST_F(TrCtlIo, ValidationMessages) {
    const std::string readOnlyLog = tmp / "ro.log";
    writeFile(readOnlyLog, "");
    ::chmod(readOnlyLog.c_str(), 0444);
    // A name element of 256 characters, which the validator rejects as a log file name.
    std::string longElement(256, 'n');
    struct Case {
        const char* what;
        std::function<void(trProjectClass&)> change;
        std::string expected;
    } cases[] = {
        {"valid", [](trProjectClass&) {}, ""},
        {"no project name", [](trProjectClass& p) { p.ProjectName(""); }, "Invalid project file name: "},
        {"project name is a folder", [&](trProjectClass& p) { p.ProjectName((tmp.path() + "/")); },
         "Invalid project file name: " + (tmp.path() + "/") + ".scp"},
        {"no script", [](trProjectClass& p) { p.ScriptFile(""); }, "Invalid script file name: "},
        {"script missing", [&](trProjectClass& p) { p.ScriptFile(tmp / "gone"); },
         "Cannot find scriptfile: " + tmp / "gone.scr"},
        {"time-out 19", [](trProjectClass& p) { p.TimeOut(19); },
         "Timeout must be set to at least 20 seconds. timeout=19"},
        {"time-out 20", [](trProjectClass& p) { p.TimeOut(20); }, ""},
        {"time-out negative", [](trProjectClass& p) { p.TimeOut(-5); },
         "Timeout must be set to at least 20 seconds. timeout=-5"},
        {"empty list", [](trProjectClass& p) { p.DwgListClear(); }, "Drawing list is empty."},
        {"missing drawings",
         [&](trProjectClass& p) {
             p.DwgListItem_Add({"gone1.dwg", tmp / "d/", ""});
             // Only entries with an empty status are checked for existence: "Skip" is left out, so
             // gone2.dwg does not appear in the message. Each missing file is listed by full path
             // on its own line.
             p.DwgListItem_Add({"gone2.dwg", tmp / "d/", "Skip"});  // only drawings still to process count
             p.DwgListItem_Add({"gone3.dxf", tmp / "x/", ""});
         },
         "The following files to be processed were not found: \n" + tmp / "d/gone1.dwg\n" +
             tmp / "x/gone3.dxf"},
        {"log name unusable", [&](trProjectClass& p) { p.ScrLogFile(tmp / longElement); },
         "Invalid log file name in project settings: " + tmp / longElement + ".log"},
        {"log folder missing", [&](trProjectClass& p) { p.ScrLogFile(tmp / "nowhere/run.log"); },
         "Path not found for log file specified in project settings: " + tmp / "nowhere/run.log"},
        {"log read-only", [&](trProjectClass& p) { p.ScrLogFile(readOnlyLog); },
         "The specified Log file is read only. - " + readOnlyLog},
        {"log off",
         [&](trProjectClass& p) {
             // With logging off, the read-only log file is never checked.
             p.ScrLogOn(false);
             p.ScrLogFile(readOnlyLog);
         },
         ""},
        {"everything at once",
         [&](trProjectClass& p) {
             // Several problems are all reported, joined by newlines in the order script,
             // time-out, list.
             p.ScriptFile("");
             p.TimeOut(1);
             p.DwgListClear();
         },
         "Invalid script file name: \nTimeout must be set to at least 20 seconds. timeout=1\n"
         "Drawing list is empty."},
    };
    for (const Case& c : cases) {
        trProjectClass p = makeProject();
        c.change(p);
        std::string errors;
        // ProjectCtlValidate returns true exactly when no message is expected.
        EXPECT_EQ(ProjectCtlValidate(p, errors), c.expected.empty()) << c.what;
        EXPECT_EQ(errors, c.expected) << c.what;
    }
}

TEST_F(TrCtlIo, ValidationCompletesNames) {
    trProjectClass p = makeProject();
    p.ProjectName(tmp / "Other");
    p.ScriptFile(tmp / "run");
    // A log name without a folder is placed beside the project: "runlog" becomes tmp/runlog.log.
    p.ScrLogFile("runlog");
    std::string errors;
    EXPECT_TRUE(ProjectCtlValidate(p, errors)) << errors;
    EXPECT_EQ(p.ProjectName(), tmp / "Other.scp");
    EXPECT_EQ(p.ScriptFile(), script);
    EXPECT_EQ(p.ScrLogFile(), tmp / "runlog.log");  // beside the project
    p.ScriptFile(tmp / "RUN.SCR");
    // ValidateScriptFile alone applies the same name completion as full validation.
    ValidateScriptFile(p, errors);
    EXPECT_EQ(p.ScriptFile(), tmp / "RUN.SCR");  // an extension in another case is kept
}

TEST_F(TrCtlIo, FormatsFileNames) {
    // Names are trimmed of spaces. An extension that matches in any case is kept, and any other
    // extension gets the default appended (run.txt becomes run.txt.scr). An empty name stays
    // empty.
    EXPECT_EQ(ProjectCtlFormatFilename("  /p/run  ", false, ".scr"), "/p/run.scr");
    EXPECT_EQ(ProjectCtlFormatFilename("/p/run.SCR", true, ".scr"), "/p/run.SCR");
    EXPECT_EQ(ProjectCtlFormatFilename("/p/run.txt", true, ".scr"), "/p/run.txt.scr");
    EXPECT_EQ(ProjectCtlFormatFilename("run", true, ".log"), "run.log");
    EXPECT_EQ(ProjectCtlFormatFilename("", true, ".log"), "");
}

TEST_F(TrCtlIo, AnEmptyListIsWrittenWithMessage4) {
    trProjectClass p = makeProject();
    p.DwgListClear();
    std::string errors;
    // The write reports failure with this message, yet the file is still written up to the
    // FileList heading.
    EXPECT_FALSE(ProjectCtlWrite(p, lock, errors));
    EXPECT_EQ(errors, "No dwglist data to write out.");
    EXPECT_TRUE(readFile(path).ends_with("\r\n\r\n[FileList]\r\n"));
}

TEST_F(TrCtlIo, AFailedWriteLeavesThePreviousFileReadable) {
    trProjectClass p = makeProject();
    std::string errors;
    ASSERT_TRUE(ProjectCtlWrite(p, lock, errors)) << errors;
    ProjectFileClose(lock);
    const std::string before = readFile(path);

    // A child that may not make files larger than they are now writes a project of many more drawings.
    const int result = migrate::testing::runWithFileSizeLimit(before.size() + 64, [&] {
        for (int i = 0; i < 100; ++i) p.DwgListItem_Add({"n" + std::to_string(i) + ".dwg", tmp / "d/", ""});
        ProjectLockState childLock;
        std::string childErrors;
        const bool written = ProjectCtlWrite(p, childLock, childErrors);
        // The failure must be reported as message 2 naming the project path.
        const bool reported = childErrors == trMsgText(2, {path});
        ProjectFileClose(childLock);
        return !written && reported ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    // The earlier file is left byte for byte as it was, it still loads with its two drawings, and
    // the lock file is gone.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(load().DwgListCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(tmp / "~Plan.sck"));
}

}  // namespace
}  // namespace tallyrun
