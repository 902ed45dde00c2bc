// The host's support script "tallyrun.lsp" in a real stand-in host: what it posts through the event channel
// for a script that cannot be read, and the host's log posted before the user's script runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/testing/files.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/wait_until.h"

namespace tallyrun {
namespace {

using migrate::testing::HostMessage;
using migrate::testing::readFile;
using migrate::testing::StandinHost;
using migrate::testing::waitUntil;

bool posted(const std::vector<HostMessage>& messages, const std::string& type) {
    for (const auto& m : messages)
        if (m.first == type) return true;
    return false;
}

TEST(TallyrunLsp, ScriptThatCannotBeReadIsAnErrorWithTheReasonAndNeverDone) {
    StandinHost host;
    const std::string script = host.folder() + "no such script.scr";
    const ProcessId pid = host.startWithScript(script);
    ASSERT_TRUE(host.waitForMessage(pid, "*error*"));
    // Whatever else comes within a second, "done" does not.
    waitUntil([&] { return posted(host.messages(pid), "done"); }, 1000);
    const auto& messages = host.messages(pid);
    EXPECT_FALSE(posted(messages, "done"));
    EXPECT_EQ(messages.front(), (HostMessage{"open", host.drawing()}));
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        HostMessage{"*error*", "Cannot read script file: " + script}),
              messages.end());
}

TEST(TallyrunLsp, HostLogIsPostedBeforeTheScriptRunsSoACrashStillHasIt) {
    StandinHost host;
    host.logOn();
    const ProcessId pid = host.start("TESTCRASH\n");
    ASSERT_TRUE(waitUntil([&] { return !vexaProcessAlive(pid); }));
    const auto& messages = host.messages(pid);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].first, "open");
    EXPECT_EQ(messages[1].first, "log");
    EXPECT_NE(readFile(messages[1].second).find("TESTCRASH"), std::string::npos)
        << "the log file holds what the host did up to its crash";
    EXPECT_FALSE(posted(messages, "done"));
}

TEST(TallyrunLsp, ScriptThatRunsPostsOpenLogAndDoneInThatOrder) {
    StandinHost host;
    host.logOn();
    const ProcessId pid = host.start("-LAYER NEW Walls\n\n");
    ASSERT_TRUE(host.waitForMessage(pid, "done"));
    const auto& messages = host.messages(pid);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].first, "open");
    EXPECT_EQ(messages[1].first, "log");
    EXPECT_EQ(messages[2].first, "done");
}

}  // namespace
}  // namespace tallyrun
