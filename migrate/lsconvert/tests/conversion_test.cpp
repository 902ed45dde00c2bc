// Tests of both conversions in the stand-in host: round trips, the modes and questions, the edge cases of
// names, and every failure putting the layers back.
#include <gtest/gtest.h>

#include <algorithm>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/lsconvert/tests/lsconvert_fixture.h"
#include "migrate/testing/files.h"

namespace lsconvert::testing {
namespace {

// The host states that PLAN and ELEC of planElecLayers() become.
const char* kPlanState =
    "layer \"0\" color=7 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags=\n"
    "layer \"Walls\" color=5 linetype=\"DASHED\" lineweight=50 plotstyle=\"Thick\" flags=off,frozen,noplot\n"
    "layer \"Doors\" color=2 linetype=\"DASHED\" lineweight=-3 plotstyle=\"Thick\" flags=locked\n"
    "layer \"Notes\" color=3 linetype=\"HIDDEN\" lineweight=0 plotstyle=\"Thin\" "
    "flags=off,frozen,vpdflt,locked,noplot\n";
// ELEC's lines, like PLAN's above, come from each layer's Entry. Doors' ELEC entry (flags 0,
// colour -2, DASHED, lineweight 0, plot 1, plot style 20) gives color=2 with off from the sign,
// lineweight 0 and Normal. Flags 2 on layers "0" and Notes give vpdflt. In PLAN, Walls' entry
// (flags 1, colour -5, DASHED, 50, plot 0, 21) gives colour 5 with off, frozen and noplot, and
// Thick.
const char* kElecState =
    "layer \"0\" color=4 linetype=\"HIDDEN\" lineweight=13 plotstyle=\"Thin\" flags=vpdflt\n"
    "layer \"Walls\" color=1 linetype=\"CONTINUOUS\" lineweight=35 plotstyle=\"Normal\" flags=locked\n"
    "layer \"Doors\" color=2 linetype=\"DASHED\" lineweight=0 plotstyle=\"Normal\" flags=off\n"
    "layer \"Notes\" color=9 linetype=\"CONTINUOUS\" lineweight=211 plotstyle=\"Thick\" flags=vpdflt\n";

// Runs CONVERTLMAN answering Y to both questions, which deletes the layer manager data and
// overwrites host states. It moves the saved drawing into `out` and returns standard output. It
// checks with EXPECT because gtest's ASSERT macros only work in functions that return void.
std::string convertToHost(const TempFolder& dir, const std::string& text, vexa::Drawing* out) {
    auto o = runPlugin(dir, text, "CONVERTLMAN\nY\nY");
    EXPECT_TRUE(o.drawing) << o.error << o.run.out;
    if (o.drawing) *out = std::move(*o.drawing);
    return o.run.out;
}

TEST(LsConvertRoundTrip, LayerManagerStatesBecomeHostStatesAndComeBackTheSame) {
    TempFolder dir;
    // Handle 13 is Notes, so Notes is frozen in the current viewport.
    const std::string original = drawing(planElecLayers(), "13");
    const std::string table = layerTable(parse(original));

    vexa::Drawing hostSide;
    std::string out = convertToHost(dir, original, &hostSide);
    // States are converted in order of first appearance in the layers, so PLAN comes before ELEC.
    EXPECT_TRUE(has(out, "Converted layer manager state \"PLAN\".\nConverted layer manager state \"ELEC\"."))
        << out;
    // stateNames lists the states in sorted order, so ELEC comes first here.
    EXPECT_EQ(stateNames(hostSide), (std::vector<std::string>{"ELEC", "PLAN"}));
    EXPECT_EQ(stateLines(hostSide, "PLAN"), kPlanState);
    EXPECT_EQ(stateLines(hostSide, "ELEC"), kElecState);
    // Applying each state changes the layers only for the length of the conversion.
    EXPECT_EQ(layerTable(hostSide), table);
    // Y to the first question removed every layer's ZEP data.
    for (const char* name : {"0", "Walls", "Doors", "Notes"})
        EXPECT_TRUE(zep(hostSide, name).empty()) << name;

    // Y, Y in this direction deletes the host states and writes one entry per state into each
    // layer.
    auto back = runPlugin(dir, vexa::formatDrawing(hostSide), "CONVERTLS\nY\nY");
    ASSERT_TRUE(back.drawing) << back.error;
    EXPECT_TRUE(stateNames(*back.drawing).empty());
    // Writing the entries leaves the layers' own values alone.
    EXPECT_EQ(layerTable(*back.drawing), table);
    // The writer: ELEC then PLAN (dictionary order); the current layer's mark and, on the layer frozen in
    // the current viewport, its own name.
    EXPECT_EQ(zep(*back.drawing, "Walls"),
              (std::vector<std::string>{
                  "1001 \"ZEP\"", "1000 \"{ELEC\"", "1070 4", "1070 1", "1000 \"CONTINUOUS\"", "1071 35",
                  "1071 1", "1005 \"20\"", "1000 \"ELEC}\"", "1000 \"{PLAN\"", "1070 1", "1070 -5",
                  "1000 \"DASHED\"", "1071 50", "1071 0", "1005 \"21\"", "1000 \"PLAN}\""}));
    std::vector<std::string> zero = zep(*back.drawing, "0");
    // The slice skips the 1001 head and the closing. The 1070 1 after HIDDEN is the mark the
    // writer adds on layer "0", the one item the original ELEC entry lacked.
    EXPECT_EQ(std::vector<std::string>(zero.begin() + 1, zero.begin() + 9),
              (std::vector<std::string>{"1000 \"{ELEC\"", "1070 2", "1070 4", "1000 \"HIDDEN\"", "1070 1",
                                        "1071 13", "1071 1", "1005 \"22\""}));
    std::vector<std::string> notes = zep(*back.drawing, "Notes");
    // Index 5 is the slot right after the linetype: head, opening, flags, colour, linetype, then
    // Notes' own name, because handle 13 is frozen in the viewport.
    EXPECT_EQ(notes.at(5), "1000 \"Notes\"");

    vexa::Drawing again;
    // Reading the writer's output gives the same states. This means the extra items after the
    // linetype are passed over, and the temporary state is removed again.
    convertToHost(dir, vexa::formatDrawing(*back.drawing), &again);
    EXPECT_EQ(stateLines(again, "PLAN"), kPlanState);
    EXPECT_EQ(stateLines(again, "ELEC"), kElecState);
    EXPECT_EQ(layerTable(again), table);
    EXPECT_EQ(temporaryState(again), "");
}

TEST(LsConvertEdges, NothingToConvertChangesNothing) {
    struct Case {
        const char* input;
        std::string drawingText;
        const char* message;
    } cases[] = {
        {"CONVERTLMAN\nY\nY",
         drawing(layer("11", "Walls", "color=1") + "layerstates 40\n" +
                 hostState("41", "S", {"layer \"Walls\" color=2 flags="})),
         "This drawing holds no layer manager states; nothing was converted."},
        {"CONVERTLS\nY\nY", drawing(planElecLayers()),
         "This drawing holds no named layer states; nothing was converted."},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, c.drawingText, c.input);
        ASSERT_TRUE(o.drawing) << o.error;
        EXPECT_TRUE(has(o.run.out, c.message)) << o.run.out;
        // With nothing to convert, the drawing is saved exactly as it was read, compared in full
        // text form.
        EXPECT_EQ(vexa::formatDrawing(*o.drawing), vexa::formatDrawing(parse(c.drawingText)));
    }
}

TEST(LsConvertEdges, MixedCaseNamesAreStoredUpperCasedAndFoundWhateverTheCase) {
    TempFolder dir;
    const std::string text = drawing(
        layer("11", "Walls", "color=1 linetype=16 plotstyle=20") + "layerstates 40\n" +
        hostState("41", "MyState",
                  {"layer \"Walls\" color=3 linetype=\"DASHED\" lineweight=-3 plotstyle=\"Normal\" flags="}));
    // N, N keeps the host state and writes the layer manager entry under the upper-cased name.
    auto toLman = runPlugin(dir, text, "CONVERTLS\nN\nN");
    ASSERT_TRUE(toLman.drawing) << toLman.error;
    std::vector<std::string> walls = zep(*toLman.drawing, "Walls");
    EXPECT_EQ(walls.at(1), "1000 \"{MYSTATE\"");
    EXPECT_EQ(walls.back(), "1000 \"MYSTATE}\"");

    // Converted back with overwriting, the host's "MyState" is found and replaced by "MYSTATE".
    auto back = runPlugin(dir, vexa::formatDrawing(*toLman.drawing), "CONVERTLMAN\nN\nY");
    ASSERT_TRUE(back.drawing) << back.error;
    // Only one state remains: the old MyState was replaced, not kept beside MYSTATE.
    EXPECT_EQ(stateNames(*back.drawing), (std::vector<std::string>{"MYSTATE"}));
    EXPECT_TRUE(has(stateLines(*back.drawing, "MYSTATE"), "color=3 linetype=\"DASHED\"")) << back.run.out;

    // Openings and closings match without regard to case.
    const std::string mixed =
        drawing(layer("11", "Walls", "color=1 linetype=16 plotstyle=20", {},
                      "1000 \"{mYsTaTe\"\n1070 0\n1070 6\n1000 \"CONTINUOUS\"\n1071 -3\n1071 "
                      "1\n1005 \"20\"\n1000 \"MyState}\"\n"));
    // The host state takes the opening's case. The closing, in another case, still ends the entry,
    // since colour 6 is read.
    auto found = runPlugin(dir, mixed, "CONVERTLMAN\nN\nN");
    ASSERT_TRUE(found.drawing) << found.error;
    EXPECT_EQ(stateNames(*found.drawing), (std::vector<std::string>{"mYsTaTe"}));
    // Here the host finds mYsTaTe under MYSTATE.
    EXPECT_TRUE(has(stateLines(*found.drawing, "MYSTATE"), "color=6")) << found.run.out;
}

TEST(LsConvertEdges, AnInvalidNameStopsAfterTheEarlierStatesWithTheLayersAsTheyWere) {
    TempFolder dir;
    const std::string text =
        drawing(layer("10", "0", "color=7") +
                layer("11", "Walls", "color=1", {Entry{"A", 1, 2}, Entry{"B<AD", 1, 3}, Entry{"C", 0, -4}}));
    // B<AD is refused as a host state name. A, converted before it, stays. C, after it, is never
    // reached.
    auto o = runPlugin(dir, text, "CONVERTLMAN\nN\nY");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(has(o.run.out,
                    "Converted layer manager state \"A\".\nConversion stopped: \"B<AD\" is not a valid "
                    "layer state name."))
        << o.run.out;
    EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"A"}));
    // Even after the stop, the layers are put back.
    EXPECT_EQ(layerTable(*o.drawing), layerTable(parse(text)));
}

