// The private X server: a real window found by its title, driven by real keys and clicks, photographed, and
// nothing left running afterwards.
#include "migrate/testing/xvfb_display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {
namespace {

/// Width and height of a PNG file from its header; {0, 0} when it is no PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    // 24 bytes cover the 8-byte PNG signature, the IHDR chunk's length and type, and the width and
    // height at offsets 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    const auto be32 = [&](std::size_t at) {
        int v = 0;
        // Big-endian: the bytes 00 00 00 DC give 220.
        for (std::size_t i = at; i < at + 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
        return v;
    };
    return {be32(16), be32(20)};
}

TEST(XvfbDisplay, DrivesARealWindowAndLeavesNothingRunning) {
    TempFolder tmp;
    platform::ProcessId server = 0, program = 0;
    std::string socket;
    {
        XvfbDisplay display(800, 600);
        ASSERT_TRUE(display.ok()) << display.error();
        server = display.serverPid();
        // A display named ":1" has its socket at /tmp/.X11-unix/X1; substr(1) drops the colon.
        socket = "/tmp/.X11-unix/X" + display.name().substr(1);
        EXPECT_TRUE(std::filesystem::exists(socket));

        auto probe = display.start(builtProgram("xvfb_probe_window"), {});
        ASSERT_TRUE(probe->started()) << probe->error();
        program = probe->pid();
        // findWindow polls until the title appears, so the probe does not have to be showing yet.
        const XWindow window = display.findWindow("Probe");
        ASSERT_NE(window, 0u) << display.error();

        // The probe sets its title to "Probe: " plus the field's text, which lets the test see
        // that the keys arrived.
        ASSERT_TRUE(display.typeText(window, "ab c")) << display.error();
        EXPECT_NE(display.findWindow("Probe: ab c"), 0u) << display.error();
        // BackSpace removes the "c" and shift+z types "Z", giving "ab Z".
        ASSERT_TRUE(display.pressKeys(window, {"BackSpace", "shift+z"})) << display.error();
        EXPECT_NE(display.findWindow("Probe: ab Z"), 0u) << display.error();
        // The point (110, 65) lies inside the probe's button, which spans 10 to 210 across and 50
        // to 80 down.
        ASSERT_TRUE(display.click(window, 110, 65)) << display.error();
        EXPECT_NE(display.findWindow("Probe: pressed"), 0u) << display.error();

        ASSERT_TRUE(display.screenshot(window, tmp / "probe.png")) << display.error();
        // The probe's window is fixed at 220 by 90, so the picture must have that size.
        EXPECT_EQ(pngSize(readFile(tmp / "probe.png")), std::make_pair(220, 90));

        // The 200 ms limit keeps this failing search short; error() then names the title.
        EXPECT_EQ(display.findWindow("No such window", 200), 0u);
        EXPECT_NE(display.error().find("No such window"), std::string::npos);
    }
    // Leaving the scope ends the probe and the server; the server is sent SIGTERM first, so it
    // removes its socket.
    EXPECT_NE(::kill(server, 0), 0);
    EXPECT_NE(::kill(program, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST(XvfbDisplay, SaysPlainlyWhenXvfbIsMissing) {
    TempFolder emptyPath;
    // PATH points to an empty folder so that "Xvfb" cannot be found, and it is restored right
    // after construction so that later tests are unaffected.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", emptyPath.path().c_str(), 1);
    XvfbDisplay display;
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(display.ok());
    EXPECT_NE(display.error().find("the package xvfb"), std::string::npos) << display.error();
}

}  // namespace
}  // namespace migrate::testing
