// Tests of the stand-in host loading and unloading plug-ins: the libraries it refuses and why, the messages a
// plug-in gets, its commands and Morlang functions while loaded, locking, and what a plug-in leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "migrate/testing/built_files.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/temp_folder.h"

namespace vexa {
namespace {

using migrate::testing::runVexa;
using migrate::testing::TempFolder;

// True when part occurs anywhere in text; the tests look for pieces of the output rather than the
// whole of it.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(PluginLoading, RefusesWhatIsNotAPluginAndSaysWhy) {
    TempFolder dir;
    const std::string notThere = dir / "none.vxp";
    const std::string text = dir.write("text.vxp", "not a library");
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {notThere, "cannot load " + notThere + ": "},
        {text, "cannot load " + text + ": "},
        {migrate::testing::builtProgram("libcom_test_module.so"),
         migrate::testing::builtProgram("libcom_test_module.so") +
             " is not a plug-in (it lacks vxrxEntryPoint or vxrxGetApiVersion)"},
    };
    // Each refusal must still let the session end with exit code 0 and leave no plug-in commands.
    // For the first two cases only the start of the message, up to the colon, is checked.
    for (const Case& c : cases) {
        // The script is fed in as command-line input: load the path, then list the commands and
        // modules.
        auto o = runVexa({}, "VXLOAD\n" + c.path + "\nVXCOMMANDS\nVXMODULES\n", dir.path());
        EXPECT_EQ(o.exitCode, 0) << c.path << o.err;
        EXPECT_TRUE(has(o.out, c.message)) << c.path << o.out;
        EXPECT_TRUE(has(o.out, "No plug-in commands.")) << c.path << o.out;
    }
}

TEST(PluginLoading, APluginGetsItsMessagesAndServesWhileLoaded) {
    TempFolder dir;
    const std::string plugin = migrate::testing::builtProgram("test_plugin.vxp");
    // The script loads the plug-in, uses its command and its function, loads it again, unloads it,
    // tries both once more, then unloads a second time.
    auto o =
        runVexa({},
                "VXLOAD\n" + plugin + "\nTESTPING\n(test-ping)\nVXLOAD\n" + plugin +
                    "\nVXUNLOAD\ntest_plugin.vxp\n" + "TESTPING\n(test-ping)\nVXUNLOAD\ntest_plugin.vxp\n",
                dir.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // Initialised, told of the open drawing; then the drawing goes and it is unloaded.
    EXPECT_TRUE(has(o.out, "test plug-in: message 1\ntest plug-in: message 3\n")) << o.out;
    EXPECT_TRUE(has(o.out, "pong\n")) << o.out;
    // The function call is echoed and answers T.
    EXPECT_TRUE(has(o.out, "(test-ping)\nT\n")) << o.out;
    EXPECT_TRUE(has(o.out, "test_plugin.vxp is already loaded")) << o.out;
    EXPECT_TRUE(has(o.out, "test plug-in: message 4\ntest plug-in: message 2\n")) << o.out;
    // After unloading, the command is unknown and the second unload is refused.
    EXPECT_TRUE(has(o.out, "Unknown command \"TESTPING\"")) << o.out;
    EXPECT_TRUE(has(o.out, "test_plugin.vxp is not loaded")) << o.out;
    EXPECT_EQ(o.err, "") << "nothing was left behind";
}

TEST(PluginLoading, RefusedLockedAndCarelessPluginsAreHandled) {
    const std::string plugin = migrate::testing::builtProgram("test_plugin.vxp");
    struct Case {
        const char* mode;
        std::vector<std::string> out;  // parts of the command line's text
        const char* err;               // part of the alerts; empty: none
    } cases[] = {
        {"refuse", {"test_plugin.vxp refused to start", "No plug-in commands."}, ""},
        {"locked", {"test_plugin.vxp is locked and cannot be unloaded", "TEST_GROUP TESTPING"}, ""},
        {"leave",
         {"test plug-in: message 2"},
         "test_plugin.vxp left its command TESTPING (group TEST_GROUP)"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // Each case gets a fresh folder and passes TEST_PLUGIN_MODE as an environment entry. In
        // locked mode the unload is refused, so VXCOMMANDS still lists TESTPING.
        auto o = runVexa({}, "VXLOAD\n" + plugin + "\nVXUNLOAD\ntest_plugin.vxp\nVXCOMMANDS\n", dir.path(),
                         {std::string("TEST_PLUGIN_MODE=") + c.mode});
        EXPECT_EQ(o.exitCode, 0) << c.mode << o.err;
        for (const std::string& part : c.out)
            EXPECT_TRUE(has(o.out, part)) << c.mode << " " << part << "\n" << o.out;
        // Only leave mode expects alerts. It must report both the command and the Morlang function
        // it left behind.
        if (*c.err) {
            EXPECT_TRUE(has(o.err, c.err)) << c.mode << o.err;
            EXPECT_TRUE(has(o.err, "left its Morlang function TEST-PING")) << c.mode << o.err;
        }
    }
}

}  // namespace
}  // namespace vexa
