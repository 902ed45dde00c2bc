// Tests of the plug-in on layer manager data that is cut short, out of order or wrong: the documented
// handling or a clear message, never a crash, and the layers as they were.
#include <gtest/gtest.h>

#include <cstdio>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/lsconvert/tests/lsconvert_fixture.h"

namespace lsconvert::testing {
namespace {

/// The line of a host state that describes layer "Walls".
std::string wallsLine(const vexa::Drawing& d, const std::string& state) {
    // Returns the Walls line of the state without its newline, or an empty string when the state
    // or that line is missing. stateLines gives a state's layers one per line, so the line ends at
    // the next newline, or at the end of the text when no newline follows.
    std::string lines = stateLines(d, state);
    std::size_t at = lines.find("layer \"Walls\"");
    return at == std::string::npos ? "" : lines.substr(at, lines.find('\n', at) - at);
}

// These are the Walls layer's own fields. Linetype 16 and plot style 20 are the handles that
// drawing() gives CONTINUOUS and Normal, so any value an entry fails to supply shows up in the
// state as CONTINUOUS, 35 or Normal.
const char* kWalls = "color=1 linetype=16 lineweight=35 plotstyle=20";
// This is Walls as the layer stands, with no flags. It is what S records when the entry yields
// nothing beyond its name.
const std::string kUnchanged =
    "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=35 plotstyle=\"Normal\" flags=";

// Each entry is read one item per slot, in the order flags, colour, linetype, lineweight, plot,
// plot style. An item of the wrong kind leaves that value as the layer has it, and the next item
// fills the next slot. For example, in the text-for-colour case "x" is passed over and DASHED
// still becomes the linetype. A wrong item in the lineweight slot ends the reading, so Normal
// stays. A negative colour sets off: -4 gives colour 4, off, but -300 keeps colour 1 and only sets
// off.
TEST(LsConvertBadData, EntriesOutOfShapeAreReadAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::string items;  // the "ZEP" items of layer Walls after the 1001 head
        std::string walls;  // Walls in the host state S afterwards
    } cases[] = {
        {"ends after the flags", "1000 \"{S\"\n1070 1\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=35 plotstyle=\"Normal\" flags=frozen"},
        {"only an opening", "1000 \"{S\"\n", kUnchanged},
        {"a real where the flags belong",
         "1000 \"{S\"\n1040 2.5\n1070 -4\n1000 \"DASHED\"\n1071 50\n1071 0\n1005 \"21\"\n1000 \"S}\"\n",
         "layer \"Walls\" color=4 linetype=\"DASHED\" lineweight=50 plotstyle=\"Thick\" flags=off,noplot"},
        {"a text where the colour belongs", "1000 \"{S\"\n1070 4\n1000 \"x\"\n1000 \"DASHED\"\n1000 \"S}\"\n",
         "layer \"Walls\" color=1 linetype=\"DASHED\" lineweight=35 plotstyle=\"Normal\" flags=locked"},
        {"a point where the linetype belongs",
         "1000 \"{S\"\n1070 0\n1070 6\n1010 1 2 3\n1071 50\n1071 1\n1005 \"21\"\n1000 \"S}\"\n",
         "layer \"Walls\" color=6 linetype=\"CONTINUOUS\" lineweight=50 plotstyle=\"Thick\" flags="},
        {"no lineweight: later items are passed over",
         "1000 \"{S\"\n1070 0\n1070 2\n1000 \"DASHED\"\n1005 \"21\"\n1070 1\n1004 \"0A0B\"\n1000 \"S}\"\n",
         "layer \"Walls\" color=2 linetype=\"DASHED\" lineweight=35 plotstyle=\"Normal\" flags="},
        {"values a layer cannot take",
         "1000 \"{S\"\n1070 0\n1070 0\n1000 \"\"\n1071 37\n1071 5\n1005 \"21\"\n1000 \"S}\"\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=35 plotstyle=\"Thick\" flags=noplot"},
        {"colour out of range", "1000 \"{S\"\n1070 0\n1070 -300\n1000 \"S}\"\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=35 plotstyle=\"Normal\" flags=off"},
        {"a handle that names nothing",
         "1000 \"{S\"\n1070 0\n1070 1\n1000 \"X\"\n1071 -3\n1071 1\n1005 \"FFFF\"\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags="},
        {"a handle that names a layer",
         "1000 \"{S\"\n1070 0\n1070 1\n1000 \"X\"\n1071 -3\n1071 1\n1005 \"10\"\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags="},
        {"handle text that is no handle",
         "1000 \"{S\"\n1070 0\n1070 1\n1000 \"X\"\n1071 -3\n1071 1\n1005 \"-zz\"\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags="},
        {"a second opening inside the entry",
         "1000 \"{S\"\n1070 4\n1000 \"{S\"\n1070 0\n1070 3\n1000 \"S}\"\n",
         "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=35 plotstyle=\"Normal\" flags=locked"},
    };
    // A fresh folder for each case means no case can load a file that an earlier case saved.
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string text =
            drawing(layer("10", "0", "color=7") + layer("11", "Walls", kWalls, {}, c.items));
        // N to both questions keeps the layer manager data, which the last check compares with the
        // input.
        auto o = runPlugin(dir, text, "CONVERTLMAN\nN\nN");
        EXPECT_EQ(o.run.exitCode, 0) << c.name << o.run.err;
        ASSERT_TRUE(o.drawing) << c.name << o.error;
        EXPECT_EQ(wallsLine(*o.drawing, "S"), c.walls) << c.name << o.run.out;
        // The conversion puts the layers back after applying each state, so the table must match
        // the input whatever the entry held.
        EXPECT_EQ(layerTable(*o.drawing), layerTable(parse(text))) << c.name;
        EXPECT_EQ(zep(*o.drawing, "Walls"), zep(parse(text), "Walls")) << c.name;
    }
}

