// Tests of the line buffer and the undo history with composite steps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "migrate/kvz/editor/edit_ctrl.h"
#include "migrate/kvz/editor/edit_document.h"

namespace kvz {
namespace {

// The lines have lengths 14, 9 and 1, with no newline after the last.
const std::vector<std::string> kLines = {"(defun c:go ()", "  (princ)", ")"};

TEST(KvzLineBuffer, InsertAndEraseAtEveryPositionRestoreTheText) {
    // Each insertion, on one line or across several, is tried at every position including each
    // line's end, and erasing it must give back the text exactly.
    for (const std::string inserted : {"X", "A\nB", "\n", "one\ntwo\nthree"}) {
        // probe only supplies line counts and lengths of the unchanged text, since b is rebuilt
        // for each position.
        LineBuffer probe;
        probe.assign(kLines);
        for (int line = 0; line < probe.lineCount(); ++line) {
            for (int col = 0; col <= probe.lineLength(line); ++col) {
                LineBuffer b;
                b.assign(kLines);
                // insert returns the position just behind the inserted text, so text and erase
                // over that range must both give back the inserted string.
                const TextPosition end = b.insert({line, col}, inserted);
                EXPECT_EQ(b.text({line, col}, end), inserted);
                EXPECT_EQ(b.erase({line, col}, end), inserted);
                EXPECT_EQ(b.lines(), kLines) << "at " << line << "," << col;
            }
        }
    }
}

TEST(KvzLineBuffer, PositionsOutsideTheTextAreClamped) {
    LineBuffer b;
    b.assign(kLines);
    // Past the end clamps to the last line's end {2, 1}; a column past a line's end clamps to its
    // length 14; a line before the start clamps to {0, 0}.
    EXPECT_EQ(b.clamp({9, 9}), (TextPosition{2, 1}));
    EXPECT_EQ(b.clamp({0, 99}), (TextPosition{0, 14}));
    EXPECT_EQ(b.clamp({-1, 3}), (TextPosition{0, 0}));
    // From {0, 1} to {1, 2}: the rest of the first line, its newline and two spaces.
    EXPECT_EQ(b.text({1, 2}, {0, 1}), "defun c:go ()\n  ");  // ends in either order
    b.assign({});
    // An empty assignment still leaves one empty line.
    EXPECT_EQ(b.lineCount(), 1);
}

class KvzUndoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc.insertText({0, 0}, "(setq a 1)\n(setq b 2)");
        // The fixture's insertion stays on the undo stack as one step, with the save point after
        // it.
        doc.setModified(false);
    }
    std::vector<std::string> lines() const { return doc.buffer().lines(); }
    EditDocument doc;
};

TEST_F(KvzUndoTest, OneGroupIsOneStepAndRedoAppliesItAgain) {
    const auto before = lines();
    doc.beginGroup();
    doc.insertText({1, 0}, ";;KVZ - T\n");
    doc.deleteText({0, 6}, {0, 8});
    doc.endGroup();
    const auto after = lines();
    EXPECT_EQ(after, (std::vector<std::string>{"(setq 1)", ";;KVZ - T", "(setq b 2)"}));
    EXPECT_TRUE(doc.isModified());
    // Both edits of the group appear as parts of the single next undo step.
    EXPECT_EQ(doc.history().nextUndoDescriptions(),
              (std::vector<std::string>{"Insert text having length 10 at line 1, column 0",
                                        "Delete text from line 0, column 6 to line 0, column 8"}));
    doc.undo();
    EXPECT_EQ(lines(), before);
    doc.redo();
    EXPECT_EQ(lines(), after);
    doc.undo();
    doc.undo();  // the first insertion of the fixture
    // Undoing everything leaves the one empty line of an empty buffer.
    EXPECT_EQ(lines(), std::vector<std::string>{""});
    EXPECT_FALSE(doc.canUndo());
}

TEST_F(KvzUndoTest, EmptyAndNestedGroups) {
    const int steps = doc.history().undoCount();
    doc.beginGroup();
    doc.endGroup();
    EXPECT_EQ(doc.history().undoCount(), steps);  // an empty group is discarded
    doc.beginGroup();
    doc.insertText({0, 0}, "a");
    doc.beginGroup();
    doc.insertText({0, 0}, "b");
    doc.endGroup();
    doc.insertText({0, 0}, "c");
    doc.endGroup();
    // The inner group folds into the outer one, so three insertions make one step.
    EXPECT_EQ(doc.history().undoCount(), steps + 1);
    // Each insertion at column 0 goes in front of the one before, so the letters read in reverse
    // order.
    EXPECT_EQ(doc.line(0), "cba(setq a 1)");
    doc.undo();
    EXPECT_EQ(doc.line(0), "(setq a 1)");
}

TEST_F(KvzUndoTest, ANewEditDropsTheRedoSteps) {
    doc.insertText({0, 0}, "x");
    doc.undo();
    EXPECT_TRUE(doc.canRedo());
    // A new edit after an undo drops the undone step from the redo list.
    doc.insertText({0, 0}, "y");
    EXPECT_FALSE(doc.canRedo());
}

