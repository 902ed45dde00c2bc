// Tests of the plug-in's entry, registration, commands, start-up questions and Morlang functions, driven in
// the stand-in host as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/lsconvert/tests/lsconvert_fixture.h"
#include "migrate/platform/registry.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/standin_host.h"

namespace lsconvert::testing {
namespace {

// Compared verbatim after each run to prove that the host's own PLAN state keeps these two lines.
const char* kPlanLines[] = {
    "layer \"0\" color=7 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags=",
    "layer \"Walls\" color=6 linetype=\"HIDDEN\" lineweight=25 plotstyle=\"Thin\" flags=locked",
};

// Layer manager states PLAN and ELEC; the host already has a state PLAN of its own.
std::string planDrawing() {
    // Layer manager data differs per state: on "Walls", PLAN gives flags 1, colour -5 (off),
    // DASHED, lineweight 50, not plotted and plot style 21 (Thick), while ELEC gives flags 4 and
    // colour 3. The host PLAN below says something else again, so any overwrite shows.
    return drawing(
        layer("10", "0", "color=7 linetype=16 plotstyle=20", {Entry{"PLAN", 0, 7}, Entry{"ELEC", 0, 2}}) +
        layer("11", "Walls", "color=1 linetype=16 plotstyle=20",
              {Entry{"PLAN", 1, -5, "DASHED", 50, 0, "21"}, Entry{"ELEC", 4, 3}}) +
        "layerstates 40\n" + hostState("41", "PLAN", {kPlanLines[0], kPlanLines[1]}));
}

// The plug-in checks the release the host reports in VEXAVER; "15.1" counts as later than "15.05",
// and a value that is not a release refuses.
TEST(LsConvertEntry, LoadsOnHostRelease1505AndLaterOnly) {
    struct Case {
        const char* version;
        bool loads;
    } cases[] = {{"15.05", true}, {"16.0", true}, {"15.1", true}, {"15.0", false}, {"abc", false}};
    for (const Case& c : cases) {
        TempFolder dir;
        // VXCOMMANDS lists the plug-in's commands, which appear only if the entry accepted the
        // release.
        auto o =
            runPlugin(dir, planDrawing(), "VXCOMMANDS", {"--setvar", std::string("VEXAVER=") + c.version});
        EXPECT_EQ(has(o.run.out, "VEXA_LSCONVERT CONVERTLMAN CONVERTLMAN"), c.loads)
            << c.version << o.run.out;
        // A refusal prints both the release message and the host's refusal line, never just one.
        EXPECT_EQ(has(o.run.out, "needs host release 15.05 or later"), !c.loads) << c.version;
        EXPECT_EQ(has(o.run.out, "VxLSConvert.vxp refused to start"), !c.loads) << c.version;
    }
}

TEST(LsConvertEntry, FindsItsResourceLibraryBesideItselfOrRefusesSilently) {
    TempFolder dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir / "alone");
    fs::create_directories(dir / "both");
    // The plug-in is copied alone into one folder and with its resource library into another, so
    // the only difference between the runs is that library.
    fs::copy_file(migrate::testing::builtProgram("VxLSConvert.vxp"), dir / "alone/VxLSConvert.vxp");
    fs::copy_file(migrate::testing::builtProgram("VxLSConvert.vxp"), dir / "both/VxLSConvert.vxp");
    fs::copy_file(migrate::testing::builtProgram("VxLSConvertRes.dll"), dir / "both/VxLSConvertRes.dll");

    auto alone =
        migrate::testing::runVexa({"--load", dir / "alone/VxLSConvert.vxp"}, "VXCOMMANDS\n", dir.path());
    EXPECT_TRUE(has(alone.out, "VxLSConvert.vxp refused to start")) << alone.out;
    EXPECT_TRUE(has(alone.out, "No plug-in commands.")) << alone.out;
    // Without the resource library the plug-in still refuses, but prints none of its own text, not
    // even the release number.
    EXPECT_FALSE(has(alone.out, "15.05")) << "no message without the resource library";

