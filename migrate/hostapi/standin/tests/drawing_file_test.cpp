// Tests of the stand-in host's drawing file: exact round trips, defaults, and refusals of bad files.
#include "migrate/hostapi/standin/drawing_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/testing/temp_folder.h"

namespace vexa {
namespace {

// Every kind of record, in the order the writer uses, so that writing it back gives the same bytes.
const char* kFullDrawing =
    "VEXA DRAWING 1\n"
    "handseed 60\n"
    "sysvar LUNITS int 2\n"
    "sysvar USERR1 real 1.5\n"
    "sysvar USERS1 str \"tab\\there \\\"q\\\" \\x01\"\n"
    "linetype 14 \"BYBLOCK\" \"\"\n"
    "linetype 15 \"BYLAYER\" \"\"\n"
    "linetype 16 \"CONTINUOUS\" \"Solid line\"\n"
    "linetype 17 \"DASHED\" \"Dashed __ __\"\n"
    "regapp 12 \"ZEP\"\n"
    "plotstyle 20 \"Normal\"\n"
    "plotstyle 21 \"Thick\"\n"
    "layer 10 \"0\" color=7 linetype=16 lineweight=-3 plotstyle=20 flags=\n"
    "layer 11 \"Walls \xC3\xA9\" color=1 linetype=17 lineweight=35 plotstyle=21 "
    "flags=off,frozen,vpdflt,locked,noplot\n"
    "xdata \"ZEP\"\n"
    "1001 \"ZEP\"\n"
    "1000 \"{S1\"\n"
    "1070 -1\n"
    "1071 35\n"
    "1005 \"21\"\n"
    "1040 2.5\n"
    "1010 1 2 3\n"
    "end\n"
    "layer 18 \"X|Y\" color=3 linetype=16 lineweight=-3 plotstyle=20 flags=dependent,resolved\n"
    "layer 19 \"Gone\" color=3 linetype=16 lineweight=-3 plotstyle=20 flags=erased\n"
    "viewport 30 number=2 frozen=10,11\n"
    "viewport 31 number=-1 frozen=\n"
    "current-layer 11\n"
    "current-viewport 30\n"
    "layerstates 40\n"
    "layerstate 41 \"Plan\" mask=511\n"
    "layer \"0\" color=7 linetype=\"CONTINUOUS\" lineweight=-3 plotstyle=\"Normal\" flags=\n"
    "layer \"Walls \xC3\xA9\" color=1 linetype=\"DASHED\" lineweight=35 plotstyle=\"Thick\" "
    "flags=off,locked\n"
    "end\n";

// Parsing then formatting must give back kFullDrawing exactly, so the writer keeps the record
// order, handle spelling, flag order and string escapes; the checks after it confirm the parsed
// values behind those bytes.
TEST(DrawingFile, WritesBackWhatItReadByteForByte) {
    std::string error;
    auto d = parseDrawing(kFullDrawing, "full.vxd", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(formatDrawing(*d), kFullDrawing);

    // The query differs from the stored name "Walls é" only in the case of ASCII letters, and the
    // two UTF-8 bytes of é are given unchanged, yet the layer is still found.
    const Layer* walls = d->findLayer("WALLS \xC3\xA9");
    ASSERT_NE(walls, nullptr);
    // Each word of flags=off,frozen,vpdflt,locked,noplot sets its own property; noplot is the one
    // word that clears a property, plottable, instead of setting one.
    EXPECT_TRUE(walls->props.off && walls->props.frozen && walls->props.vpdflt && walls->props.locked);
    EXPECT_FALSE(walls->props.plottable);
    EXPECT_EQ(walls->props.lineWeight, 35);
    // Application names match regardless of case: the lower-case "zep" finds the data stored under
    // "ZEP".
    ASSERT_NE(walls->findXData("zep"), nullptr);
    // Item 2 is the third of the block: 1001 "ZEP" is item 0 and 1000 "{S1" is item 1, so 1070 -1
    // comes next with its negative value kept.
    EXPECT_EQ(walls->findXData("ZEP")->at(2), XItem::num(1070, -1));
    // The erased layer still round-trips in the text above, so it stays in the drawing; only
    // lookup by name passes over it.
    EXPECT_EQ(d->findLayer("Gone"), nullptr) << "erased layers are not found by name";
    // Handles are read as hexadecimal: "current-layer 11" gives 0x11, which is seventeen, not
    // eleven.
    EXPECT_EQ(d->currentLayer(), 0x11u);
    // newHandle hands out the handseed value, here 0x60, which lies above every handle the file
    // uses (the highest is 0x41).
    EXPECT_EQ(d->newHandle(), 0x60u);
    // The escapes \t, \" and \x01 in the file come back as a tab, a quote and the byte 1 in the
    // stored string.
    EXPECT_EQ(std::get<std::string>(d->sysVars().at("USERS1")), "tab\there \"q\" \x01");
}

// A file holding one layer and nothing else gets the records every drawing needs: layer "0", the
// CONTINUOUS linetype, the Normal plot style and a current layer.
TEST(DrawingFile, AddsWhatEveryDrawingHas) {
    std::string error;
    auto d = parseDrawing("VEXA DRAWING 1\nlayer 5 \"A\" color=2\n", "min.vxd", &error);
    ASSERT_TRUE(d) << error;
    ASSERT_NE(d->findLayer("0"), nullptr);
    // Linetype names also match regardless of case, so "Continuous" finds the CONTINUOUS entry.
    ASSERT_NE(d->findLinetype("Continuous"), nullptr);
    ASSERT_NE(d->findPlotStyle("Normal"), nullptr);
    const Layer* a = d->findLayer("a");
    // Layer A gave only a colour, so its linetype and plot style default to the added CONTINUOUS
    // and Normal entries.
    EXPECT_EQ(a->props.linetype, d->findLinetype("CONTINUOUS")->handle);
    EXPECT_EQ(a->props.plotStyle, d->findPlotStyle("Normal")->handle);
    // With no current-layer record, layer "0" becomes current.
    EXPECT_EQ(d->layerByHandle(d->currentLayer())->name, "0");
    // Layer A took handle 5, so added objects start above it and no handle is used twice.
    EXPECT_GT(d->findLayer("0")->handle, 5u) << "new objects get handles after the file's own";
}

TEST(DrawingFile, LinesOfBlanksAndCarriageReturnsAreSkipped) {
    std::string error;
    // This text holds CRLF endings, lone carriage returns and lines of only blanks and tabs. Each
    // such line is skipped, and the "\r" after the layer record does not spoil its last field.
    auto d =
        parseDrawing("VEXA DRAWING 1\r\n\r\r\r\n \t\r \nlayer 5 \"A\" color=2\r\n\r\r", "cr.vxd", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_NE(d->findLayer("A"), nullptr);
}

TEST(DrawingFile, RefusesBadFilesWithPlaceAndReason) {
    struct Case {
        const char* body;  // after the signature line
        const char* error;
    } cases[] = {
        {"layer 5 \"A\" color=0\n", "bad.vxd:2: bad colour \"0\""},
        {"layer 5 \"A\" linetype=99\n", "bad.vxd:2: linetype 99 is not defined above"},
        {"layer 5 \"A\"\nlayer 5 \"B\"\n", "bad.vxd:3: handle 5 is used twice"},
        {"layer 5 \"A\"\nlayer 6 \"a\"\n", "bad.vxd:3: layer \"a\" is defined twice"},
        {"layer 5 \"A\" flags=shiny\n", "bad.vxd:2: unknown layer flag \"shiny\""},
        {"layer 5 \"A\nx\"\n", "bad.vxd:2: string without its closing quote"},
        {"layer 5 \"A\"\nxdata \"ZEP\"\n", "bad.vxd:3: application \"ZEP\" is not registered"},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1000 \"x\"\nend\n",
         "bad.vxd:6: extended data of \"ZEP\" must start with 1001 \"ZEP\""},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n1070 40000\n",
         "bad.vxd:6: group code 1070 takes a 16-bit integer"},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n999 1\n",
         "bad.vxd:6: group code 999 is not an extended data code"},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n",
         "bad.vxd:5: block without its \"end\""},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n1004 \"0G\"\n",
         "bad.vxd:6: group code 1004 takes at most 127 bytes in hexadecimal digits, not \"0G\""},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n1004 \"ABC\"\n",
         "bad.vxd:6: group code 1004 takes at most 127 bytes in hexadecimal digits, not \"ABC\""},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n1004 \" 0A\"\n",
         "bad.vxd:6: group code 1004 takes at most 127 bytes in hexadecimal digits, not \" 0A\""},
        {"regapp 4 \"ZEP\"\nregapp 6 \"B\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n1001 \"B\"\n",
         "bad.vxd:7: a second 1001 item inside the extended data of \"ZEP\""},
        {"regapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n1000 \"a\\x00b\"\n",
         "bad.vxd:6: a string of group code 1000 cannot hold a zero byte"},
        {"linetype 7 \"L\" \"\" flags=odd\n", "bad.vxd:2: unknown linetype flag \"odd\""},
        {"xdata \"ZEP\"\n", "bad.vxd:2: extended data without a layer before it"},
        {"current-layer 77\n", "bad.vxd:2: current layer 77 is not a layer"},
        {"viewport 8 frozen=99\n", "bad.vxd:2: frozen layer 99 is not a layer defined above"},
        {"layerstate 9 \"S\"\n", "bad.vxd:2: layer state before the \"layerstates\" record"},
        {"layerstates 9\nlayerstate 10 \"S\" mask=1024\n", "bad.vxd:3: bad layer state field \"mask=1024\""},
        {"handseed zz\n", "bad.vxd:2: bad handle \"zz\""},
        {"sysvar \"\" str \"16.0\"\n", "bad.vxd:2: bad system variable name \"\""},
        {"sysvar \"TWO WORDS\" int 1\n", "bad.vxd:2: bad system variable name \"TWO WORDS\""},
        {"circle 5\n", "bad.vxd:2: unknown record \"circle\""},
    };
    // EXPECT rather than ASSERT lets a failing body not hide the others, and each failure prints
    // its body.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseDrawing(std::string("VEXA DRAWING 1\n") + c.body, "bad.vxd", &error)) << c.body;
        EXPECT_EQ(error, c.error) << c.body;
    }
    std::string error;
    EXPECT_FALSE(parseDrawing("SOMETHING ELSE\n", "x.dwg", &error));
    EXPECT_EQ(error, "x.dwg:1: not a drawing (the first line must be \"VEXA DRAWING 1\")");
}

