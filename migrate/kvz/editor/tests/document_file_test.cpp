// Tests of loading and saving the editor's document: line ends, odd bytes, failures and their messages.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "migrate/kvz/editor/edit_ctrl.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace kvz {
namespace {

using migrate::testing::TempFolder;

class KvzDocumentFileTest : public ::testing::Test {
  protected:
    // The scripted interface records message boxes in ui.messages() instead of showing them;
    // TearDown removes it again.
    void SetUp() override { platform::setUi(&ui); }
    void TearDown() override { platform::setUi(nullptr); }
    platform::ScriptedUi ui;
    TempFolder dir;
};

TEST_F(KvzDocumentFileTest, LoadedBytesAreSavedBackUnchanged) {
    // CR LF, LF, no final newline, empty, a lone newline, NUL and bytes above 127, and a
    // 100000-byte line must each come back byte for byte.
    const std::vector<std::string> contents = {
        "(a)\r\n(b)\r\n",
        "(a)\n(b)\n",
        "(a)\n(b)",
        "",
        "\n",
        std::string("x\0y\n\xff\xfe\xc3(\n", 9),
        std::string(100000, 'q') + "\n(z)\n",
    };
    for (const auto& content : contents) {
        const std::string path = dir / "f.lsp";
        migrate::testing::writeFile(path, content);
        EditDocument doc;
        ASSERT_TRUE(doc.load(path));
        // A freshly loaded file counts as unmodified.
        EXPECT_FALSE(doc.isModified());
        ASSERT_TRUE(doc.save(path));
        EXPECT_EQ(migrate::testing::readFile(path), content);
    }
    // No load or save here may raise a message.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(KvzDocumentFileTest, LinesAreCutAtLfWithTheCrInFrontDropped) {
    const std::string path = dir / "f.lsp";
    // Of these ten bytes, a CR before LF and a CR at the very end are dropped, while the lone CR
    // between b and c and the NUL stay in the text.
    migrate::testing::writeFile(path, std::string("a\r\nb\rc\n\0d\r", 10));
    EditDocument doc;
    ASSERT_TRUE(doc.load(path));
    EXPECT_EQ(doc.buffer().lines(), (std::vector<std::string>{"a", "b\rc", std::string("\0d", 2)}));
}

TEST_F(KvzDocumentFileTest, LoadFailureShowsTheMessageAndKeepsTheText) {
    EditDocument doc;
    doc.insertText({0, 0}, "kept");
    // A missing file and a folder both fail to load, and the earlier text stays.
    EXPECT_FALSE(doc.load(dir / "missing.lsp"));
    EXPECT_FALSE(doc.load(dir.path()));
    EXPECT_EQ(doc.line(0), "kept");
    // There are two messages, one per failure; the first is checked for its text, its OK button
    // and its exclamation icon.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Unable to Open File");
    EXPECT_EQ(ui.messages()[0].flags, unsigned(platform::MB_OK | platform::MB_ICONEXCLAMATION));
}

TEST_F(KvzDocumentFileTest, ReadOnlyFileIsNotWritten) {
    const std::string path = dir / "ro.lsp";
    migrate::testing::writeFile(path, "(old)\n");
    platform::setReadOnly(path, true);
    EditDocument doc;
    doc.insertText({0, 0}, "(new)");
    // Saving over a read-only file fails and leaves its bytes, and the message names the path.
    EXPECT_FALSE(doc.save(path));
    EXPECT_EQ(migrate::testing::readFile(path), "(old)\n");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              "The file '" + path + "' exists and is read-only. Please save to a different filename.");
}

TEST_F(KvzDocumentFileTest, SaveKeepsThePermissionsOfTheFileItReplaces) {
    const std::string path = dir / "private.lsp";
    // The file is made readable and writable by its owner only, and the save must keep mode 0600.
    migrate::testing::writeFile(path, "(a)\n");
    ::chmod(path.c_str(), 0600);
    EditDocument doc;
    ASSERT_TRUE(doc.load(path));
    doc.insertText({0, 0}, ";");
    ASSERT_TRUE(doc.save(path));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(migrate::testing::readFile(path), ";(a)\n");
}