TEST(LsConvertEdges, AllAndNoneAnswerEveryLaterConflictWithoutAsking) {
    const std::string hostStates = "layerstates 40\n" +
                                   hostState("41", "ELEC", {"layer \"Walls\" color=200 flags="}) +
                                   hostState("42", "PLAN", {"layer \"Walls\" color=201 flags="});
    // Both states already exist in the host, with Walls in colours 200 and 201, so every
    // conversion meets two conflicts.
    const std::string text = drawing(planElecLayers() + hostStates);
    struct Case {
        const char* input;
        std::size_t questions;
        bool elecReplaced, planReplaced;
    } cases[] = {
        {"CONVERTLMAN\nN\nP\nAll", 1, true, true},
        {"CONVERTLMAN\nN\nP\nNOne", 1, false, false},
        {"CONVERTLMAN\nN\nP\nno\n", 2, true, false},  // Enter is yes
        {"CONVERTLMAN\nN\nP\n^C", 1, false, false},
    };
    // Each input is N (keep the data), then P (ask per state). PLAN is asked first. In the third
    // case "no" keeps PLAN, and the empty line left by the newline runPlugin adds answers ELEC
    // with yes. All and NOne, in any case, answer every later conflict, and ^C stops at the first
    // question.
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, text, c.input);
        ASSERT_TRUE(o.drawing) << o.error;
        // This counts the questions actually put.
        EXPECT_EQ(count(o.run.out, "Overwrite it (Vexa state"), c.questions) << c.input << o.run.out;
        // A replaced state holds exactly the lines the layer manager entries give.
        EXPECT_EQ(stateLines(*o.drawing, "PLAN") == kPlanState, c.planReplaced) << c.input;
        EXPECT_EQ(stateLines(*o.drawing, "ELEC") == kElecState, c.elecReplaced) << c.input;
        EXPECT_EQ(layerTable(*o.drawing), layerTable(parse(text))) << c.input;
        // Whatever the answers, including ^C, the temporary state is removed.
        EXPECT_EQ(temporaryState(*o.drawing), "") << c.input;
    }

    // The other direction asks about the layer manager side.
    TempFolder dir;
    // ELEC comes first in the dictionary's order, so it meets the only question and All answers
    // PLAN too.
    auto o = runPlugin(dir, text, "CONVERTLS\nN\nP\nAll");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_EQ(count(o.run.out, "Overwrite it (LMAN state \"ELEC\")?"), 1u) << o.run.out;
    // Overwriting left nothing of the PLAN and ELEC entries that planElecLayers gave Walls.
    std::vector<std::string> walls = zep(*o.drawing, "Walls");
    // The host states name only the colour of Walls (the rest comes from the layer: lineweight -3 is the
    // state's default).
    EXPECT_EQ(walls,
              (std::vector<std::string>{
                  "1001 \"ZEP\"", "1000 \"{ELEC\"", "1070 0", "1070 200", "1000 \"CONTINUOUS\"", "1071 -3",
                  "1071 1", "1005 \"20\"", "1000 \"ELEC}\"", "1000 \"{PLAN\"", "1070 0", "1070 201",
                  "1000 \"CONTINUOUS\"", "1071 -3", "1071 1", "1005 \"20\"", "1000 \"PLAN}\""}));
}

