// Tests of the line buffer and the undo history with composite steps.
#include <gtest/gtest.h>

#include "migrate/kvz/editor/edit_document.h"

namespace kvz {
namespace {

const std::vector<std::string> kLines = {"(defun c:go ()", "  (princ)", ")"};

TEST(KvzLineBuffer, InsertAndEraseAtEveryPositionRestoreTheText) {
    for (const std::string inserted : {"X", "A\nB", "\n", "one\ntwo\nthree"}) {
        LineBuffer probe;
        probe.assign(kLines);
        for (int line = 0; line < probe.lineCount(); ++line) {
            for (int col = 0; col <= probe.lineLength(line); ++col) {
                LineBuffer b;
                b.assign(kLines);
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
    EXPECT_EQ(b.clamp({9, 9}), (TextPosition{2, 1}));
    EXPECT_EQ(b.clamp({0, 99}), (TextPosition{0, 14}));
    EXPECT_EQ(b.clamp({-1, 3}), (TextPosition{0, 0}));
    EXPECT_EQ(b.text({1, 2}, {0, 1}), "defun c:go ()\n  ");  // ends in either order
    b.assign({});
    EXPECT_EQ(b.lineCount(), 1);
}

class KvzUndoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        doc.insertText({0, 0}, "(setq a 1)\n(setq b 2)");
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
    EXPECT_EQ(doc.history().nextUndoDescriptions(),
              (std::vector<std::string>{"Insert text having length 10 at line 1, column 0",
                                        "Delete text from line 0, column 6 to line 0, column 8"}));
    doc.undo();
    EXPECT_EQ(lines(), before);
    doc.redo();
    EXPECT_EQ(lines(), after);
    doc.undo();
    doc.undo();  // the first insertion of the fixture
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
    EXPECT_EQ(doc.history().undoCount(), steps + 1);
    EXPECT_EQ(doc.line(0), "cba(setq a 1)");
    doc.undo();
    EXPECT_EQ(doc.line(0), "(setq a 1)");
}

TEST_F(KvzUndoTest, ANewEditDropsTheRedoSteps) {
    doc.insertText({0, 0}, "x");
    doc.undo();
    EXPECT_TRUE(doc.canRedo());
    doc.insertText({0, 0}, "y");
    EXPECT_FALSE(doc.canRedo());
}

}  // namespace
}  // namespace kvz
