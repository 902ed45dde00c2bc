// Tests of the scripted user-interface services and the default answers of message boxes.
#include <gtest/gtest.h>

#include "migrate/platform/clock.h"
#include "migrate/platform/scripted_ui.h"

namespace platform {
namespace {

TEST(ScriptedUi, AnswersFromQueueThenDefaultButtonAndRecordsQuestions) {
    ScriptedUi ui;
    ui.queueAnswer(IDNO);
    EXPECT_EQ(ui.messageBox("Stop?", "Tallyrun", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ui.messageBox("Again?", "Tallyrun", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    auto asked = ui.messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Stop?");
    EXPECT_EQ(asked[0].caption, "Tallyrun");
    EXPECT_EQ(asked[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
}

TEST(ScriptedUi, DialogsReturnQueuedResultsOrCancel) {
    ScriptedUi ui;
    ui.queueOpenFiles({"/p/a.dwg", "/p/b.dwg"});
    EXPECT_EQ(ui.openFiles({}).size(), 2u);
    EXPECT_TRUE(ui.openFiles({}).empty());
    ui.queueSaveFile("/p/x.scp");
    EXPECT_EQ(ui.saveFile({}), "/p/x.scp");
    EXPECT_EQ(ui.chooseFolder("Pick", "/"), std::nullopt);
}

TEST(ScriptedUi, PauseRunsOnTheProcessClock) {
    VirtualClock vc(1000);
    setClock(&vc);
    ScriptedUi ui;
    ui.pauseMs(200);
    EXPECT_EQ(clock().nowMs(), 1200);
    setClock(nullptr);
}

TEST(MessageBoxDefaults, FirstButtonUnlessAnotherIsDefault) {
    EXPECT_EQ(defaultAnswer(MB_OK), IDOK);
    EXPECT_EQ(defaultAnswer(MB_YESNO | MB_ICONEXCLAMATION), IDYES);
    EXPECT_EQ(defaultAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(defaultAnswer(MB_OKCANCEL | MB_HELP), IDOK);
}

}  // namespace
}  // namespace platform
