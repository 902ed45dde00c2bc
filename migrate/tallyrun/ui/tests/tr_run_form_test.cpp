// The run window offscreen: it shows the engine's fields, and its stop button, close box and "Active" switch
// reach the engine.
#include "migrate/tallyrun/ui/tr_run_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/qzt_net.h"
#include "migrate/testing/files.h"
#include "migrate/testing/isolated_test.h"
#include "migrate/testing/qt_application.h"

namespace tallyrun {
namespace {

// Each test gets a fresh trRunForm together with the ui, tmp and runState() of IsolatedTest. ended
// counts how often the form reports that its run has ended.
class RunForm : public migrate::testing::IsolatedTest {
  protected:
    static void SetUpTestSuite() { ::migrate::testing::ensureQApplication(); }
    void SetUp() override {
        IsolatedTest::SetUp();
        qztNet::refreshTables();
        // The callback is registered before any test acts, so each test can check whether the run
        // ended and how many times.
        form.setOnRunEnded([this] { ++ended; });
    }
    QString text(const char* name) { return form.findChild<QLineEdit*>(name)->text(); }
    QPushButton* stop() { return form.findChild<QPushButton*>("tr_stop"); }

    trRunForm form{platform::clock()};
    int ended = 0;
};

TEST_F(RunForm, ShowsTheEngineFieldsOfARunThatCannotFindTheHost) {
    const std::string project = tmp / "Plan.scp";
    migrate::testing::writeFile(tmp / "s.scr", "");
    migrate::testing::writeFile(project, "[General]\r\nComplete=0\r\nScriptFile=" + (tmp / "s.scr") +
                                             "\r\nTimeOut=33\r\n\r\n[FileList]\r\na.dwg\t" + tmp.path() +
                                             "/\t\r\n");
    form.engine().setProjectName(project);
    EXPECT_EQ(text("trProjectName").toStdString(), project);

    // Before any run the tick runs once a second.
    EXPECT_EQ(form.tick().timer.interval(), 1000);
    runState().start();
    form.engine().initProjectRun();
    // Every reset of the watchdog makes the tick a quarter second.
    EXPECT_EQ(form.tick().timer.interval(), 250);
    // No host is installed in this registry store: the run ends at once, telling why.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Could not find vexa.exe");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Tallyrun - running - " + project);
    EXPECT_EQ(text("trTimeOutInterval"), "33");
    // Because no host process was started, the process id field shows 0.
    EXPECT_EQ(text("trVexaProcID"), "0");
    EXPECT_FALSE(form.findChild<QCheckBox*>("trActive")->isChecked());
    EXPECT_TRUE(form.findChild<QPlainTextEdit*>("trStatus")->toPlainText().startsWith("Start project run: "));
}

TEST_F(RunForm, StopButtonAsksAndNoEndsTheRun) {
    runState().start();
    // The queued No answers the stop question. The run stops at once without finishing the current
    // drawing, so running is false afterwards.
    ui.queueAnswer(platform::IDNO);
    QTest::mouseClick(stop(), Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Finish processing current drawing first?");
    // The low four bits of the flags hold the button set, which must be Yes/No.
    EXPECT_EQ(ui.messages()[0].flags & 0xF, platform::MB_YESNO);
    EXPECT_FALSE(runState().running);
}

// While stop is enabled, the close box asks the same question and a Yes sets stopping. Once the
// engine is disabled, close is still refused but no second question is asked.
TEST_F(RunForm, CloseBoxIsRefusedAndCountsAsStopWhileStopIsEnabled) {
    runState().start();
    ui.queueAnswer(platform::IDYES);
    EXPECT_FALSE(form.close());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(runState().stopping);

    form.engine().disable();
    EXPECT_FALSE(stop()->isEnabled());
    EXPECT_FALSE(form.close());
    EXPECT_EQ(ui.messages().size(), 1u);
}

// Without a run, a click on Active leaves it unchecked and the tick timer idle.
TEST_F(RunForm, ActiveCannotBeCheckedWithoutARun) {
    auto* active = form.findChild<QCheckBox*>("trActive");
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_FALSE(active->isChecked());
    EXPECT_FALSE(form.tick().timer.isActive());
}

}  // namespace
}  // namespace tallyrun