TEST(LsConvertEdges, DeletingTheOnlyStateRemovesTheWholeDataAndOthersStayWhole) {
    TempFolder dir;
    const std::string one = drawing(layer("10", "0", "color=7", {Entry{"ONLY", 0, 7}}) +
                                    layer("11", "Walls", "color=1", {Entry{"ONLY", 1, 2}}));
    // Y, N with ONLY as every layer's sole state deletes it everywhere.
    auto o = runPlugin(dir, one, "CONVERTLMAN\nY\nN");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(zep(*o.drawing, "0").empty());
    EXPECT_TRUE(zep(*o.drawing, "Walls").empty());
    // Not only is ZEP's list gone; Walls has no xdata list left at all, 1001 head included.
    EXPECT_EQ(o.drawing->findLayer("Walls")->xdata.size(), 0u);

    // Asked per state: PLAN is deleted, ELEC kept as it was.
    const vexa::Drawing before = parse(drawing(planElecLayers()));
    auto per = runPlugin(dir, drawing(planElecLayers()), "CONVERTLMAN\nP\nN\nY\nN");
    ASSERT_TRUE(per.drawing) << per.error;
    for (const char* name : {"0", "Walls", "Doors", "Notes"}) {
        std::vector<std::string> was = zep(before, name);
        std::vector<std::string> now = zep(*per.drawing, name);
        // Nine items: the 1001 head and ELEC's eight. PLAN's eight were items 1 to 8 of the
        // original, so ELEC's start at 9 there.
        ASSERT_EQ(now.size(), 9u) << name;
        EXPECT_EQ(now[1], "1000 \"{ELEC\"") << name;
        EXPECT_EQ(std::vector<std::string>(now.begin() + 1, now.end()),
                  std::vector<std::string>(was.begin() + 9, was.end()))
            << name;
    }
}

