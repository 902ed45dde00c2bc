// Tests of the source intake: folder scan, protected and empty files, the file list, loading, questions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "migrate/kvz/testing/analyzer_fixture.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"

namespace kvz {
namespace {

using testing::AnalyzerTest;

// One active rule: the pattern is the text between the first two bars, the title "C" and the
// description "d".
const std::string kRules = "1|\\(command|C|d\n";
// The marker follows other text on the first line, and the bytes after the newline are not text.
const std::string kProtected = "; Vexa PROTECTED LISP file\n\x01\x02\x03";
const char* kProtectedMessage =
    "One or more protected Morlang files were selected.\nThey have been excluded from the list.";

// Every test starts with the analyzer running on kRules; if start fails, the test stops before it
// touches the analyzer.
class KvzIntakeTest : public AnalyzerTest {
  protected:
    void SetUp() override {
        AnalyzerTest::SetUp();
        ASSERT_TRUE(start(kRules));
    }
    // The scripted folder answer is queued before onOpenFolder asks for a folder.
    void openFolder(const std::string& folder) {
        ui.script.queueFolder(folder);
        analyzer->onOpenFolder();
    }
};

// Covers case-insensitive suffixes without a dot ("helplsp"), a hidden file, a non-source file
// left out, and a link that would loop if it were followed.
TEST_F(KvzIntakeTest, FolderScanFindsSourcesAtAnyDepthInLowerCaseAndLoadsThemByTheirRealNames) {
    source("Tree/A.LSP", "(a)\n");
    source("Tree/sub/deeper/Menu.Mnl", "(m)\n");
    source("Tree/sub/helplsp", "(h)\n");
    source("Tree/sub/notes.txt", "(t)\n");
    source("Tree/.hidden.lsp", "(x)\n");
    // "sub/loop" points back at its own parent; lstat sees it as a link, and its name has no
    // source suffix, so it adds nothing.
    std::filesystem::create_directory_symlink(dir / "Tree/sub", dir / "Tree/sub/loop");
    analyzer->ScanFolder(dir / "Tree/*.*");
    std::vector<std::string> found;
    for (const auto& f : analyzer->scanResult()) found.push_back(f.listed);
    // Depth first: the files below "sub" come one after another, whatever the order within a folder.
    const auto inSub = [](const std::string& f) { return f.find("/sub/") != std::string::npos; };
    // firstSub is the first entry under "sub" and afterSub the first later entry outside it; no
    // entry under "sub" may come after afterSub.
    const auto firstSub = std::find_if(found.begin(), found.end(), inSub);
    const auto afterSub = std::find_if_not(firstSub, found.end(), inSub);
    EXPECT_EQ(std::count_if(afterSub, found.end(), inSub), 0);
    // Sorting removes the file system's order before the set of entries is compared.
    std::sort(found.begin(), found.end());
    // The whole path is lower-cased, the temporary folder included, which matches how each entry
    // is listed although the folder on disk is "Tree".
    const std::string root = platform::toLower(dir / "tree/");
    EXPECT_EQ(found, (std::vector<std::string>{root + ".hidden.lsp", root + "a.lsp",
                                               root + "sub/deeper/menu.mnl", root + "sub/helplsp"}));

    openFolder(dir / "Tree");
    // The expected list is in sorted order, whatever order the scan produced.
    EXPECT_EQ(view.fileList, (std::vector<std::string>{root + ".hidden.lsp", root + "a.lsp",
                                                       root + "sub/deeper/menu.mnl", root + "sub/helplsp"}));
    // The current file is the real-case path of the first entry, not its lower-cased listed form.
    EXPECT_EQ(analyzer->currentFile(), dir / "Tree/.hidden.lsp");
    EXPECT_TRUE(analyzer->scanResult().empty());
    analyzer->onNextFile();
    EXPECT_EQ(analyzer->currentFile(), dir / "Tree/A.LSP");
    // The second entry is loaded by its mixed-case name "A.LSP".
    EXPECT_EQ(lines(), std::vector<std::string>{"(a)"});
    EXPECT_TRUE(view.isEnabled(Control::NextFile));
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(KvzIntakeTest, OpenFileLeavesOutProtectedAndEmptyFilesWithOneMessage) {
    const std::string b = source("b.lsp", "(b)\n"), a = source("A.lsp", "(a)\n");
    const std::string p = source("p.lsp", kProtected), e = source("e.lsp", "");
    // Chosen in the order b, p, A, e.
    open({b, p, a, e});
    // The protected and the empty file are missing, and A.lsp is listed before b.lsp although it
    // was chosen after it.
    EXPECT_EQ(view.fileList, (std::vector<std::string>{a, b}));
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(analyzer->currentFile(), a);
    EXPECT_EQ(lines(), std::vector<std::string>{"(a)"});
    // One message for the protected file; the empty file is left out without a message.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{kProtectedMessage});
    EXPECT_TRUE(view.isEnabled(Control::NextFile));
    EXPECT_EQ(analyzer->lastFolder(), dir.path());

    // Clears the recorded messages so that the second open's message is checked on its own.
    ui.script.clearQuestions();
    open({p, b});
    EXPECT_EQ(view.fileList, std::vector<std::string>{b});
    // With a single entry left there is no next file to go to.
    EXPECT_FALSE(view.isEnabled(Control::NextFile));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{kProtectedMessage});
}

// The second choice holds only a protected file, so the list from the first open is replaced by an
// empty one.
TEST_F(KvzIntakeTest, WhenEveryChosenFileIsLeftOutNothingIsLoaded) {
    open({source("a.lsp", "(a)\n")});
    open({source("p.lsp", kProtected)});
    EXPECT_TRUE(view.fileList.empty());
    EXPECT_EQ(analyzer->currentFile(), "");
    for (const Control c :
         {Control::Save, Control::Find, Control::Recheck, Control::Print, Control::NextFile})
        EXPECT_FALSE(view.isEnabled(c));
    EXPECT_FALSE(editor.isEnabled());
    // With no current file, Save and Find do nothing visible: no file is written and the title
    // stays empty.
    analyzer->onSave();  // nothing to write to
    analyzer->FindIssue();
    EXPECT_EQ(view.title, "");
}

// Unlike a choice of files that are all left out, a folder with no sources keeps the earlier list.
TEST_F(KvzIntakeTest, FolderWithoutSourcesSaysSoAndKeepsTheList) {
    open({source("a.lsp", "(a)\n")});
    source("empty/readme.txt", "x");
    openFolder(dir / "empty");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"No LSP or MNL files were found."});
    EXPECT_EQ(ui.script.messages()[0].caption, "KVZ Alert");
    EXPECT_EQ(view.fileList.size(), 1u);
    EXPECT_FALSE(view.isEnabled(Control::Find));
    EXPECT_FALSE(view.isEnabled(Control::Save));
}

