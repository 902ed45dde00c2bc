// The start-up script's two lines and quoting, the temporary script names, and the host's start folder.
#include "migrate/tallyrun/tr_start_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/platform/registry.h"
#include "migrate/tallyrun/tests/tr_run_fixture.h"
#include "migrate/tallyrun/tests/tr_test_support.h"
#include "migrate/tallyrun/tr_start_folder.h"

namespace tallyrun {
namespace {

namespace fs = std::filesystem;

// Each case gives the support file, the script name and the two lines expected: the support file
// is loaded, then the script is run with T. Spaces are kept, and a newline or tab in a name is
// written as an escape inside the Morlang string.
TEST(StartScript, TwoLinesWithEachNameAsAMorlangStringKeptAsItIs) {
    struct Case {
        std::string support, script, first, second;
    };
    const Case cases[] = {
        {"/opt/vexa/Support/tallyrun.lsp", "/p/My Script.scr", "(load \"/opt/vexa/Support/tallyrun.lsp\")",
         "(qzt-script-run \"/p/My Script.scr\" T)"},
        // A double quote or a backslash is part of the name: escaped, never dropped or turned into '/'.
        {"/s/\"q\"/tallyrun.lsp", "/p/say \"hi\".scr", "(load \"/s/\\\"q\\\"/tallyrun.lsp\")",
         "(qzt-script-run \"/p/say \\\"hi\\\".scr\" T)"},
        {"tallyrun.lsp", "/p/a\\b.scr", "(load \"tallyrun.lsp\")", "(qzt-script-run \"/p/a\\\\b.scr\" T)"},
        {"tallyrun.lsp", "/p/end\\", "(load \"tallyrun.lsp\")", "(qzt-script-run \"/p/end\\\\\" T)"},
        {"tallyrun.lsp", "/p/two\nlines\t.scr", "(load \"tallyrun.lsp\")",
         "(qzt-script-run \"/p/two\\nlines\\t.scr\" T)"},
    };
    // Both names follow a failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(trStartScriptLines(c.support, c.script), (std::vector<std::string>{c.first, c.second}))
            << c.support << " " << c.script;
}

// TMPDIR is set with overwrite so the expected folder is known. The name is that folder,
// "Tallyrun", the process id and ".scr", so 4711 gives "/var/tmp/run/Tallyrun4711.scr".
TEST(StartScript, TemporaryScriptNamesCarryTheProcessId) {
    ::setenv("TMPDIR", "/var/tmp/run", 1);
    // TmpScrFilename takes the running process's id, so the expected name is built from
    // platform::currentProcessId and not from a fixed number.
    EXPECT_EQ(TmpScrFilename(),
              "/var/tmp/run/Tallyrun" + std::to_string(platform::currentProcessId()) + ".scr");
    EXPECT_EQ(VexaTmpScrFilename(4711), "/var/tmp/run/Tallyrun4711.scr");
    ::unsetenv("TMPDIR");
}

// The fixture gives each test its own folder `tmp` and registry store, so the values written below
// go no further than this test.
class StartFolder : public testing::IsolatedTest {};

TEST_F(StartFolder, ModeChoosesTheFolderAndMissingOnesFallBackToTheCurrentFolder) {
    // The current folder is the result every fallback case expects.
    const std::string current = fs::current_path().string();
    const std::string drawings = tmp / "dwg";
    const std::string chosen = tmp / "start";
    fs::create_directories(drawings);
    fs::create_directories(chosen);
    struct Case {
        const char* mode;  // nullptr: no value
        std::string dir;
        std::string expected;
    };
    // No mode, mode 1 and the unknown mode 7 give the current folder. Mode 2 gives the drawing's
    // folder. Mode 3 gives the stored folder without its trailing '/', and the current folder when
    // the stored one is empty or not there.
    const Case cases[] = {
        {nullptr, chosen, current},  {"1", chosen, current}, {"2", chosen, drawings},
        {"3", chosen + "/", chosen}, {"3", "", current},     {"3", tmp / "gone", current},
        {"7", chosen, current},
    };
    platform::Registry reg = platform::Registry::user();
    for (const Case& c : cases) {
        // The mode is deleted first, so a case without a mode does not see the value left by the
        // case before it.
        reg.deleteValue(kTallyrunKey, kVexaStartDirMode);
        if (c.mode)
            reg.setValue(kTallyrunKey, kVexaStartDirMode, platform::RegValue::dword(std::atoi(c.mode)));
        reg.setValue(kTallyrunKey, kVexaStartDir, platform::RegValue::str(c.dir));
        // The drawing lies in `drawings`, which is why mode 2 expects that folder.
        EXPECT_EQ(trVexaStartFolder(drawings + "/a.dwg"), c.expected)
            << (c.mode ? c.mode : "none") << " " << c.dir;
    }
}

}  // namespace
}  // namespace tallyrun

namespace tallyrun {
namespace {

class StartScriptRun : public testing::EngineRun {};

TEST_F(StartScriptRun, ScriptWhoseNameHoldsAQuoteAndABackslashRunsAsItIs) {
    const std::string path = project("-LAYER NEW Walls\n\nSAVE\n", {"A.dwg"});
    // The script's name holds '"' and '\'. The same name with '/' for '\' is another file that must not run.
    const std::string odd = folder + "say \"hi\" a\\b.scr";
    // The script written by project() is moved to the odd name, and the plan text is then pointed
    // at that name.
    fs::rename(folder + "Script.scr", odd);
    fs::create_directories(folder + "say \"hi\" a");
    // The decoy creates layer "Wrong", so the drawing would show it if the decoy ran.
    host.write("proj/say \"hi\" a/b.scr", "-LAYER NEW Wrong\n\nSAVE\n");
    std::string text = testing::readFile(path);
    // Only the first place where the old script path appears is replaced.
    text.replace(text.find(folder + "Script.scr"), (folder + "Script.scr").size(), odd);
    host.write("proj/Plan.scp", text);

    run(path);
    EXPECT_EQ(statuses()["A.dwg"], "done");
    const std::string drawing = testing::readFile(folder + "A.dwg");
    // Layer Walls comes from the real script, and no layer Wrong means the decoy did not run.
    EXPECT_NE(drawing.find("\"Walls\""), std::string::npos) << drawing;
    EXPECT_EQ(drawing.find("\"Wrong\""), std::string::npos) << drawing;
    // Exactly one start script reached the host, and its run line carries the name as quoted by
    // hostapi::morlangString.
    ASSERT_EQ(view.startScripts.size(), 1u);
    EXPECT_NE(view.startScripts[0].find("(qzt-script-run " + hostapi::morlangString(odd) + " T)"),
              std::string::npos);
}

}  // namespace
}  // namespace tallyrun
