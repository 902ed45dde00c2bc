// Tests of what the host refuses while states are written: the layers' lists written back at the end of a
// command, layers that cannot be opened in a pass, items that cannot be made, and states replaced at the
// target. Nothing the user had is lost, and the state that failed is named.
#include <gtest/gtest.h>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/lsconvert/tests/lsconvert_fixture.h"

namespace lsconvert::testing {
namespace {

const char* kLayers[] = {"0", "Walls", "Doors", "Notes"};

/// The items of an entry of `state` at the end of a layer's list, from its opening to its closing; empty when
/// the list does not end with one.
std::vector<std::string> lastEntry(const std::vector<std::string>& items, const std::string& state) {
    auto open = std::find(items.begin(), items.end(), "1000 \"{" + state + "\"");
    if (open == items.end() || items.back() != "1000 \"" + state + "}\"") return {};
    return std::vector<std::string>(open, items.end());
}

TEST(LsConvertRefusedWrite, TheRefusedStateAndLaterOnesAreTakenBackAndOverwrittenEntriesComeBack) {
    // ARCH is converted first, then PLAN replaces the layer manager's PLAN. The host refuses one of the lists
    // when they are written back: the lists holding PLAN were refused, so PLAN is taken back on every layer
    // and its old entries come back; ARCH stays converted and, as asked, its host state goes.
    const std::string text = failureDrawing();
    const vexa::Drawing before = parse(text);
    TempFolder dir;
    auto o = runPlugin(dir, text, "VXFAIL setXData 3 eXdataSizeExceeded\nCONVERTLS\nY\nY");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(has(o.run.out, "Conversion stopped: the state \"PLAN\" could not be written.")) << o.run.out;
    EXPECT_EQ(count(o.run.out, "Conversion stopped"), 1u) << o.run.out;
    EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"PLAN"}));
    EXPECT_EQ(stateLines(*o.drawing, "PLAN"), stateLines(before, "PLAN"));
    EXPECT_EQ(layerTable(*o.drawing), layerTable(before));
    for (const char* name : kLayers) {
        std::vector<std::string> was = zep(before, name), now = zep(*o.drawing, name);
        ASSERT_EQ(now.size(), was.size() + 8 + (std::string(name) == "0")) << name;
        EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + was.size()), was) << name;
        EXPECT_EQ(lastEntry(now, "ARCH").size(), now.size() - was.size()) << name;
    }
    EXPECT_EQ(temporaryState(*o.drawing), "");
}

/// A layer whose "ZEP" data leaves less room than one more entry takes: 16,348 of the 16,383 bytes an object
/// may carry, in 63 texts of 255 bytes and one of 20.
std::string fullLayer() {
    std::string padding;
    for (int i = 0; i < 63; ++i) padding += "1000 \"" + std::string(255, 'p') + "\"\n";
    padding += "1000 \"" + std::string(20, 'q') + "\"\n";
    return layer("14", "Full", "color=4 linetype=16 plotstyle=20", {}, padding);
}

TEST(LsConvertRefusedWrite, AStateThatDoesNotFitIsNotConvertedAndTheOldEntriesComeBack) {
    // Layer "0" holds the smallest entries of B and C (opening and closing). Neither A nor B fits on "Full":
    // the first state refused is A, both are taken back, and B's old entries come back on "0".
    const std::string small = "1000 \"{B\"\n1000 \"B}\"\n1000 \"{C\"\n1000 \"C}\"\n";
    const std::string text = drawing(
        layer("10", "0", "color=7", {}, small) + fullLayer() + "layerstates 40\n" +
        hostState("41", "A", {"layer \"0\" color=3 flags="}) + hostState("42", "B", {"layer \"0\" color=5"}));
    const vexa::Drawing before = parse(text);
    ASSERT_EQ(zep(before, "Full").size(), 65u);
    TempFolder dir;
    auto o = runPlugin(dir, text, "CONVERTLS\nY\nY");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(has(o.run.out, "Conversion stopped: the state \"A\" could not be written.")) << o.run.out;
    EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"A", "B"}));
    for (const char* name : {"0", "Full"}) EXPECT_EQ(zep(*o.drawing, name), zep(before, name)) << name;
    EXPECT_EQ(layerTable(*o.drawing), layerTable(before));
    EXPECT_EQ(temporaryState(*o.drawing), "");

    // Only B, replacing its small entries: refused, and the small entries are back on both layers.
    const std::string onlyB = drawing(layer("10", "0", "color=7", {}, small) + fullLayer() +
                                      "layerstates 40\n" + hostState("42", "B", {"layer \"0\" color=5"}));
    auto b = runPlugin(dir, onlyB, "CONVERTLS\nY\nY");
    ASSERT_TRUE(b.drawing) << b.error;
    EXPECT_TRUE(has(b.run.out, "Conversion stopped: the state \"B\" could not be written.")) << b.run.out;
    EXPECT_EQ(stateNames(*b.drawing), (std::vector<std::string>{"B"}));
    for (const char* name : {"0", "Full"}) EXPECT_EQ(zep(*b.drawing, name), zep(parse(onlyB), name)) << name;
}