TEST(LsConvertEdges, ABraceLayerFrozenInTheViewportBecomesAStateOfItsOwn) {
    TempFolder dir;
    // Layer "{X", handle 14, is frozen in the current viewport. The writer therefore stores its
    // name in its entry as 1000 "{X", which reads like the opening of a state X.
    const std::string text =
        drawing(layer("10", "0", "color=7") + layer("14", "{X", "color=2") + "layerstates 40\n" +
                    hostState("41", "S", {"layer \"{X\" color=4 linetype=\"CONTINUOUS\" flags="}),
                "14");
    auto toLman = runPlugin(dir, text, "CONVERTLS\nN\nN");
    ASSERT_TRUE(toLman.drawing) << toLman.error;
    std::vector<std::string> brace = zep(*toLman.drawing, "{X");
    // The layer's own name is found among the items of its entry.
    EXPECT_NE(std::find(brace.begin(), brace.end(), "1000 \"{X\""), brace.end());

    auto back = runPlugin(dir, vexa::formatDrawing(*toLman.drawing), "CONVERTLMAN\nN\nN");
    EXPECT_TRUE(has(back.run.out, "Converted layer manager state \"X\".")) << back.run.out;
    ASSERT_TRUE(back.drawing) << back.error;
    // Read back, that item opens a state X of its own beside S.
    EXPECT_EQ(stateNames(*back.drawing), (std::vector<std::string>{"S", "X"}));
}