TEST_F(KvzIntakeTest, ReadOnlyFileAndFolderLoadWithTheirMessages) {
    const std::string ro = source("ro.lsp", "(a)\n");
    platform::setReadOnly(ro, true);
    // The file's own read-only setting gives state 1.
    EXPECT_EQ(GetReadOnlyState(ro), 1);
    open({ro});
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{
                  "This is a read-only file. It can be\nchecked however no changes can be made."});
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_FALSE(view.isEnabled(Control::Save));
    EXPECT_TRUE(view.isEnabled(Control::Find));

    ui.script.clearQuestions();
    const std::string inFolder = source("locked/f.lsp", "(f)\n");
    // A read-only folder gives state 2 for the writable file inside it.
    platform::setReadOnly(dir / "locked", true);
    EXPECT_EQ(GetReadOnlyState(inFolder), 2);
    open({inFolder});
    EXPECT_EQ(
        messageTexts(),
        std::vector<std::string>{
            "This file is in a read-only directory.\nIt can be checked however no changes can be made."});
    platform::setReadOnly(dir / "locked", false);
    // A path that does not exist gives 0.
    EXPECT_EQ(GetReadOnlyState(dir / "missing.lsp"), 0);

    // A writable file clears the editor's read-only state and enables Save again.
    open({source("w.lsp", "(w)\n")});
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_TRUE(view.isEnabled(Control::Save));
}

