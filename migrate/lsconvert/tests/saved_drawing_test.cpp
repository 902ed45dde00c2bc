// Tests that the drawings both commands save stay byte for byte what they were, for every Yes/No/Prompt
// answer to the two start-up questions, on drawings that convert without a refusal. The expected drawings
// are files under data/saved/; LSCONVERT_RECORD=1 writes them from the current build instead of comparing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "migrate/lsconvert/tests/lsconvert_fixture.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"

namespace lsconvert::testing {
namespace {

// Layer manager states PLAN and ELEC on four layers (one frozen in the current viewport), host states ARCH
// and PLAN: each command meets a state of the same name at its target.
std::string conflicts() {
    return failureDrawing("13");
}

// What real drawings carry besides clean entries: an erased layer with data, a layer without data, items of
// other codes around and inside the entries, a state on some layers only, names in mixed case, an opening
// without its closing, a current layer other than "0", a layer named like an opening, and data of another
// application.
std::string oddities() {
    const std::string foreign = "1002 \"{\"\n1040 2.5\n1010 1 2 3\n1004 \"0A0B\"\n";
    return drawing(
        "regapp 23 \"OTHER\"\n" +
            layer("10", "0", "color=7 linetype=16 plotstyle=20", {Entry{"Plan", 1, 3}}) +
            layer("11", "Walls", "color=1 linetype=17 lineweight=35 plotstyle=21",
                  {Entry{"Plan", 0, -6, "HIDDEN", 50, 0, "22"}, Entry{"Site", 5, 4, "DASHED", 25, 1, "20"}},
                  foreign + "1000 \"{LOOSE\"\n1070 1\n") +
            "xdata \"OTHER\"\n1001 \"OTHER\"\n1000 \"kept\"\n1071 7\nend\n" +
            layer("12", "Gone", "color=4 flags=erased", {Entry{"Plan", 1, 9}}) +
            layer("54", "{X", "color=2 linetype=18 plotstyle=22 flags=frozen") +
            layer("55", "Bare", "color=9 lineweight=211 flags=off,noplot") +
            layer("56", "Mixed", "color=5 plotstyle=21", {},
                  "1000 \"{site\"\n1070 4\n1070 -8\n" + foreign + "1000 \"CONTINUOUS\"\n1070 1\n1071 18\n" +
                      "1071 1\n1005 \"21\"\n1000 \"SITE}\"\n") +
            "current-layer 56\nlayerstates 40\n" +
            hostState("41", "Site",
                      {"layer \"Walls\" color=11 linetype=\"HIDDEN\" lineweight=50 flags=locked",
                       "layer \"Bare\" color=12 plotstyle=\"Thin\" flags="}) +
            hostState("42", "night view",
                      {"layer \"0\" color=13 flags=off", "layer \"Gone\" color=14 flags="}),
        "54");
}

// Twelve layers with six layer manager states each and four host states, two of them with layer manager
// names.
std::string grid() {
    std::string body;
    for (int l = 0; l < 12; ++l) {
        std::vector<Entry> entries;
        for (int s = 0; s < 6; ++s)
            entries.push_back(Entry{"S" + std::to_string(s), (l + s) % 8,
                                    ((l + s) % 3 ? 1 : -1) * (l * 7 + s + 1), s % 2 ? "DASHED" : "CONTINUOUS",
                                    s % 2 ? 50 : -3, (l + s) % 5 ? 1 : 0, s % 3 ? "21" : "20"});
        char handle[8];
        std::snprintf(handle, sizeof handle, "%X", 0x100 + l);
        body += layer(handle, "L" + std::to_string(l), "color=" + std::to_string(l + 1) + " linetype=16",
                      entries);
    }
    body += "layerstates 40\n";
    const char* hostNames[] = {"S1", "H1", "S4", "H2"};
    for (int s = 0; s < 4; ++s) {
        std::vector<std::string> lines;
        for (int l = 0; l < 12; l += 2)
            lines.push_back("layer \"L" + std::to_string(l) + "\" color=" + std::to_string(100 + s * 12 + l) +
                            " linetype=\"DASHED\" lineweight=9 plotstyle=\"Thin\" flags=" +
                            (s % 2 ? "frozen" : "off,locked"));
        body += hostState(std::to_string(41 + s), hostNames[s], lines);
    }
    return drawing(body);
}

struct Case {
    const char* fixture;
    std::string (*text)();
    const char* command;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.fixture << " " << c.command;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.fixture) + "_" + info.param.command;
}

class LsConvertSavedDrawings : public ::testing::TestWithParam<Case> {};

TEST_P(LsConvertSavedDrawings, AreTheRecordedOnesForEveryAnswer) {
    const Case& c = GetParam();
    const bool record = std::getenv("LSCONVERT_RECORD") != nullptr;
    const std::string text = c.text();
    // Answers to the per-state questions: yes, no, Enter (yes), over again; what is left over reaches the
    // command line, where it changes nothing.
    std::string perState;
    for (int i = 0; i < 16; ++i) perState += "Y\nN\n\n";
    for (const char* first : {"Y", "N", "P"}) {
        for (const char* second : {"Y", "N", "P"}) {
            const std::string answers = std::string(first) + second;
            const std::string expectedPath =
                migrate::testing::sourceFile("migrate/lsconvert/tests/data/saved/") + c.fixture + "-" +
                c.command + "-" + answers + ".dwg";
            TempFolder dir;
            auto o =
                runPlugin(dir, text, std::string(c.command) + "\n" + first + "\n" + second + "\n" + perState);
            ASSERT_TRUE(o.drawing) << answers << o.error << o.run.err;
            EXPECT_FALSE(has(o.run.out, "Conversion stopped")) << answers << o.run.out;
            EXPECT_FALSE(has(o.run.out, "Conversion cancelled")) << answers << o.run.out;
            EXPECT_EQ(o.run.err, "") << answers;
            const std::string saved = migrate::testing::readFile((dir / "out.dwg"));
            if (record) {
                migrate::testing::writeFile(expectedPath, saved);
                continue;
            }
            ASSERT_TRUE(std::filesystem::exists(expectedPath)) << expectedPath;
            EXPECT_EQ(saved, migrate::testing::readFile(expectedPath))
                << c.fixture << " " << c.command << " " << answers;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    , LsConvertSavedDrawings,
    ::testing::Values(Case{"conflicts", conflicts, "CONVERTLMAN"}, Case{"conflicts", conflicts, "CONVERTLS"},
                      Case{"oddities", oddities, "CONVERTLMAN"}, Case{"oddities", oddities, "CONVERTLS"},
                      Case{"grid", grid, "CONVERTLMAN"}, Case{"grid", grid, "CONVERTLS"}),
    caseName);

}  // namespace
}  // namespace lsconvert::testing
