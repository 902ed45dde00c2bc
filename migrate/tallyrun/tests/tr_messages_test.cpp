// Tests of the runner's string table and message routine.
#include "migrate/tallyrun/tr_messages.h"

#include <gtest/gtest.h>

#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/tr_status_window.h"
#include "migrate/tallyrun/tr_strings.h"

namespace tallyrun {
namespace {

using platform::ScriptedUi;

/// Records every text the routine puts into the status window.
class RecordingStatus final : public StatusWindow {
  public:
    // Holds the last text set and is what statusGet returns, so the routine can read it before
    // clearing and put it back afterwards.
    StatusText current;
    // Keeps every set in order, so the test can check there is exactly one clear followed by one
    // restore.
    std::vector<StatusText> sets;
    StatusText statusGet() const override { return current; }
    void statusSet(const StatusText& s) override {
        current = s;
        sets.push_back(s);
    }
};

// Installs the scripted UI so that message boxes are recorded and answered from a queue. TearDown
// removes both globals so later tests do not see this fixture's objects.
class TrMessages : public ::testing::Test {
  protected:
    void SetUp() override { platform::setUi(&ui); }
    void TearDown() override {
        platform::setUi(nullptr);
        setStatusWindow(nullptr);
    }
    ScriptedUi ui;
};

// Strictly ascending ids are therefore unique, and every listed id has text. Ids outside the
// table, such as 1 and 9999, give an empty string rather than failing.
TEST(TrStringTable, IdsAscendUniquelyAndEveryTextIsThere) {
    auto ids = trStringIds();
    ASSERT_FALSE(ids.empty());
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
    for (int id : ids) EXPECT_FALSE(trString(id).empty()) << id;
    EXPECT_TRUE(trString(1).empty());
    EXPECT_TRUE(trString(9999).empty());
}

// Every character, spacing included, must match. Changing any of these table entries breaks this
// test.
TEST(TrStringTable, ProjectTextsAsQuoted) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {7, "Problem reading the general settings section of project: %1"},
        {12, "Property not found. %1=%2"},
        {16, "Timeout must be set to at least %1 seconds. timeout=%2"},
        {96, "Unable to gain write access to project file: %1."},
        {97, "Error - Unable to re-gain acesss to project file: %1"},
        {98, "File: '%1' is currently in use."},
        {104, "Save file names in &UNC format when possible  ( i.e. \\\\Computername\\Share ) "},
        {182, "       Do you wish to view the log file now?"},
        {201, "Begin"},
    };
    for (const Case& c : cases) EXPECT_EQ(trString(c.id), c.text) << c.id;
}

TEST(TrStringTable, FillsMarkersInOrder) {
    // %1 takes the first text and %2 the second.
    EXPECT_EQ(trMsgText(11, {"TIMEOUT", "abc"}), "Invalid property value: TIMEOUT=abc");
    EXPECT_EQ(trMsgText(16, {"20", "19"}), "Timeout must be set to at least 20 seconds. timeout=19");
    // A marker without a text stays as it is.
    EXPECT_EQ(trMsgText(11, {"KEY"}), "Invalid property value: KEY=%2");
}

// The first call passes its own flags and caption. The second uses the defaults, which record the
// caption "Tallyrun". Each call returns the answer queued just before it.
TEST_F(TrMessages, ShowsWithFlagsAndTitleAndReturnsTheAnswer) {
    ui.queueAnswer(platform::IDNO);
    int answer = trMsgBox(188, {}, platform::MB_YESNO | platform::MB_ICONQUESTION, "Stop");
    EXPECT_EQ(answer, platform::IDNO);
    ui.queueAnswer(platform::IDOK);
    trMsgBox(70, {"/p/a.dwg"});
    auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    // Id 188 resolves through the string table to this text.
    EXPECT_EQ(boxes[0].text, "Finish processing current drawing first?");
    EXPECT_EQ(boxes[0].caption, "Stop");
    EXPECT_EQ(boxes[0].flags, unsigned(platform::MB_YESNO | platform::MB_ICONQUESTION));
    EXPECT_EQ(boxes[1].text, "Cannot find file: /p/a.dwg");
    EXPECT_EQ(boxes[1].caption, "Tallyrun");
}

// The routine saves the current status, sets an empty text without Cancel while the box is up,
// then sets the saved text again. That makes exactly two sets around one box.
TEST_F(TrMessages, StatusWindowIsClearedAroundTheBoxAndRestored) {
    RecordingStatus status;
    status.current = {"Obtaining access to project: /p/Plan.scp", true};
    setStatusWindow(&status);
    trMsgBoxText("Problem");
    ASSERT_EQ(status.sets.size(), 2u);
    EXPECT_EQ(status.sets[0], (StatusText{"", false}));
    EXPECT_EQ(status.sets[1], (StatusText{"Obtaining access to project: /p/Plan.scp", true}));
    EXPECT_EQ(ui.messages().size(), 1u);
}

// trAppendError accepts an id, an id with marker texts, or plain text. It puts a newline between
// entries and leaves none at the end.
TEST(TrErrorText, AppendsEachMessageOnItsOwnLine) {
    std::string errors;
    trAppendError(errors, 17);
    trAppendError(errors, 8, {"junk"});
    trAppendError(errors, "plain");
    EXPECT_EQ(errors, "Drawing list is empty.\nInvalid item: junk\nplain");
}

}  // namespace
}  // namespace tallyrun