    auto both = migrate::testing::runVexa({"--load", dir / "both/VxLSConvert.vxp"}, "VXCOMMANDS\nVXMODULES\n",
                                          dir.path());
    EXPECT_TRUE(has(both.out, "VEXA_LSCONVERT CONVERTLS CONVERTLS")) << both.out;
}

TEST(LsConvertEntry, StartUpQuestionsTakeKeywordsAbbreviationsAndEnterAsPrompt) {
    // Kept in formatted form so a run that should change nothing can be compared with it whole.
    const std::string original = vexa::formatDrawing(parse(planDrawing()));
    struct Case {
        const char* name;
        // Input after CONVERTLMAN: first the delete question (Enter or p prompt per state, Y or N
        // decide for all), then the overwrite question, then any per-state answers.
        const char* answers;  // after CONVERTLMAN
        bool changed;         // anything converted at all
        bool asksPerState;    // the per-state frame was printed
        // Only the Walls layer is counted; it holds one ELEC opening before the run.
        bool elecLeftInLman;  // ELEC still in the layer manager data
    } cases[] = {
        {"enter is prompt, then no", "\nN\nN", true, true, true},
        {"p is prompt, then yes", "p\nN\nY", true, true, false},
        {"Y deletes without asking", "Y\nN", true, false, false},
        {"N keeps without asking", "n\nno", true, false, true},
        {"unknown reply ends the command", "xyz", false, false, true},
        {"cancel at the second question", "Y\n^C", false, false, true},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, planDrawing(), std::string("CONVERTLMAN\n") + c.answers);
        ASSERT_TRUE(o.drawing) << c.name << o.error << o.run.out;
        EXPECT_EQ(has(o.run.out, "Converted layer manager state \"ELEC\"."), c.changed)
            << c.name << o.run.out;
        EXPECT_EQ(has(o.run.out, "(LMAN state \"ELEC\")?"), c.asksPerState) << c.name << o.run.out;
        std::vector<std::string> walls = zep(*o.drawing, "Walls");
        EXPECT_EQ(std::count(walls.begin(), walls.end(), "1000 \"{ELEC\""), c.elecLeftInLman ? 1 : 0)
            << c.name;
        // An unchanged run must leave the drawing identical, not just leave the ELEC entries in
        // place.
        if (!c.changed) {
            EXPECT_EQ(vexa::formatDrawing(*o.drawing), original) << c.name;
        }
        // The host's own PLAN is never overwritten here (the overwrite answer is No or never given).
        EXPECT_EQ(stateLines(*o.drawing, "PLAN"), std::string(kPlanLines[0]) + "\n" + kPlanLines[1] + "\n")
            << c.name;
    }
}