TEST(LsConvertEdges, TheTemporaryStateNeverTakesTheNameOfAUsersState) {
    // Every temporary name but one is a state of the user's.
    std::string states = "layerstates 40\n";
    // This gives TempState_0 to TempState_32767, apart from 4242. Their handles, from 0x1000 up to
    // 0x8FFF, never reach FFFF, which is used further down.
    for (int n = 0; n < 32768; ++n) {
        if (n == 4242) continue;
        char handle[16];
        std::snprintf(handle, sizeof handle, "%X", 0x1000 + n);
        states += hostState(handle, "TempState_" + std::to_string(n),
                            {"layer \"0\" color=" + std::to_string(n % 255 + 1)});
    }
    // PLAN on layer "0" is the one state to convert.
    const std::string text = drawing(layer("10", "0", "color=7", {Entry{"PLAN", 0, 3}}) + states);
    TempFolder dir;
    auto o = runPlugin(dir, text, "CONVERTLMAN\nN\nN");
    ASSERT_TRUE(o.drawing) << o.error;
    EXPECT_TRUE(has(o.run.out, "Converted layer manager state \"PLAN\".")) << o.run.out;
    // 32767 user states plus PLAN makes 32768. The temporary TempState_4242 is gone again.
    EXPECT_EQ(o.drawing->layerStates().size(), 32768u);
    EXPECT_EQ(stateLines(*o.drawing, "TempState_4242"), "");
    // States on either side of the free name are left as they were.
    EXPECT_EQ(stateLines(*o.drawing, "TempState_4241"), stateLines(parse(text), "TempState_4241"));
    EXPECT_EQ(stateLines(*o.drawing, "TempState_0"), stateLines(parse(text), "TempState_0"));

    // With every name taken the command refuses before changing anything.
    const std::string full = drawing(layer("10", "0", "color=7", {Entry{"PLAN", 0, 3}}) + states +
                                     hostState("FFFF", "TempState_4242", {"layer \"0\" color=9"}));
    // With TempState_4242 now taken as well, saving the current settings fails with eDuplicateKey,
    // and the drawing is saved unchanged.
    auto refused = runPlugin(dir, full, "CONVERTLMAN\nN\nN");
    ASSERT_TRUE(refused.drawing) << refused.error;
    EXPECT_TRUE(
        has(refused.run.out, "The current layer settings could not be saved; nothing was converted."));
    EXPECT_TRUE(has(refused.run.err, "!VxLSConvert@301: eDuplicateKey")) << refused.run.err;
    EXPECT_EQ(vexa::formatDrawing(*refused.drawing), vexa::formatDrawing(parse(full)));
}

TEST(LsConvertEdges, AStateNamingAMissingLinetypeLeavesLinetypesAsTheyAre) {
    TempFolder dir;
    // Walls uses DASHED (handle 17). PLAN names GONE, which the drawing has no linetype for.
    auto o =
        runPlugin(dir, drawing(layer("11", "Walls", "color=1 linetype=17", {Entry{"PLAN", 0, 3, "GONE"}})),
                  "CONVERTLMAN\nN\nN");
    ASSERT_TRUE(o.drawing) << o.error;
    // The state keeps DASHED for Walls rather than failing or taking another linetype.
    EXPECT_EQ(stateLines(*o.drawing, "PLAN"),
              "layer \"Walls\" color=3 linetype=\"DASHED\" lineweight=-3 plotstyle=\"Normal\" flags=\n"
              "layer \"0\" color=7 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags=\n");
}