// Seven positions times eight strangers gives 56 layers. Each holds an otherwise good S entry with
// one slot replaced, and all of them go through one run of each command.
TEST(LsConvertBadData, AnItemOfAnyCodeAtAnyPositionIsSurvived) {
    // One layer per position and code: the entry of state S with that item replaced.
    const std::vector<std::string> items = {"1070 1", "1070 -4",     "1000 \"DASHED\"", "1071 50",
                                            "1071 0", "1005 \"21\"", "1000 \"S}\""};
    // These are items a slot cannot use: a real, a point, binary data, a code 1002 brace, an
    // integer of the other width, the 16-bit low end, and an empty text and an empty handle.
    const std::vector<std::string> strangers = {"1040 2.5", "1010 1 2 3",  "1004 \"0A\"", "1002 \"}\"",
                                                "1071 9",   "1070 -32768", "1000 \"\"",   "1005 \"\""};
    std::string body = layer("10", "0", "color=7");
    // The count starts above every handle that drawing() and layer "0" use, so the 56 layers, each
    // named L plus its handle, never clash.
    int handle = 0x100;
    for (std::size_t position = 0; position < items.size(); ++position) {
        for (const std::string& stranger : strangers) {
            std::string list = "1000 \"{S\"\n";
            for (std::size_t i = 0; i < items.size(); ++i)
                list += (i == position ? stranger : items[i]) + "\n";
            char h[16];
            // The handle is written in upper-case hex, the form the drawing's other handles take.
            std::snprintf(h, sizeof h, "%X", handle++);
            body += layer(h, std::string("L") + h, kWalls, {}, list);
        }
    }
    const std::string text = drawing(body);
    TempFolder dir;
    // The second command answers Y to its second question, so the host's S, written by the first
    // command, overwrites the layer manager's S on every layer.
    auto o = runPlugin(dir, text, "CONVERTLMAN\nN\nN\nCONVERTLS\nN\nY");
    EXPECT_EQ(o.run.exitCode, 0) << o.run.err;
    ASSERT_TRUE(o.drawing) << o.error;
    // S holds one line per layer: the 56 test layers plus layer "0". This shows that no stranger
    // dropped a layer from the state.
    EXPECT_EQ(count(stateLines(*o.drawing, "S"), "\n"), items.size() * strangers.size() + 1);
    EXPECT_EQ(layerTable(*o.drawing), layerTable(parse(text)));
    EXPECT_FALSE(has(o.run.out, "Conversion stopped")) << o.run.out;
}