TEST(LsConvertRefusedWrite, ALayerManagerStateThatCannotBeRemovedStaysOnEveryLayer) {
    const std::string text = failureDrawing();
    const vexa::Drawing before = parse(text);
    struct Case {
        const char* name;
        const char* input;
        const char* kept;     // the state still on every layer
        const char* removed;  // the state gone from every layer
    } cases[] = {
        // PLAN: four opens in its apply pass, then its delete pass; the second layer refuses.
        {"a layer refused in the delete pass", "VXFAIL openForWrite 6\n\nCONVERTLMAN\nY\nY", "PLAN", "ELEC"},
        // Written back: the first list (with both states removed) is refused, the list without ELEC removed
        // is taken.
        {"a list refused when written back", "VXFAIL setXData 1\n\nCONVERTLMAN\nY\nY", "ELEC", "PLAN"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, text, c.input);
        ASSERT_TRUE(o.drawing) << c.name << o.error;
        EXPECT_TRUE(has(o.run.out, std::string("The layer manager state \"") + c.kept +
                                       "\" could not be removed from the layers; they still hold it."))
            << c.name << o.run.out;
        EXPECT_EQ(count(o.run.out, "could not be removed"), 1u) << c.name << o.run.out;
        EXPECT_FALSE(has(o.run.out, "Conversion stopped")) << c.name << o.run.out;
        EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"ARCH", "ELEC", "PLAN"})) << c.name;
        for (const char* name : kLayers) {
            std::vector<std::string> now = zep(*o.drawing, name);
            ASSERT_EQ(now.size(), 9u) << c.name << " " << name;
            EXPECT_EQ(lastEntry(now, c.kept).size(), 8u) << c.name << " " << name;
            EXPECT_TRUE(lastEntry(now, c.removed).empty()) << c.name << " " << name;
        }
        EXPECT_EQ(layerTable(*o.drawing), layerTable(before)) << c.name;
        EXPECT_EQ(temporaryState(*o.drawing), "");
    }
}

TEST(LsConvertRefusedWrite, ALayerRefusedWhileOldEntriesAreRemovedStopsWithTheStateKept) {
    // ARCH is saved (four opens), then PLAN's old entries are removed: the second layer refuses its open.
    const std::string text = failureDrawing();
    const vexa::Drawing before = parse(text);
    TempFolder dir;
    auto o = runPlugin(dir, text, "VXFAIL openForWrite 6 eLockViolation\nCONVERTLS\nY\nY");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(has(o.run.out, "Conversion stopped: the existing state \"PLAN\" could not be removed."))
        << o.run.out;
    EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"PLAN"}));
    EXPECT_EQ(layerTable(*o.drawing), layerTable(before));
    for (const char* name : kLayers) {
        std::vector<std::string> was = zep(before, name), now = zep(*o.drawing, name);
        EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + was.size()), was) << name;
        EXPECT_FALSE(lastEntry(now, "ARCH").empty()) << name;
    }
    EXPECT_EQ(temporaryState(*o.drawing), "");
}

TEST(LsConvertRefusedWrite, AnItemThatCannotBeMadeIsNamedAndNothingIsWritten) {
    // Walls comes first, is current and frozen in the current viewport: its entry has every item. From the
    // VXFAIL on, the host makes items only for the writer: Walls' head is the first, then its entry's.
    const std::string text = drawing(layer("11", "Walls", "color=1 linetype=17") +
                                         layer("10", "0", "color=7") + "current-layer 11\nlayerstates 40\n" +
                                         hostState("41", "S", {"layer \"Walls\" color=5 flags="}),
                                     "11");
    struct Case {
        const char* fault;
        const char* message;
    } cases[] = {
        {"vxutNewRb 1", "Unable to save opening layer state name."},
        {"vxutNewRb 2", "Unable to save opening layer state name."},
        {"vxutNewRb 3", "Unable to save group code 70."},
        {"vxutNewRb 4", "Unable to save layer color."},
        {"vxutNewRb 5", "Unable to save opening layer linetype."},
        {"vxutNewRb 6", "Unable to save the current layer mark."},
        {"vxutNewRb 7", "Unable to save opening layer frozen in viewport."},
        {"vxutNewRb 8", "Unable to save layer lineweight."},
        {"vxutNewRb 9", "Unable to save the layer's plot setting."},
        {"vxutNewRb 10", "Unable to save plotstyle handle."},
        {"vxutNewRb 11", "Unable to save closing layer state name."},
        // Opened for read from the VXFAIL on: the layer table, Walls and "0" (reading the lists), the layer
        // states dictionary, the layer table (the save pass), then Walls' linetype.
        {"openForRead 6", "Unable to retrieve linetype."},
    };
    const vexa::Drawing before = parse(text);
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, text, std::string("VXFAIL ") + c.fault + "\n\nCONVERTLS\nN\nN");
        ASSERT_TRUE(o.drawing) << c.fault << o.error;
        EXPECT_TRUE(has(o.run.out, std::string("\n") + c.message +
                                       "\nConversion stopped: the state \"S\" could not be written."))
            << c.fault << o.run.out;
        EXPECT_EQ(count(o.run.out, "Unable to"), 1u) << c.fault << o.run.out;
        for (const char* name : {"0", "Walls"}) EXPECT_TRUE(zep(*o.drawing, name).empty()) << c.fault << name;
        EXPECT_EQ(layerTable(*o.drawing), layerTable(before)) << c.fault;
        EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"S"})) << c.fault;
    }
}

}  // namespace
}  // namespace lsconvert::testing