TEST(LsConvertFailures, EveryFailurePutsTheLayersBackAndRemovesTheTemporaryState) {
    const std::string text = failureDrawing();
    const vexa::Drawing before = parse(text);
    // Each VXFAIL line makes the host refuse a call of the named function, the number picking
    // which call. Where no error is named, the empty line after it leaves the error to the host,
    // and the alerts show that error as eNotApplicable. In the cancel case the host states may
    // have changed, so only their names are checked.
    struct Case {
        const char* name;
        const char* input;
        const char* message;
        const char* alert;  // in standard error; empty: none
        std::vector<std::string> states;
        bool statesKept = true;  // the host states hold what they held
    } cases[] = {
        {"temporary state refused",
         "VXFAIL saveLayerState 1\n\nCONVERTLMAN\nY\nY",
         "The current layer settings could not be saved; nothing was converted.",
         "!VxLSConvert@301: eNotApplicable",
         {"ARCH", "PLAN"}},
        {"target state refused: the old one comes back",
         "VXFAIL saveLayerState 2 eOutOfMemory\nCONVERTLMAN\nY\nY",
         "the state \"PLAN\" could not be written",
         "!VxLSConvert@332: eOutOfMemory",
         {"ARCH", "PLAN"}},
        {"old target kept",
         "VXFAIL deleteLayerState 1 eLockViolation\nCONVERTLMAN\nY\nY",
         "the existing state \"PLAN\" could not be removed",
         "!VxLSConvert@331: eLockViolation",
         {"ARCH", "PLAN"}},
        {"layer refused in the apply pass",
         "VXFAIL openForWrite 3 eWasOpenForWrite\nCONVERTLMAN\nY\nY",
         "the state \"PLAN\" could not be applied to the layers",
         "",
         {"ARCH", "PLAN"}},
        {"host state refused",
         "VXFAIL restoreLayerState 1\n\nCONVERTLS\nY\nY",
         "the state \"ARCH\" could not be applied to the layers",
         "!VxLSConvert@341: eNotApplicable",
         {"ARCH", "PLAN"}},
        {"cancelled at a question",
         "CONVERTLMAN\nP\nY\n^C",
         "Conversion cancelled at state \"PLAN\".",
         "",
         {"ARCH", "PLAN"},
         false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, text, c.input);
        ASSERT_TRUE(o.drawing) << c.name << o.error;
        EXPECT_TRUE(has(o.run.out, c.message)) << c.name << o.run.out;
        // has() finds an empty part in any text, so a case with no alert passes this check and is
        // tested by the next lines instead.
        EXPECT_EQ(has(o.run.err, c.alert), true) << c.name << o.run.err;
        if (!*c.alert) {
            EXPECT_FALSE(has(o.run.err, "!VxLSConvert")) << c.name << o.run.err;
        }
        // Whatever failed, the layers come back from the temporary state.
        EXPECT_EQ(layerTable(*o.drawing), layerTable(before)) << c.name;
        // No state is added or lost, not even the temporary one.
        EXPECT_EQ(stateNames(*o.drawing), c.states) << c.name;
        if (c.statesKept) {
            for (const std::string& state : c.states)
                EXPECT_EQ(stateLines(*o.drawing, state), stateLines(before, state)) << c.name << " " << state;
        }
        // The layer manager data is as it was: nothing was converted, or the half-written state was taken
        // back.
        for (const char* layerName : {"0", "Walls", "Doors", "Notes"})
            EXPECT_EQ(zep(*o.drawing, layerName), zep(before, layerName)) << c.name << " " << layerName;
    }
}

TEST(LsConvertFailures, ALayerLeftChangedIsAlwaysReported) {
    const std::string text = failureDrawing();
    // The temporary state cannot be restored at the end, or after a failure.
    struct Case {
        const char* input;
        const char* alert;
    } cases[] = {
        {"VXFAIL restoreLayerState 2\n\nCONVERTLS\nY\nN", "!VxLSConvert@321: eNotApplicable"},
        {"VXFAIL openForWrite 3\n\nVXFAIL restoreLayerState 1\n\nCONVERTLMAN\nY\nY",
         "!VxLSConvert@311: eNotApplicable"},
        {"VXFAIL deleteLayerState 1\n\nCONVERTLS\nN\nN", "!VxLSConvert@322: eNotApplicable"},
    };
    // Only the alert is checked, because once the temporary state can't be restored the layers may
    // differ from the input.
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, text, c.input);
        EXPECT_TRUE(has(o.run.err, c.alert)) << c.input << o.run.err << o.run.out;
    }
}

TEST(LsConvertFailures, AnInternalErrorEndsTheHostWithoutSaving) {
    TempFolder dir;
    const std::string text = failureDrawing();
    // Refusing the layer table is treated as an internal error, not as a failed conversion.
    auto o = runPlugin(dir, text, "VXFAIL getLayerTable\n\n\nCONVERTLMAN\nY\nY");
    // Exit code 70 goes with the fatal error, and no out.dwg is written.
    EXPECT_EQ(o.run.exitCode, 70);
    EXPECT_TRUE(has(o.run.err, "FATAL ERROR: !layer_util.h@101: eNotApplicable")) << o.run.err;
    EXPECT_FALSE(o.drawing);
    // The input file still holds the text written, so the host saved nothing over it.
    EXPECT_EQ(migrate::testing::readFile(dir / "in.dwg"), text);
}

}  // namespace
}  // namespace lsconvert::testing