TEST_F(KvzUndoTest, UndoingBackToTheSavedTextClearsModified) {
    EXPECT_FALSE(doc.isModified());
    doc.insertText({0, 0}, "a");
    EXPECT_TRUE(doc.isModified());
    doc.undo();
    EXPECT_FALSE(doc.isModified());  // back at the save point
    doc.redo();
    EXPECT_TRUE(doc.isModified());
    // The save point moves to after the "a" insertion, so undoing now counts as a change and
    // redoing returns to it.
    doc.setModified(false);  // saved with "a"
    doc.undo();
    EXPECT_TRUE(doc.isModified());
    doc.redo();
    EXPECT_FALSE(doc.isModified());
    doc.undo();
    // The new edit replaces the redo branch that led to the save point, so neither undo nor redo
    // reaches it again.
    doc.insertText({0, 0}, "b");  // the saved text can no longer be reached
    doc.undo();
    EXPECT_TRUE(doc.isModified());
    doc.redo();
    EXPECT_TRUE(doc.isModified());
    // An open group counts as a change; marking modified holds until the next save.
    doc.setModified(false);
    doc.beginGroup();
    doc.insertText({0, 0}, "c");
    EXPECT_TRUE(doc.isModified());
    doc.endGroup();
    doc.undo();
    // After undoing back to the saved text, setModified(true) still forces the modified flag on.
    doc.setModified(true);
    EXPECT_TRUE(doc.isModified());
}

TEST_F(KvzUndoTest, TypingOnOneLineIsOneUndoStepUntilSomethingElseHappens) {
    const int steps = doc.history().undoCount();
    TextPosition at{1, 10};
    // Three characters typed at columns 10, 11 and 12 join one insertion step of length 3.
    for (const char* c : {" ", ";", "x"}) at = doc.typeText(at, c);
    EXPECT_EQ(doc.line(1), "(setq b 2) ;x");
    EXPECT_EQ(doc.history().undoCount(), steps + 1);
    EXPECT_EQ(doc.history().nextUndoDescriptions(),
              std::vector<std::string>{"Insert text having length 3 at line 1, column 10"});
    // Typing elsewhere, a line break, an ended run and the save point each start a new step.
    doc.typeText({0, 0}, "a");
    at = doc.typeText({0, 1}, "\n");
    doc.typeText(at, "b");
    doc.endTyping();
    doc.typeText({1, 1}, "c");
    doc.setModified(false);
    doc.typeText({1, 2}, "d");
    // There are six steps: the joined run, "a", the line break, "b" after it, "c" after endTyping
    // and "d" after the save point.
    EXPECT_EQ(doc.history().undoCount(), steps + 6);
    doc.undo();
    // Undoing "d" lands on the save point set just before it.
    EXPECT_FALSE(doc.isModified());
    // Five more undos remove the rest and give back the fixture's text.
    for (int i = 0; i < 5; ++i) doc.undo();
    EXPECT_EQ(lines(), (std::vector<std::string>{"(setq a 1)", "(setq b 2)"}));
}

TEST_F(KvzUndoTest, ReadOnlyTextRefusesEveryEdit) {
    doc.insertText({0, 0}, "x");
    doc.setReadOnly(true);
    const auto before = lines();
    const int steps = doc.history().undoCount();
    // A refused insertion returns the position it was given.
    EXPECT_EQ(doc.insertText({0, 1}, "y"), (TextPosition{0, 1}));
    doc.typeText({0, 1}, "y");
    doc.deleteText({0, 0}, {1, 0});
    doc.replaceText({0, 0}, {0, 3}, "z");
    // While read-only, canUndo is false even though the "x" step is on the stack, and undo changes
    // nothing.
    EXPECT_FALSE(doc.canUndo());
    doc.undo();
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(doc.history().undoCount(), steps);
    doc.setReadOnly(false);
    // Once the text is editable again, the "x" step undoes as usual.
    doc.undo();
    EXPECT_EQ(lines(), (std::vector<std::string>{"(setq a 1)", "(setq b 2)"}));
}

/// Records what the control tells its view.
struct RecordingWatcher : EditCtrlWatcher {
    void ctrlChanged() override { ++changes; }
    void linesChanged(int firstLine, int lastLine) override { lines.emplace_back(firstLine, lastLine); }
    int changes = 0;
    std::vector<std::pair<int, int>> lines;  // first and last changed line of each change
};