/// GetReadOnlyState of each path, worked out by a child process running as the user "nobody".
std::vector<int> readOnlyStatesOfAnotherUser(const std::vector<std::string>& paths) {
    // The pipe carries one digit per path from the child back to the test.
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The group is changed first, because once the user id is dropped setgid is no longer
        // allowed; any failure ends the child before it writes, so the result comes back shorter
        // than the list of paths.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        for (const auto& path : paths) {
            // States 0 to 3 travel as the single characters '0' to '3'.
            const char state = static_cast<char>('0' + GetReadOnlyState(path));
            if (::write(fds[1], &state, 1) != 1) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Reading continues until the child's end of the pipe closes, so a child that failed leaves
    // the vector empty or short.
    std::vector<int> states;
    char state;
    while (::read(fds[0], &state, 1) == 1) states.push_back(state - '0');
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return states;
}

TEST_F(KvzIntakeTest, ReadOnlyStateIsTheAccessTheUserReallyHas) {
    ::chmod(dir.path().c_str(), 0755);
    // One file that everybody may write in a folder everybody may write, one that only others may
    // write, and one that only its owner may write.
    const std::string open = source("open/f.lsp", "(f)\n"), notOwners = source("open/g.lsp", "(g)\n"),
                      theirs = source("theirs/t.lsp", "(t)\n");
    ::chmod((dir / "open").c_str(), 0777);
    ::chmod(open.c_str(), 0666);
    ::chmod(notOwners.c_str(), 0466);  // the owner may not write, everybody else may
    ::chmod((dir / "theirs").c_str(), 0755);
    ::chmod(theirs.c_str(), 0644);
    // The owner's bits alone do not make a file read-only when others may write it ...
    EXPECT_EQ(GetReadOnlyState(open), 0);
    // Run as the owner, the test finds that the owner may not write g.lsp; the other user's view
    // needs a process that can change users, so the test is skipped here.
    if (::geteuid() != 0) {
        EXPECT_EQ(GetReadOnlyState(notOwners), 1);
        GTEST_SKIP() << "the other user's view needs a process that may become another user";
    }
    // Run as root, the permission bits do not limit writing, so g.lsp and t.lsp both count as
    // writable.
    EXPECT_EQ(GetReadOnlyState(notOwners), 0);
    EXPECT_EQ(GetReadOnlyState(theirs), 0);
    // ... and a file and folder with the owner's write bits set are read-only to everybody else.
    EXPECT_EQ(readOnlyStatesOfAnotherUser({open, notOwners, theirs}), (std::vector<int>{0, 0, 3}));
}

TEST_F(KvzIntakeTest, UnsavedChangesAreAskedAboutBeforeMovingOn) {
    const std::string a = source("a.lsp", "(a)\n"), b = source("b.lsp", "(b)\n");
    open({a, b});
    editor.insertText({0, 0}, ";x");
    // Cancel keeps the current file and its unsaved text.
    ui.script.queueAnswer(platform::IDCANCEL);
    analyzer->onNextFile();
    EXPECT_EQ(analyzer->currentFile(), a);
    EXPECT_TRUE(editor.isModified());
    // Yes writes a.lsp and then moves on to b.
    ui.script.queueAnswer(platform::IDYES);
    analyzer->onNextFile();
    EXPECT_EQ(migrate::testing::readFile(a), ";x(a)\n");
    EXPECT_EQ(analyzer->currentFile(), b);
    EXPECT_FALSE(view.isEnabled(Control::NextFile));
    editor.insertText({0, 0}, ";y");
    // No drops the change without writing, but nothing follows the last entry, so b stays current.
    ui.script.queueAnswer(platform::IDNO);
    analyzer->onNextFile();  // on the last entry: only the question
    EXPECT_EQ(analyzer->currentFile(), b);
    EXPECT_EQ(migrate::testing::readFile(b), "(b)\n");
    const auto questions = ui.script.messages();
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].text, "Save changes to current file?");
    EXPECT_EQ(questions[0].caption, "KVZ Alert");
    // The question offers Yes, No and Cancel with an exclamation icon.
    EXPECT_EQ(questions[0].flags, unsigned(platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION));

    // Picking entry 0 loads a.lsp again, now with its saved text, and enables Next File again.
    analyzer->onFileSelected(0);
    EXPECT_EQ(lines(), std::vector<std::string>{";x(a)"});
    EXPECT_TRUE(view.isEnabled(Control::NextFile));
}