TEST_F(KvzDocumentFileTest, SaveWritesTheFileBehindSymbolicAndHardLinksAndKeepsItsMode) {
    const std::string real = dir / "real.lsp", link = dir / "link.lsp", hard = dir / "hard.lsp";
    migrate::testing::writeFile(real, "(a)\n");
    ::chmod(real.c_str(), 0604);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(::link(real.c_str(), hard.c_str()), 0);
    // The file is opened by symbolic link, hard link and real name in turn, and each save adds one
    // ";" to the same file.
    for (const std::string& opened : {link, hard, real}) {
        SCOPED_TRACE(opened);
        EditDocument doc;
        ASSERT_TRUE(doc.load(opened));
        doc.insertText({0, 0}, ";");
        ASSERT_TRUE(doc.save(opened));
        const std::string expected = migrate::testing::readFile(opened);
        // The last four bytes stay "(a)\n" behind the semicolons added so far.
        EXPECT_EQ(expected.substr(expected.size() - 4), "(a)\n");
        EXPECT_EQ(migrate::testing::readFile(real), expected);
        EXPECT_EQ(migrate::testing::readFile(hard), expected);
        struct stat linkSt, realSt, hardSt;
        ASSERT_EQ(::lstat(link.c_str(), &linkSt), 0);
        // The symbolic link itself stays a link.
        EXPECT_TRUE(S_ISLNK(linkSt.st_mode));
        ASSERT_EQ(::stat(real.c_str(), &realSt), 0);
        ASSERT_EQ(::stat(hard.c_str(), &hardSt), 0);
        // The hard link still shares the real file's inode, so both names still point at one file.
        EXPECT_EQ(realSt.st_ino, hardSt.st_ino);
        EXPECT_EQ(realSt.st_mode & 07777, 0604u);
    }
    // Three saves, three semicolons.
    EXPECT_EQ(migrate::testing::readFile(real), ";;;(a)\n");
}

TEST_F(KvzDocumentFileTest, ASaveThatCannotBeCompletedLeavesTheOldText) {
    // The file size limit stops writing part way, as a full disk would.
    const std::string plain = dir / "plain.lsp", linked = dir / "linked.lsp";
    migrate::testing::writeFile(plain, "(old)\n");
    migrate::testing::writeFile(linked, "(old)\n");
    ASSERT_EQ(::link(linked.c_str(), (dir / "other.lsp").c_str()), 0);
    struct rlimit before;
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Ignoring SIGXFSZ makes writing past the size limit fail with an error instead of ending the
    // process.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    for (const std::string& path : {plain, linked}) {
        SCOPED_TRACE(path);
        EditDocument doc;
        ASSERT_TRUE(doc.load(path));
        doc.insertText({0, 0}, std::string(100000, 'x'));
        struct rlimit small = before;
        // A 4096-byte limit stops the 100000-byte text part way.
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_FALSE(doc.save(path));
        ::setrlimit(RLIMIT_FSIZE, &before);
        // The limit is lifted before reading back, and the old text must be intact for a plain
        // file and a hard-linked one alike.
        EXPECT_EQ(migrate::testing::readFile(path), "(old)\n");
    }
    ::signal(SIGXFSZ, oldHandler);
    // The other name of the linked file sees the old text too, and only the three test files
    // remain in the folder.
    EXPECT_EQ(migrate::testing::readFile(dir / "other.lsp"), "(old)\n");
    // Nothing is left beside the files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST_F(KvzDocumentFileTest, ANewFileGetsTheUsualPermissions) {
    // With umask 022 a new file gets 0666 minus 022, that is 0644.
    const mode_t mask = ::umask(022);
    EditDocument doc;
    doc.insertText({0, 0}, "(n)");
    ASSERT_TRUE(doc.save(dir / "new.lsp"));
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat((dir / "new.lsp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(KvzDocumentFileTest, SaveIntoAMissingFolderReportsTheFailure) {
    EditDocument doc;
    EXPECT_FALSE(doc.save(dir / "no/such/folder.lsp"));
    ASSERT_EQ(ui.messages().size(), 1u);
    // rfind at 0 checks that the message starts with this text.
    EXPECT_EQ(ui.messages()[0].text.rfind("Unable to Save File", 0), 0u);
}

TEST_F(KvzDocumentFileTest, ControlStartsAtTheTopOfALoadedFile) {
    const std::string path = dir / "f.lsp";
    migrate::testing::writeFile(path, "(a)\n(b)\n(c)\n");
    SECEditCtrl ctrl;
    ctrl.setVisibleLineCount(2);
    ctrl.insertText({0, 0}, "x\ny\nz\nw\nv");
    ctrl.setSelection({3, 0}, {3, 1});
    ctrl.setFirstVisibleLine(3);
    // Loading moves the caret to the start, clears the selection and scrolls to the top.
    ASSERT_TRUE(ctrl.load(path));
    EXPECT_EQ(ctrl.caret(), (TextPosition{0, 0}));
    EXPECT_FALSE(ctrl.selection());
    EXPECT_EQ(ctrl.firstVisibleLine(), 0);
    ctrl.makeLineVisible(2);
    EXPECT_EQ(ctrl.firstVisibleLine(), 1);
}

}  // namespace
}  // namespace kvz
