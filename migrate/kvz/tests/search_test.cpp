// Tests of the compatibility search: stops, comment test, progress, Stop, completion, inserted comments.
#include <gtest/gtest.h>

#include "migrate/kvz/testing/analyzer_fixture.h"
#include "migrate/kvz/tests/search_cases.h"
#include "migrate/platform/file_attrs.h"

namespace kvz {
namespace {

using testing::AnalyzerTest;

// Adds startOn() to AnalyzerTest, so each test starts the analyzer and opens one source named
// "src.lsp" in a single call.
class KvzSearchTest : public AnalyzerTest {
  protected:
    void startOn(const std::string& rules, const std::string& text) {
        // ASSERT_TRUE inside a void helper returns only from startOn, not from the test. After a
        // failed start, the caller goes on.
        ASSERT_TRUE(start(rules));
        open({source("src.lsp", text)});
    }
};

TEST_F(KvzSearchTest, StopsOfTheCaseTable) {
    // All cases run in one fixture instance, each started again with its own rules and source. The
    // trace names the case that failed.
    for (const auto& c : testing::searchCases()) {
        SCOPED_TRACE(c.name);
        startOn(c.rules, c.source);
        EXPECT_EQ(walkStops(), c.stops);
    }
}

TEST_F(KvzSearchTest, AFindingShowsItsRuleAndAcceptsAComment) {
    startOn("1|\\(command|Commands|First line\\nSecond\\tline\n", "(setq a 1)\n  (command \"x\")\n");
    EXPECT_EQ(view.findCaption, "&Find");
    analyzer->FindIssue();
    EXPECT_EQ(view.findCaption, "&Find Next");
    EXPECT_EQ(view.title, "Commands");
    EXPECT_EQ(view.description, "First line\r\nSecond\tline");
    EXPECT_EQ(analyzer->findingTitle(), "Commands");
    EXPECT_EQ(analyzer->findingLine(), 1);
    EXPECT_EQ(editor.selection(), (TextRange{{1, 2}, {1, 10}}));
    EXPECT_TRUE(editor.hasFocus());
    EXPECT_FALSE(analyzer->searching());
    for (const Control c :
         {Control::InsertComment, Control::Find, Control::Recheck, Control::Save, Control::Close,
          Control::Options, Control::OpenFile, Control::OpenFolder, Control::Help, Control::Print})
        EXPECT_TRUE(view.isEnabled(c));
    EXPECT_FALSE(view.isEnabled(Control::Stop));
    // NextFile stays disabled because only one file was opened.
    EXPECT_FALSE(view.isEnabled(Control::NextFile));  // one file only
}

TEST_F(KvzSearchTest, CompletionPutsTheCaretAtTheEndAndFindCompletesAgain) {
    startOn("1|foo|F|d\n", "(foo)\n(bar)\n");
    analyzer->FindIssue();
    // The second Find meets only "(bar)", which does not match "foo", so it completes. The caret
    // then stands at {1, 5}, the end of "(bar)".
    analyzer->FindIssue();
    EXPECT_EQ(view.title, "File checking is complete.");
    EXPECT_EQ(view.description, "");
    EXPECT_EQ(analyzer->findingTitle(), "");
    EXPECT_FALSE(view.isEnabled(Control::InsertComment));
    EXPECT_EQ(editor.caret(), (TextPosition{1, 5}));
    EXPECT_FALSE(editor.selection());
    view.title.clear();
    // A Find after completion reports completion again; the cleared title shows it was set anew.
    analyzer->FindIssue();
    EXPECT_EQ(view.title, "File checking is complete.");
}

TEST_F(KvzSearchTest, ProgressFollowsTheLinesLeft) {
    startOn("1|foo|F|d\n", "a\nb\nc\nd\ne\n");
    view.progress.clear();
    // Five lines give steps of 25 from 0 to 100, and completion adds one more 100.
    analyzer->onRecheck();
    EXPECT_EQ(view.progress, (std::vector<int>{0, 25, 50, 75, 100, 100}));
    // A single line without a line end gives only the closing 100.
    startOn("1|foo|F|d\n", "(bar)");
    view.progress.clear();
    analyzer->FindIssue();
    EXPECT_EQ(view.progress, std::vector<int>{100});
    EXPECT_EQ(view.title, "File checking is complete.");
}

TEST_F(KvzSearchTest, StopEndsTheSearchAfterTheCurrentLine) {
    startOn("1|foo|F|d\n", "a\nb\nc\nd\ne\nf\ng\nh\n(foo)\n");
    editor.setVisibleLineCount(2);
    editor.setCaret({1, 0});
    // Runs during each round of event processing while the search is going on. The Stop button
    // must be enabled and the search still running in every round.
    ui.onEvents = [&] {
        EXPECT_TRUE(analyzer->searching());
        EXPECT_TRUE(view.isEnabled(Control::Stop));
        analyzer->onFileSelected(0);  // the list only moves the focus to Stop meanwhile
        // Pressing Stop in the third round ends the search after the line it is on. That is why
        // there are exactly three rounds.
        if (ui.eventRounds == 3) analyzer->onStop();
    };
    analyzer->FindIssue();
    EXPECT_EQ(ui.eventRounds, 3);
    EXPECT_EQ(view.stopFocused, 3);
    EXPECT_FALSE(analyzer->searching());
    EXPECT_EQ(editor.caret(), (TextPosition{1, 0}));  // where the search began
    EXPECT_EQ(editor.firstVisibleLine(), 3);          // line 4, where it stopped, is shown
    EXPECT_EQ(view.title, "");
    EXPECT_FALSE(view.isEnabled(Control::Stop));
    EXPECT_TRUE(view.isEnabled(Control::Find));
    ui.onEvents = nullptr;
    analyzer->onStop();  // Escape when idle does nothing
    analyzer->FindIssue();
    EXPECT_EQ(editor.selection(), (TextRange{{8, 1}, {8, 4}}));
}

TEST_F(KvzSearchTest, InsertedCommentStandsAboveTheFindingAndUndoesAsOneLine) {
    startOn("1|\\(command|T|d\n", "(defun x ()\n  (command \"y\")\n)\n");
    analyzer->FindIssue();
    const auto before = lines();
    editor.setFirstVisibleLine(1);
    // The inserted line is ";;", the prefix KVZ, " - " and the rule's title.
    analyzer->InsertIssueComment();
    EXPECT_EQ(lines(), (std::vector<std::string>{"(defun x ()", ";;KVZ - T", "  (command \"y\")", ")"}));
    EXPECT_EQ(analyzer->findingLine(), 2);
    EXPECT_EQ(editor.selection(), (TextRange{{2, 2}, {2, 10}}));
    EXPECT_EQ(editor.firstVisibleLine(), 2);
    EXPECT_TRUE(view.isEnabled(Control::InsertComment));
    // The second line goes right above the finding. Two undos then restore the text, which shows
    // each insertion is one undo step.
    analyzer->InsertIssueComment();  // again: a second line between the first and the finding
    EXPECT_EQ(editor.document().line(2), ";;KVZ - T");
    EXPECT_EQ(editor.document().line(3), "  (command \"y\")");
    editor.undo();
    editor.undo();
    EXPECT_EQ(lines(), before);
}

TEST_F(KvzSearchTest, AutomaticCommentsInsertOneLinePerFind) {
    // Settings with no stored position, the prefix "CHK" and automatic comments on. Each of the
    // two findings then gets its line during Find.
    ASSERT_TRUE(start("1|foo|Foo rule|d\n", KvzSettings{std::nullopt, "CHK", true}));
    open({source("src.lsp", "(foo)\n(bar)\n(foo)\n")});
    analyzer->FindIssue();
    analyzer->FindIssue();
    analyzer->FindIssue();
    EXPECT_EQ(view.title, "File checking is complete.");
    EXPECT_EQ(lines(),
              (std::vector<std::string>{";;CHK - Foo rule", "(foo)", "(bar)", ";;CHK - Foo rule", "(foo)"}));
    EXPECT_FALSE(view.isEnabled(Control::InsertComment));
    // One undo removes only the last automatic comment line.
    editor.undo();
    EXPECT_EQ(lines(), (std::vector<std::string>{";;CHK - Foo rule", "(foo)", "(bar)", "(foo)"}));
}

TEST_F(KvzSearchTest, BrokenPatternIsReportedOnceAndPassedOver) {
    // The first pattern has an unbalanced "(", so it cannot be used. "foo" follows "(command( "
    // and is found at columns 10 to 13 on both lines, yet the error appears once.
    startOn("1|\\(command(|Broken rule|d\n1|foo|Foo|d\n", "(command( foo\n(command( foo\n");
    analyzer->FindIssue();
    EXPECT_EQ(editor.selection(), (TextRange{{0, 10}, {0, 13}}));
    analyzer->FindIssue();
    EXPECT_EQ(editor.selection(), (TextRange{{1, 10}, {1, 13}}));
    const auto messages = ui.script.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "KVZ Error");
    // rfind with position 0 tests that the message starts with this text.
    EXPECT_EQ(messages[0].text.rfind(
                  "The search rule \"Broken rule\" cannot be used:\nmissing closing parenthesis", 0),
              0u);
    EXPECT_NE(messages[0].text.find("\nThe rule is passed over."), std::string::npos);
}

TEST_F(KvzSearchTest, ReadOnlyFileIsSearchedButGetsNoComments) {
    ASSERT_TRUE(start("1|foo|F|d\n"));
    const std::string path = source("ro.lsp", "(foo)\n");
    // Made read-only before opening; the search still stops on the finding below.
    platform::setReadOnly(path, true);
    open({path});
    analyzer->FindIssue();
    EXPECT_EQ(view.title, "F");
    EXPECT_FALSE(view.isEnabled(Control::InsertComment));
    EXPECT_FALSE(view.isEnabled(Control::Save));
    // Called even though its button is disabled; the text must stay unchanged.
    analyzer->InsertIssueComment();
    EXPECT_EQ(lines(), std::vector<std::string>{"(foo)"});
}

}  // namespace
}  // namespace kvz
