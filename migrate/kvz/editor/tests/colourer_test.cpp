// Tests of the colourer: runs for tags, keywords, numbers and operators, and regions across lines.
#include "migrate/kvz/editor/colourer.h"

#include <gtest/gtest.h>

#include "migrate/kvz/editor/line_colours.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace kvz {
namespace {

class KvzColourerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config.load(migrate::testing::builtProgram("lsp.ini"), "LSP", registry,
                    "HKEY_CURRENT_USER\\Software\\KvzTest\\LSP");
    }
    /// Colours lines in order and gives each line's runs as "group:text" pieces.
    std::vector<std::vector<std::string>> colour(const std::vector<std::string>& lines) {
        Colourer colourer(config);
        LineState state;
        std::vector<std::vector<std::string>> out;
        for (const auto& line : lines) {
            std::vector<ColourRun> runs;
            state = colourer.colourLine(line, state, runs);
            std::vector<std::string> pieces;
            int covered = 0;
            for (const auto& r : runs) {
                EXPECT_EQ(r.start, covered);
                covered += r.length;
                pieces.push_back(r.group + ":" + line.substr(r.start, r.length));
            }
            EXPECT_EQ(covered, static_cast<int>(line.size()));
            out.push_back(pieces);
        }
        return out;
    }
    migrate::testing::TempFolder dir;
    platform::Registry registry{dir / "registry"};
    SECEditLangConfig config;
};

TEST_F(KvzColourerTest, KeywordsNumbersStringsOperatorsAndLineComments) {
    const auto runs = colour({"(setq n 12.5 s \"a\\\"b;\") ; done", "(Foo x1)"});
    EXPECT_EQ(runs[0],
              (std::vector<std::string>{"Operator:(", "Function:setq", "Text: n ", "Number:12.5", "Text: s ",
                                        "String:\"a\\\"b;\"", "Operator:)", "Text: ", "Comment:; done"}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{"Operator:(", "Text:Foo x1", "Operator:)"}));
}

TEST_F(KvzColourerTest, MultiLineCommentIsCarriedAcrossLinesUntilItsEndTag) {
    const auto runs = colour({"(a) ;| starts", "  (setq) 42", "ends |; (car x)", "(b)"});
    EXPECT_EQ(runs[0], (std::vector<std::string>{"Operator:(", "Text:a", "Operator:)",
                                                 "Text: ", "Comment:;| starts"}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{"Comment:  (setq) 42"}));
    EXPECT_EQ(runs[2], (std::vector<std::string>{"Comment:ends |;", "Text: ", "Operator:(", "Function:car",
                                                 "Text: x", "Operator:)"}));
    EXPECT_EQ(runs[3], (std::vector<std::string>{"Operator:(", "Text:b", "Operator:)"}));
}

TEST_F(KvzColourerTest, AnEmptyLineInsideACommentKeepsTheState) {
    Colourer colourer(config);
    std::vector<ColourRun> runs;
    LineState state = colourer.colourLine(";| open", {}, runs);
    EXPECT_EQ(state.openTag, 0);
    state = colourer.colourLine("", state, runs);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(state.openTag, 0);
    EXPECT_EQ(colourer.colourLine("|;", state, runs).openTag, -1);
}

TEST_F(KvzColourerTest, TheLineCacheColoursAgainFromAChangeUntilTheStateSettles) {
    EditDocument doc;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "(setq a " + std::to_string(i) + ")\n";
    doc.insertText({0, 0}, text);
    const Colourer colourer(config);
    LineColours colours(doc, colourer);
    auto groupAt = [&](int line) { return colours.runs(line).front().group; };
    const std::string plain = groupAt(999);
    EXPECT_EQ(colours.takeColouredCount(), 999);  // every line in front, once
    groupAt(500);
    EXPECT_EQ(colours.takeColouredCount(), 0);

    // An edit that leaves the state as it was colours only its own line again.
    doc.insertText({10, 0}, "x");
    EXPECT_EQ(groupAt(999), plain);
    EXPECT_EQ(colours.takeColouredCount(), 1);

    // Opening a comment that runs across lines changes every line below it ...
    doc.insertText({10, 0}, ";|");
    const std::string comment = groupAt(999);
    EXPECT_NE(comment, plain);
    EXPECT_EQ(groupAt(500), comment);
    // ... and closing it two lines further puts the rest back.
    doc.insertText({12, 0}, "|;\n");
    EXPECT_EQ(groupAt(999), plain);
    EXPECT_EQ(groupAt(11), comment);
    EXPECT_EQ(groupAt(13), plain);
    // Typing inside the comment leaves the state at the line's end as it was: nothing else is coloured.
    colours.takeColouredCount();
    doc.insertText({11, 3}, "y");
    EXPECT_EQ(groupAt(999), plain);
    EXPECT_EQ(colours.takeColouredCount(), 1);
    // Lines removed and undone keep the cache in step with the text.
    doc.deleteText({5, 0}, {20, 0});
    EXPECT_EQ(groupAt(900), plain);
    doc.undo();
    EXPECT_EQ(groupAt(11), comment);
    EXPECT_EQ(groupAt(999), plain);
}

}  // namespace
}  // namespace kvz