TEST_F(KvzIntakeTest, SaveWritesTheEditorTextAndMarksItUnchanged) {
    const std::string a = source("a.lsp", "(a)\r\n");
    open({a});
    // The file ends its lines with CR LF, and the inserted "\n" is written as CR LF too.
    editor.insertText({0, 3}, "\n(b)");
    analyzer->onSave();
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(migrate::testing::readFile(a), "(a)\r\n(b)\r\n");
}

TEST_F(KvzIntakeTest, AFileThatFailsToLoadLeavesTheCurrentFileTheEditorAndTheButtonsAsTheyWere) {
    // Through Next File and through the file list; unsaved text is kept by answering No.
    for (const bool byList : {false, true}) {
        SCOPED_TRACE(byList ? "list" : "Next File");
        const std::string a = source("a.lsp", "(a)\n"), b = source("b.lsp", "(b)\n");
        open({a, b});
        editor.insertText({0, 0}, ";x");
        ::unlink(b.c_str());
        // No leaves the editor's text unsaved while loading the removed file is attempted.
        ui.script.queueAnswer(platform::IDNO);
        if (byList) {
            // The view is set to entry 1 as a user's click would set it, so the test can see it
            // put back to 0.
            view.selected = 1;  // the user picked the entry
            analyzer->onFileSelected(1);
        } else {
            analyzer->onNextFile();
        }
        EXPECT_EQ(messageTexts().back(), "Unable to Open File");
        EXPECT_EQ(analyzer->currentFile(), a);
        EXPECT_EQ(analyzer->currentIndex(), 0);
        // The list selection returns to the entry that is still loaded.
        EXPECT_EQ(view.selected, 0);
        EXPECT_EQ(lines(), std::vector<std::string>{";x(a)"});
        EXPECT_TRUE(editor.isModified());
        EXPECT_TRUE(view.isEnabled(Control::Find));
        EXPECT_TRUE(view.isEnabled(Control::Save));
        EXPECT_TRUE(view.isEnabled(Control::NextFile));
        // Save writes the text to the file it came from, never under the name that failed.
        analyzer->onSave();
        EXPECT_EQ(migrate::testing::readFile(a), ";x(a)\n");
        // The failed name is not created by the save.
        EXPECT_FALSE(std::filesystem::exists(b));
    }
}

TEST_F(KvzIntakeTest, ProtectedMarkerAnywhereInTheFirstLineOnly) {
    struct Case {
        std::string text;
        bool accepted;
        bool protectedSeen;
    };
    // The marker also counts after other text without a newline; it does not count on the second
    // line or in lower case; an empty first line is accepted; an empty file is rejected without
    // setting protectedSeen; non-text bytes are accepted.
    const std::vector<Case> cases = {
        {"; Vexa PROTECTED LISP file\n", false, true},
        {"xx Vexa PROTECTED LISP file", false, true},
        {"(a)\n; Vexa PROTECTED LISP file\n", true, false},
        {"; vexa protected lisp file\n", true, false},
        {"\n(a)\n", true, false},
        {"", false, false},
        {std::string("\0\xff\n", 3), true, false},
    };
    for (const auto& c : cases) {
        // Each case writes over the same p.lsp.
        const std::string path = source("p.lsp", c.text);
        bool seen = false;
        EXPECT_EQ(IsProtectedFile(path, seen), c.accepted) << c.text;
        EXPECT_EQ(seen, c.protectedSeen) << c.text;
    }
    bool seen = false;
    // A path that cannot be opened gives false and leaves seen unset.
    EXPECT_FALSE(IsProtectedFile(dir / "missing.lsp", seen));
    EXPECT_FALSE(seen);
}

}  // namespace
}  // namespace kvz
