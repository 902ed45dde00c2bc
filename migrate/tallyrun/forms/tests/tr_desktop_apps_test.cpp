// Finding the desktop's default application for a file through the MIME globs, defaults and desktop entries.
#include "migrate/tallyrun/forms/tr_desktop_apps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "migrate/tallyrun/forms/testing/tr_forms_fixture.h"

namespace tallyrun {
namespace {

using ::testing::ElementsAre;

class DesktopApps : public testing::FormsTest {
  protected:
    // The script is marked executable so that a lookup through PATH, which SetUp limits to this
    // bin folder, finds it.
    void program(const std::string& name) {
        file("bin/" + name, "#!/bin/sh\n");
        ::chmod((folder + "bin/" + name).c_str(), 0755);
    }
    // Unsetting VISUAL, EDITOR and TERMINAL keeps the caller's environment from changing which
    // editor or terminal is chosen.
    void SetUp() override {
        FormsTest::SetUp();
        ::setenv("PATH", (folder + "bin").c_str(), 1);
        ::unsetenv("VISUAL");
        ::unsetenv("EDITOR");
        ::unsetenv("TERMINAL");
    }
};

// globs2 lines read weight:type:pattern; "*.SCR" with weight 80 beats "*.scr" with 50 for
// "plan.scr", so patterns match regardless of case here. A name that no glob matches, such as
// ".log" or no extension, comes out text/plain.
TEST_F(DesktopApps, TypesComeFromTheGlobsWithTheHighestWeight) {
    file("shared/mime/globs2", "# comment\n50:text/x-script:*.scr\n80:application/x-vexa-script:*.SCR\n");
    EXPECT_EQ(trMimeTypeOf("/p/plan.scr"), "application/x-vexa-script");
    EXPECT_EQ(trMimeTypeOf("/p/plan.log"), "text/plain");
    EXPECT_EQ(trMimeTypeOf("/p/README"), "text/plain");
}

// The system list in "xdg" is used until a user list exists. Then the user's Default Applications
// win over Added Associations, the missing entry is passed over, only the [Desktop Entry] Exec is
// read, quotes keep "my editor" one word, "%%" gives "%", "%i" drops out and "%f" becomes the
// path.
TEST_F(DesktopApps, TheUsersDefaultWinsAndFieldCodesAreFilled) {
    program("shared-editor");
    program("my editor");
    file("xdg/mimeapps.list", "[Default Applications]\ntext/plain=shared.desktop\n");
    file("shared/applications/shared.desktop", "[Desktop Entry]\nExec=shared-editor %U\n");
    EXPECT_THAT(trMimeDefaultCommand("/p/a.log"), ElementsAre("shared-editor", "/p/a.log"));
    file("config/mimeapps.list",
         "[Added Associations]\ntext/plain=other.desktop\n[Default "
         "Applications]\ntext/plain=missing.desktop;mine.desktop;\n");
    file("data/applications/mine.desktop",
         "[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nExec=\"my editor\" --title 100%% %i %f\n");
    EXPECT_THAT(trMimeDefaultCommand("/p/a.log"), ElementsAre("my editor", "--title", "100%", "/p/a.log"));
}

// The order of tries: nothing found gives empty, then a known editor on PATH, then EDITOR split
// into words and run through xterm -e. A default desktop entry then beats EDITOR (its "vi" has no
// "-n"), and Terminal=true also wraps it in xterm.
TEST_F(DesktopApps, EditorFallsBackToTheEditorVariableInATerminalThenToAKnownEditor) {
    EXPECT_TRUE(trEditorCommand("/p/a.scr").empty());
    program("mousepad");
    EXPECT_THAT(trEditorCommand("/p/a.scr"), ElementsAre("mousepad", "/p/a.scr"));
    program("vi");
    program("xterm");
    ::setenv("EDITOR", "vi -n", 1);
    EXPECT_THAT(trEditorCommand("/p/a.scr"), ElementsAre("xterm", "-e", "vi", "-n", "/p/a.scr"));
    file("config/mimeapps.list", "[Default Applications]\ntext/plain=t.desktop\n");
    file("data/applications/t.desktop", "[Desktop Entry]\nExec=vi\nTerminal=true\n");
    EXPECT_THAT(trEditorCommand("/p/a.scr"), ElementsAre("xterm", "-e", "vi", "/p/a.scr"));
}

}  // namespace
}  // namespace tallyrun