TEST(KvzEditCtrl, CaretAndSelectionFollowTheTextTheyWereAt) {
    struct Case {
        TextPosition at;
        TextChange change;
        TextPosition expected;
    };
    // "(setq a 1)" / "(setq b 2)" / "(c)"
    const std::vector<Case> cases = {
        {{1, 3}, {{0, 0}, {0, 0}, {1, 0}}, {2, 3}},  // a line inserted above
        {{1, 3}, {{1, 1}, {1, 1}, {1, 4}}, {1, 6}},  // text inserted in front on the line
        {{1, 3}, {{1, 3}, {1, 3}, {1, 5}}, {1, 3}},  // text inserted at the position stays behind it
        {{1, 3}, {{1, 5}, {1, 5}, {1, 9}}, {1, 3}},  // text inserted after it
        {{1, 3}, {{0, 2}, {1, 5}, {0, 2}}, {0, 2}},  // removed around it: to the removal's start
        {{2, 2}, {{0, 2}, {1, 5}, {0, 2}}, {1, 2}},  // lines removed above
        {{1, 8}, {{0, 4}, {1, 5}, {0, 4}}, {0, 7}},  // the end of its line joined to an earlier one
    };
    // Each change is given as its start, the end of the removed text and the end of the inserted
    // text; for {1, 8} with lines joined at {0, 4}, the three columns past the removed end 5 land
    // after column 4, at {0, 7}.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.line) + ":" + std::to_string(c.at.column));
        EXPECT_EQ(SECEditCtrl::follow(c.at, c.change), c.expected);
    }

    SECEditCtrl ctrl;
    RecordingWatcher watcher;
    ctrl.setWatcher(&watcher);
    ctrl.insertText({0, 0}, "(setq a 1)\n(setq b 2)\n(c)");
    ctrl.setSelection({1, 1}, {2, 2});
    ctrl.setFirstVisibleLine(2);
    // A line inserted at the top shifts the selection and the first visible line down by one.
    ctrl.document().insertText({0, 0}, ";;KVZ - T\n");  // as the analyzer's comment goes in
    EXPECT_EQ(ctrl.selection(), (TextRange{{2, 1}, {3, 2}}));
    EXPECT_EQ(ctrl.firstVisibleLine(), 3);
    ctrl.undo();
    // Undo removes that line, and the first visible line goes back to 2.
    EXPECT_EQ(ctrl.firstVisibleLine(), 2);
    EXPECT_EQ(watcher.lines, (std::vector<std::pair<int, int>>{{0, 2}, {0, 1}, {0, 0}}));
}

TEST(KvzEditCtrl, TheViewIsToldOfEveryChangeWithItsLines) {
    SECEditCtrl ctrl;
    RecordingWatcher watcher;
    ctrl.insertText({0, 0}, "a\nb\nc");
    // The watcher comes after the initial text, so that insertion is not recorded.
    ctrl.setWatcher(&watcher);
    ctrl.setCaret({2, 1});
    ctrl.typeText("x");
    ctrl.typeText("y");
    ctrl.moveCaret({1, 0}, false);
    ctrl.deleteBackward();  // joins lines 0 and 1
    ctrl.undo();
    ctrl.redo();
    ctrl.document().replaceText({0, 0}, {0, 1}, "z");
    EXPECT_EQ(watcher.lines,
              (std::vector<std::pair<int, int>>{{2, 2}, {2, 2}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_GE(watcher.changes, 7);
    // After the join and the replacement of "a" by "z", the first line reads "zb".
    EXPECT_EQ(ctrl.document().buffer().lines(), (std::vector<std::string>{"zb", "cxy"}));
    ctrl.undo();
    ctrl.undo();
    ctrl.undo();  // "xy" typed in one step
    EXPECT_EQ(ctrl.document().buffer().lines(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(KvzEditCtrl, TypingReplacesTheSelectionAndIsRefusedWhenReadOnly) {
    SECEditCtrl ctrl;
    ctrl.insertText({0, 0}, "(setq a 1)");
    ctrl.setSelection({0, 6}, {0, 7});
    // Typing replaces the selected "a" and leaves the caret behind the new character, at column 7.
    ctrl.typeText("b");
    EXPECT_EQ(ctrl.document().line(0), "(setq b 1)");
    EXPECT_EQ(ctrl.caret(), (TextPosition{0, 7}));
    ctrl.selectAll();
    EXPECT_EQ(ctrl.selectedText(), "(setq b 1)");
    ctrl.setReadOnly(true);
    // None of these four edits changes the read-only text.
    ctrl.typeText("x");
    ctrl.pasteText("y");
    ctrl.deleteBackward();
    ctrl.deleteForward();
    EXPECT_EQ(ctrl.document().line(0), "(setq b 1)");
}

// Deleting, backwards or forwards, keeps the caret's line in view.
TEST(KvzEditCtrl, DeletingScrollsTheCaretsLineIntoView) {
    for (const bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "Delete" : "Backspace");
        SECEditCtrl ctrl;
        ctrl.insertText({0, 0}, "a\nb\nc\nd\ne\nf");
        ctrl.setVisibleLineCount(2);
        ctrl.setFirstVisibleLine(0);
        ctrl.setCaret({4, 1});  // placing the caret does not scroll
        ASSERT_EQ(ctrl.firstVisibleLine(), 0);
        forward ? ctrl.deleteForward() : ctrl.deleteBackward();
        EXPECT_EQ(ctrl.firstVisibleLine(), 3);
    }
}

}  // namespace
}  // namespace kvz