TEST(DrawingFile, RefusesExtendedDataBeyondTheObjectLimit) {
    std::string body = "VEXA DRAWING 1\nregapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n";
    // Each item is 90 bytes, below the 255-byte limit of one string, so only the total the layer
    // carries can cause the refusal.
    for (int i = 0; i < 200; ++i) body += "1000 \"" + std::string(90, 'x') + "\"\n";
    body += "end\n";
    std::string error;
    EXPECT_FALSE(parseDrawing(body, "big.vxd", &error));
    EXPECT_EQ(error, "big.vxd:206: layer \"A\" carries too much extended data");
}

TEST(DrawingFile, RefusesItemsBeyondWhatOneItemHolds) {
    const std::string head = "VEXA DRAWING 1\nregapp 4 \"ZEP\"\nlayer 5 \"A\"\nxdata \"ZEP\"\n1001 \"ZEP\"\n";
    struct Case {
        std::string item;
        std::string error;  // empty: read
    } cases[] = {
        {"1000 \"" + std::string(255, 's') + "\"", ""},
        {"1000 \"" + std::string(256, 's') + "\"",
         "long.vxd:6: a string of group code 1000 holds at most 255 bytes"},
        {"1005 \"" + std::string(256, '1') + "\"",
         "long.vxd:6: a string of group code 1005 holds at most 255 bytes"},
        {"1004 \"" + std::string(254, 'a') + "\"", ""},
        {"1004 \"" + std::string(256, 'a') + "\"",
         "long.vxd:6: group code 1004 takes at most 127 bytes in hexadecimal digits, not \"" +
             std::string(256, 'a') + "\""},
    };
    // 255 bytes is the longest string item accepted and 256 the first refused. For group 1004 each
    // byte takes two hexadecimal digits, so 254 digits (127 bytes) pass and 256 digits (128 bytes)
    // fail, and the message quotes the whole text back.
    for (const Case& c : cases) {
        std::string error;
        auto d = parseDrawing(head + c.item + "\nend\n", "long.vxd", &error);
        // A case that reads must leave error empty, and a result must exist exactly when no error
        // was expected; the failure note shows only the first 12 characters of the item.
        EXPECT_EQ(error, c.error) << c.item.substr(0, 12);
        EXPECT_EQ(d.has_value(), c.error.empty());
    }
    // Hexadecimal bytes are kept in upper case, as the host hands them out and takes them back.
    std::string error;
    // The mixed-case digits "0a0B" are stored as "0A0B".
    auto d = parseDrawing(head + "1004 \"0a0B\"\nend\n", "hex.vxd", &error);
    ASSERT_TRUE(d) << error;
    // Item 1 is the 1004 item, because item 0 is the 1001 "ZEP" opener.
    EXPECT_EQ(d->findLayer("A")->findXData("ZEP")->at(1).text, "0A0B");
}