TEST(LsConvertBadData, DeletingLeavesAnOpeningWithoutAClosingAndForeignItemsInPlace) {
    TempFolder dir;
    // Reading in order: the 1002 brace is foreign, S opens and never closes (a point sits among
    // its values), T is a whole entry, and the real and the binary item trail after it.
    const std::string items = "1002 \"{\"\n1000 \"{S\"\n1070 1\n1010 1 2 3\n" + Entry{"T", 0, 2}.lines() +
                              "1040 7.5\n1004 \"FF00\"\n";
    const std::string text = drawing(layer("10", "0", "color=7") + layer("11", "Walls", kWalls, {}, items));
    // Y to the first question deletes converted entries from the layers.
    auto o = runPlugin(dir, text, "CONVERTLMAN\nY\nN");
    EXPECT_EQ(o.run.exitCode, 0) << o.run.err;
    ASSERT_TRUE(o.drawing) << o.error;
    // S is converted even though its opening is never closed.
    EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"S", "T"}));
    // Only T's whole entry is removed. The foreign brace, the unclosed S with its items, and the
    // items after T stay in order. zep() shows the point and the real by their code alone.
    EXPECT_EQ(zep(*o.drawing, "Walls"),
              (std::vector<std::string>{"1001 \"ZEP\"", "1002 \"{\"", "1000 \"{S\"", "1070 1", "1010", "1040",
                                        "1004 \"FF00\""}));

    // Saving a state appends after whatever the list holds.
    auto saved = runPlugin(dir, text + "layerstates 40\n" + hostState("41", "N", {}), "CONVERTLS\nN\nN");
    ASSERT_TRUE(saved.drawing) << saved.error;
    std::vector<std::string> walls = zep(*saved.drawing, "Walls");
    std::vector<std::string> was = zep(parse(text), "Walls");
    // One entry is eight items: the opening, six values and the closing.
    ASSERT_EQ(walls.size(), was.size() + 8);
    EXPECT_EQ(std::vector<std::string>(walls.begin(), walls.begin() + was.size()), was);
    // The new entry starts right after the last old item, even though S's opening was never
    // closed.
    EXPECT_EQ(walls[was.size()], "1000 \"{N\"");
}

TEST(LsConvertBadData, NamesAsLongAsAnOpeningHoldsConvertAndLongerOnesAreNeverWritten) {
    // An opening holds "{" and 254 characters; a longer text is refused with the drawing by the host.
    const std::string longName(254, 'L');
    TempFolder dir;
    auto o =
        runPlugin(dir, drawing(layer("11", "Walls", kWalls, {Entry{longName, 1, 2}})), "CONVERTLMAN\nN\nN");
    EXPECT_EQ(o.run.exitCode, 0) << o.run.err;
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(has(o.run.out, "Converted layer manager state \"" + longName + "\".")) << o.run.out;
    EXPECT_EQ(stateNames(*o.drawing), std::vector<std::string>{longName});
    // With one more character the host refuses the drawing while loading it, so no input is given
    // and only the error is checked.
    auto refused = runPlugin(dir, drawing(layer("11", "Walls", kWalls, {Entry{longName + "L", 1, 2}})), "");
    EXPECT_TRUE(has(refused.run.err, "a string of group code 1000 holds at most 255 bytes"))
        << refused.run.err;

    // A host state of the longest name does not fit a layer manager opening: nothing is left half written.
    const std::string longest(255, 'H');
    // A 255-character name would need a 256-byte opening.
    const std::string host =
        drawing(layer("10", "0", "color=7") + layer("11", "Walls", kWalls) + "layerstates 40\n" +
                hostState("41", longest, {"layer \"Walls\" color=5"}));
    auto back = runPlugin(dir, host, "CONVERTLS\nN\nN");
    ASSERT_TRUE(back.drawing) << back.error;
    EXPECT_TRUE(has(back.run.out, "the state \"" + longest + "\" could not be written")) << back.run.out;
    EXPECT_EQ(layerTable(*back.drawing), layerTable(parse(host)));
    // Neither layer holds even part of an entry for the refused state.
    EXPECT_TRUE(zep(*back.drawing, "0").empty());
    EXPECT_TRUE(zep(*back.drawing, "Walls").empty());
}

}  // namespace
}  // namespace lsconvert::testing
