// Tests of Find Next, Mark All, Replace and Replace All with their messages.
#include "migrate/kvz/editor/find_replace.h"

#include <gtest/gtest.h>

#include "migrate/platform/scripted_ui.h"

namespace kvz {
namespace {

// Each test starts from the same three lines, (setq Layer "0"), (command "_layer" "s" layer) and
// (setq layers nil), with a ScriptedUi installed so that the messages shown by the find and
// replace functions can be read back.
class KvzFindReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::setUi(&ui);
        doc.insertText({0, 0}, "(setq Layer \"0\")\n(command \"_layer\" \"s\" layer)\n(setq layers nil)");
    }
    // Uninstalls the scripted UI so that no later code reports to this fixture's ui after it is
    // destroyed.
    void TearDown() override { platform::setUi(nullptr); }
    // Only the latest message counts; gives an empty string when nothing was shown.
    std::string lastMessage() const { return ui.messages().empty() ? "" : ui.messages().back().text; }

    platform::ScriptedUi ui;
    EditDocument doc;
};

TEST_F(KvzFindReplaceTest, FindNextHonoursCaseWordRegexAndDirection) {
    struct Case {
        FindOptions options;
        std::string what;
        TextPosition from;
        std::optional<TextRange> expected;
    };
    const std::vector<Case> cases = {
        {{}, "layer", {0, 0}, TextRange{{0, 6}, {0, 11}}},
        {{.matchCase = true}, "layer", {0, 0}, TextRange{{1, 11}, {1, 16}}},
        {{.wholeWord = true}, "layer", {0, 7}, TextRange{{1, 22}, {1, 27}}},
        {{.regularExpression = true}, "layers?\\b", {1, 24}, TextRange{{2, 6}, {2, 12}}},
        {{.searchUp = true}, "setq", {2, 0}, TextRange{{0, 1}, {0, 5}}},
        {{.wholeWord = true, .searchUp = true}, "layer", {2, 17}, TextRange{{1, 22}, {1, 27}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findNext(doc, c.what, c.options, c.from), c.expected);
    }
    // A successful find shows no message.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(KvzFindReplaceTest, NothingFoundAndNothingLeftHaveTheirMessages) {
    EXPECT_FALSE(findNext(doc, "defun", {}, {0, 0}));
    EXPECT_EQ(lastMessage(), "Cannot find the string 'defun'.");
    EXPECT_FALSE(findNext(doc, "command", {}, {2, 0}));
    EXPECT_EQ(lastMessage(), "Finished searching for 'command'.");
    EXPECT_FALSE(findNext(doc, "(", {.regularExpression = true}, {0, 0}));
    EXPECT_NE(lastMessage().find("offset"), std::string::npos);  // the compiler's message
}

TEST_F(KvzFindReplaceTest, MarkAllGivesTheLinesWithAMatch) {
    EXPECT_EQ(markAll(doc, "setq", {}), (std::vector<int>{0, 2}));
    EXPECT_TRUE(markAll(doc, "defun", {}).empty());
    EXPECT_EQ(lastMessage(), "Cannot find the string 'defun'.");
}

TEST_F(KvzFindReplaceTest, ReplaceAllCountsInDocumentAndSelectionAndUndoesAsOneStep) {
    const auto before = doc.buffer().lines();
    EXPECT_EQ(replaceAll(doc, "layer", "LAY", {.wholeWord = true}, std::nullopt), 2);
    EXPECT_EQ(lastMessage(), "The document has been searched and 2 replacements were made.");
    EXPECT_EQ(doc.line(1), "(command \"_layer\" \"s\" LAY)");
    // One undo reverts both replacements.
    doc.undo();
    EXPECT_EQ(doc.buffer().lines(), before);
    EXPECT_EQ(replaceAll(doc, "setq", "set", {}, TextRange{{0, 0}, {1, 0}}), 1);
    EXPECT_EQ(lastMessage(), "The selection has been searched and 1 replacements were made.");
    EXPECT_EQ(doc.line(2), "(setq layers nil)");
}

TEST_F(KvzFindReplaceTest, ReplaceAllThatWouldExceedTheLineLimitChangesNothing) {
    EditDocument longDoc;
    longDoc.insertText({0, 0}, "(a)\n" + std::string(2030, ' ') + "(a b c)");  // 2037 characters
    longDoc.insertText({1, 0}, "xxx");                                         // 2040
    const auto before = longDoc.buffer().lines();
    ASSERT_EQ(longDoc.lineLength(1), 2040);
    EXPECT_EQ(replaceAll(longDoc, "(a", "(aaaaaaaaaaa", {}, std::nullopt), 0);  // +10 on each line
    EXPECT_EQ(lastMessage(), "Cannot replace text. Line would exceed 2048 characters.");
    EXPECT_EQ(longDoc.buffer().lines(), before);
    EXPECT_EQ(replaceAll(longDoc, "(a b", "(ab", {}, std::nullopt), 1);  // shorter is always fine
}

TEST_F(KvzFindReplaceTest, ReplaceWorksOnTheSelectedMatchThenFindsTheNext) {
    // The given range is the selected match: it is replaced, and the next match after it is
    // returned.
    const auto next = replaceNext(doc, "setq", "setf", {}, TextRange{{0, 1}, {0, 5}});
    EXPECT_EQ(doc.line(0), "(setf Layer \"0\")");
    EXPECT_EQ(next, (TextRange{{2, 1}, {2, 5}}));
    doc.setReadOnly(true);
    // On a read-only document both functions refuse and leave the text as it was.
    EXPECT_FALSE(replaceNext(doc, "setq", "setf", {}, *next));
    EXPECT_FALSE(replaceAll(doc, "setq", "setf", {}, std::nullopt));
    EXPECT_EQ(lastMessage(), "Text is read-only. Cannot perform replace.");
    EXPECT_EQ(doc.line(2), "(setq layers nil)");
}

}  // namespace
}  // namespace kvz