// Linetype flags round-trip like layer flags: dependent alone leaves resolved false, and
// dependent,resolved sets it.
TEST(DrawingFile, LinetypesKeepTheirDependentAndResolvedFlags) {
    const char* text =
        "VEXA DRAWING 1\nhandseed 30\nlinetype 14 \"BYBLOCK\" \"\"\nlinetype 15 \"BYLAYER\" \"\"\n"
        "linetype 16 \"CONTINUOUS\" \"\"\nlinetype 17 \"X|DASH\" \"\" flags=dependent,resolved\n"
        "linetype 18 \"Y|DOT\" \"\" flags=dependent\nplotstyle 20 \"Normal\"\n"
        "layer 10 \"0\" color=7 linetype=16 lineweight=-3 plotstyle=20 flags=\ncurrent-layer 10\n";
    std::string error;
    auto d = parseDrawing(text, "lt.vxd", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_TRUE(d->findLinetype("X|DASH")->resolved);
    EXPECT_FALSE(d->findLinetype("Y|DOT")->resolved);
    // This text already holds every default record, a handseed and a current layer, and nothing
    // else, so the formatter adds nothing and gives it back exactly.
    EXPECT_EQ(formatDrawing(*d), text);
}

TEST(DrawingFile, SavingReplacesTheFileWholeAndReportsAnUnwritableFolder) {
    migrate::testing::TempFolder dir;
    Drawing d = Drawing::makeDefault();
    std::string error;
    // A default drawing that is saved and loaded back formats the same, and a successful save
    // leaves no a.dwg.vx$ file beside the drawing.
    ASSERT_TRUE(saveDrawing(d, dir / "a.dwg", &error)) << error;
    auto back = loadDrawing(dir / "a.dwg", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(formatDrawing(*back), formatDrawing(d));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.dwg.vx$"));

    // Saving into a folder that does not exist fails with the target path followed by the reason;
    // loading a missing file is refused in the same form with its own reason.
    EXPECT_FALSE(saveDrawing(d, dir / "missing/a.dwg", &error));
    EXPECT_EQ(error, dir / "missing/a.dwg" + ": cannot write the drawing");
    EXPECT_FALSE(loadDrawing(dir / "none.dwg", &error));
    EXPECT_EQ(error, dir / "none.dwg" + ": cannot open the drawing");
}

}  // namespace
}  // namespace vexa