TEST(LsConvertEntry, MorlangFunctionsTakeTheirFlagsFromTAndNeverAsk) {
    // PLAN's layer manager entry for Walls as a host state line: colour -5 becomes color=5 with
    // off, flags 1 becomes frozen, plottable 0 becomes noplot, and plot style 21 is named Thick.
    const std::string lmanPlanWalls =
        "layer \"Walls\" color=5 linetype=\"DASHED\" lineweight=50 plotstyle=\"Thick\" "
        "flags=off,frozen,noplot";
    struct Case {
        const char* call;
        bool planOverwritten;
        bool lmanDeleted;
    } cases[] = {
        {"(QZT-LMAN-CONVERT T nil)", false, true},   {"(QZT-LMAN-CONVERT nil T)", true, false},
        {"(QZT-LMAN-CONVERT)", false, false},        {"(QZT-LMAN-CONVERT 'T 1 \"extra\")", false, true},
        {"(qzt-lman-convert \"T\" T)", true, false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        auto o = runPlugin(dir, planDrawing(), c.call);
        ASSERT_TRUE(o.drawing) << c.call << o.error;
        // Each call returns T, printed on its own line, and never prompts.
        EXPECT_TRUE(has(o.run.out, "\nT\n")) << c.call << o.run.out;
        EXPECT_FALSE(has(o.run.out, "[Yes/No")) << c.call << " asked a question";
        // ELEC is always converted, and PLAN exists either way, as the host's or the overwritten
        // one.
        EXPECT_EQ(stateNames(*o.drawing), (std::vector<std::string>{"ELEC", "PLAN"})) << c.call;
        EXPECT_EQ(has(stateLines(*o.drawing, "PLAN"), lmanPlanWalls), c.planOverwritten) << c.call;
        std::vector<std::string> walls = zep(*o.drawing, "Walls");
        EXPECT_EQ(std::count(walls.begin(), walls.end(), "1000 \"{ELEC\""), c.lmanDeleted ? 0 : 1) << c.call;
        // PLAN is deleted from the layer manager data only when it was converted.
        EXPECT_EQ(std::count(walls.begin(), walls.end(), "1000 \"{PLAN\""),
                  c.lmanDeleted && c.planOverwritten ? 0 : 1)
            << c.call;
    }

    TempFolder dir;
    // A drawing without layer manager data or host states makes both functions print a notice. The
    // layer manager function then returns nil instead of T.
    auto o = runPlugin(dir, drawing(layer("10", "0", "color=7")), "(QZT-LMAN-CONVERT T T)\n(QZT-LS-CONVERT)");
    EXPECT_TRUE(has(o.run.out, "no layer manager states")) << o.run.out;
    EXPECT_TRUE(has(o.run.out, "no named layer states")) << o.run.out;
    EXPECT_TRUE(has(o.run.out,
                    "(QZT-LMAN-CONVERT T T)\n\nThis drawing holds no layer manager states; nothing was "
                    "converted.\nnil\n"))
        << o.run.out;
}

TEST(LsConvertEntry, RegistersForDemandLoadingOnceAndIsLoadedByItsCommands) {
    TempFolder dir;
    platform::Registry reg(dir / "registry");
    // The key sits under the host's per-user applications branch; the first run creates it with
    // the module name, description, load reasons and one value per command.
    const std::string app =
        "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa\\R16.0\\VEXA-1601\\Applications\\VexaLSConvert";
    auto first = runPlugin(dir, planDrawing(), "");
    EXPECT_EQ(reg.getString(app, "Module"), "VxLSConvert.vxp");
    EXPECT_EQ(reg.getString(app, "Description"), "VexaLSConvert");
    EXPECT_EQ(reg.getValue(app, "LoadReasons"), platform::RegValue::dword(12));
    EXPECT_EQ(reg.values(app + "\\Commands"), (std::vector<std::pair<std::string, platform::RegValue>>{
                                                  {"CONVERTLS", platform::RegValue::str("CONVERTLS")},
                                                  {"CONVERTLMAN", platform::RegValue::str("CONVERTLMAN")}}));

    // A host that has not loaded the plug-in loads it when one of its commands is typed.
    auto demand = migrate::testing::runVexa({dir / "in.dwg"}, "CONVERTLMAN\nY\nN\n", dir.path());
    // Typing CONVERTLMAN in a host that was not started with the plug-in loads it; Y deletes and N
    // keeps the host PLAN, so ELEC is converted.
    EXPECT_TRUE(has(demand.out, "Converted layer manager state \"ELEC\".")) << demand.out << demand.err;

    // An existing registration is left as it is.
    ASSERT_TRUE(reg.deleteKey(app));
    ASSERT_TRUE(reg.setValue(app, "Module", platform::RegValue::str("Elsewhere.vxp")));
    ASSERT_TRUE(reg.setValue(app, "Description", platform::RegValue::str("kept")));
    ASSERT_TRUE(reg.setValue(app, "LoadReasons", platform::RegValue::dword(2)));
    auto second = runPlugin(dir, planDrawing(), "VXCOMMANDS");
    EXPECT_TRUE(has(second.run.out, "VEXA_LSCONVERT CONVERTLS")) << second.run.out;
    EXPECT_EQ(reg.getString(app, "Module"), "Elsewhere.vxp");
    EXPECT_EQ(reg.getString(app, "Description"), "kept");
    EXPECT_EQ(reg.getValue(app, "LoadReasons"), platform::RegValue::dword(2));
    // The plug-in still loads, but adds no Commands subkey to a registration it did not create.
    EXPECT_FALSE(reg.keyExists(app + "\\Commands"));
}

TEST(LsConvertEntry, UnloadingFreesTheResourceLibraryAndRemovesCommandsAndFunctions) {
    TempFolder dir;
    auto o = runPlugin(
        dir, planDrawing(),
        "HELP CONVERTLMAN\nVXMODULES\nVXUNLOAD VxLSConvert.vxp\nVXMODULES\nVXCOMMANDS\n(QZT-LMAN-CONVERT)");
    // Help for the command resolves to the plug-in's help file with the command name as the topic.
    EXPECT_TRUE(has(o.run.out, "Help for CONVERTLMAN: VxLSConvert.chm, topic CONVERTLMAN")) << o.run.out;
    // While loaded, the resource library shows as a module of its own; after VXUNLOAD neither
    // module, command nor function remains.
    EXPECT_TRUE(has(o.run.out, "Modules: VxLSConvert.vxp, VxLSConvertRes.dll\n")) << o.run.out;
    EXPECT_TRUE(has(o.run.out, "Modules: none\n")) << o.run.out;
    EXPECT_TRUE(has(o.run.out, "No plug-in commands.")) << o.run.out;
    EXPECT_TRUE(has(o.run.out, "; error: no function definition: QZT-LMAN-CONVERT")) << o.run.out;
    // Nothing on stderr reports anything the plug-in left behind at unload.
    EXPECT_FALSE(has(o.run.err, "left its")) << o.run.err;
}

TEST(LsConvertEntry, AFunctionTheHostRefusesIsNotCallableAndNothingIsPrinted) {
    TempFolder dir;
    dir.write("in.dwg", planDrawing());
    // VXFAIL vxedDefun 2 makes the host refuse the second function registration; the empty line
    // answers the prompt that follows, before the plug-in is loaded by hand.
    auto o = migrate::testing::runVexa({dir / "in.dwg"},
                                       "VXFAIL vxedDefun 2\n\nVXLOAD " +
                                           migrate::testing::builtProgram("VxLSConvert.vxp") +
                                           "\n(QZT-LMAN-CONVERT)\n(QZT-LS-CONVERT)\n",
                                       dir.path());
    // The plug-in prints nothing when a registration is refused: the next output after the file
    // name is the command prompt.
    EXPECT_TRUE(has(o.out, "VXLOAD\nPlug-in file to load: " +
                               migrate::testing::builtProgram("VxLSConvert.vxp") + "\nCommand: "))
        << o.out;
    EXPECT_TRUE(has(o.out, "; error: no function definition: QZT-LMAN-CONVERT")) << o.out;
    // The function the host accepted still works and returns T.
    EXPECT_TRUE(has(o.out, "(QZT-LS-CONVERT)\nT\n")) << o.out;
}

}  // namespace
}  // namespace lsconvert::testing
