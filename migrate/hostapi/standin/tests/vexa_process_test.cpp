// Tests of vexa as a process: opening a drawing, the start-up script, commands and Morlang on standard input.
#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/hostapi/standin/drawing_file.h"
#include "migrate/testing/files.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/temp_folder.h"

namespace vexa {
namespace {

using migrate::testing::readFile;
using migrate::testing::runVexa;
using migrate::testing::TempFolder;

// A small drawing in the host's text form, with two linetypes and three layers (handles 10 to 12)
// that all use linetype 16. Tests that need a drawing on disk write it into their temporary
// folder.
const char* kPlan =
    "VEXA DRAWING 1\n"
    "linetype 16 \"CONTINUOUS\" \"Solid line\"\n"
    "linetype 17 \"DASHED\" \"Dashed\"\n"
    "layer 10 \"0\" color=7 linetype=16\n"
    "layer 11 \"Walls\" color=1 linetype=16\n"
    "layer 12 \"Doors\" color=2 linetype=16\n";

// Checks the order of work: the drawing named first is opened, then the /b script runs, then
// standard input. The script's empty line ends the -LAYER prompts, so the colour change and the
// freeze both take effect before the setvar line.
TEST(VexaProcess, OpensTheDrawingRunsTheScriptThenStandardInput) {
    TempFolder dir;
    std::string dwg = dir.write("plan.dwg", kPlan);
    std::string scr = dir.write("start.scr",
                                "(princ (strcat \"opened \" (getvar \"DWGNAME\") \"\\n\"))\n"
                                "-LAYER Color 5 Walls Freeze Doors\n"
                                "\n"
                                "(setvar \"CLAYER\" \"Walls\")\n");
    // Standard input saves a copy to out.dwg and then quits. The princ after QUIT must never run,
    // which shows that QUIT ends the loop before the rest of the input is read.
    auto r = runVexa({dwg, "/nologo", "/b", scr},
                     "SAVEAS\n" + (dir / "out.dwg") + "\nQUIT\n(princ \"never\")\n", dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("opened plan.dwg\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("never"), std::string::npos) << "QUIT ends the command loop";

    std::string error;
    auto out = loadDrawing(dir / "out.dwg", &error);
    ASSERT_TRUE(out) << error;
    // The saved copy is loaded back, so these checks see what was written to disk rather than the
    // state held in memory.
    EXPECT_EQ(out->findLayer("Walls")->props.colorIndex, 5);
    EXPECT_TRUE(out->findLayer("Doors")->props.frozen);
    EXPECT_FALSE(out->findLayer("Walls")->props.frozen);
    EXPECT_EQ(out->currentLayer(), out->findLayer("Walls")->handle);
    // SAVEAS writes only the new file, so the drawing that was opened must still match kPlan byte
    // for byte.
    EXPECT_EQ(readFile(dwg), kPlan) << "the opened file is not touched without SAVE";
}

// With no drawing argument the host works on an unnamed Drawing1.dwg. An unknown command and a
// Morlang error are each reported on standard output and the loop goes on, and reaching the end of
// input exits with status 0.
TEST(VexaProcess, EndOfInputEndsTheHostAndUnknownCommandsAreReported) {
    TempFolder dir;
    auto r = runVexa({}, "FROBNICATE\n(getvar \"DWGNAME\")\n(car 5)\n", dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Unknown command \"FROBNICATE\"."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Drawing1.dwg\"\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; error: bad argument type: consp 5\n"), std::string::npos) << r.out;
}

// Each string given to command answers one prompt. "New" "A,B" makes two layers, "LOck" "A" locks
// A, "" ends -LAYER, and SAVE writes the result back over plan.dwg.
TEST(VexaProcess, MorlangCommandFeedsItsArgumentsToCommands) {
    TempFolder dir;
    std::string dwg = dir.write("plan.dwg", kPlan);
    auto r = runVexa({dwg}, "(command \"-LAYER\" \"New\" \"A,B\" \"LOck\" \"A\" \"\" \"SAVE\")\nQUIT\n",
                     dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    auto back = loadDrawing(dwg, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_NE(back->findLayer("B"), nullptr);
    EXPECT_TRUE(back->findLayer("A")->props.locked);
}

TEST(VexaProcess, ABrokenDrawingIsReportedAndTheHostCarriesOn) {
    TempFolder dir;
    std::string dwg = dir.write("bad.dwg", "VEXA DRAWING 1\nlayer 5 \"A\" color=999\n");
    auto r = runVexa({dwg}, "(princ (getvar \"DWGNAME\"))\n", dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find(dwg + ":2: bad colour \"999\""), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Drawing1.dwg"), std::string::npos);
}

// An unknown option stops the host with exit code 2 before it reads any input.
TEST(VexaProcess, RefusesUnknownOptions) {
    TempFolder dir;
    auto r = runVexa({"--frob"}, "", dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown option --frob"), std::string::npos);
}

// The --setvar option fixes VEXAVER at 15.0 and makes it read-only. The --support option lets
// (load "helper") find support/helper.lsp by its name alone.
TEST(VexaProcess, ForcedVariablesAndTheSupportPathServeTheScript) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "support");
    dir.write("support/helper.lsp", "(defun helper () (strcat \"v=\" (getvar \"VEXAVER\")))\n");
    auto r = runVexa(
        {"--setvar", "VEXAVER=15.0", "--support", dir / "support"},
        "(load \"helper\")\n(princ (helper))\n(findfile \"nothere.lsp\")\n(setvar \"VEXAVER\" \"1\")\n",
        dir.path());
    EXPECT_NE(r.out.find("v=15.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; error: variable setting rejected: read-only variable VEXAVER"), std::string::npos)
        << r.out;
}

TEST(VexaProcess, PromptVariablesStartOnAndQuietLevelAtZero) {
    TempFolder dir;
    auto r =
        runVexa({},
                "(princ (list (getvar \"PROMPTECHO\") (getvar \"FILEPROMPT\") (getvar \"CMDPROMPT\") "
                "(getvar \"QUIETLEVEL\")))\n(setvar \"FILEPROMPT\" 0)\n(princ (getvar \"FILEPROMPT\"))\n",
                dir.path());
    EXPECT_NE(r.out.find("(1 1 1 0)"), std::string::npos) << r.out;
    // The input line appears in the output just before its result 0, so this also checks that the
    // input is echoed.
    EXPECT_NE(r.out.find("(princ (getvar \"FILEPROMPT\"))\n0"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vexa
