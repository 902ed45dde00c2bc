// Desktop programs started as child processes; their windows raised through xdotool.
#include "migrate/tallyrun/forms/tr_program_launcher.h"

#include <signal.h>

#include "migrate/platform/process.h"

namespace tallyrun {

namespace {

class DesktopLauncher final : public trProgramLauncher {
  public:
    platform::ProcessId start(const std::vector<std::string>& command, std::string& error) override {
        // An empty command starts nothing and returns 0, leaving `error` untouched.
        if (command.empty()) return 0;
        return platform::createProcess(command.front(), {command.begin() + 1, command.end()}, "", &error);
    }
    bool alive(platform::ProcessId pid) override { return platform::processAlive(pid); }
    void raise(platform::ProcessId pid) override {
        const std::string xdotool = platform::findProgram("xdotool");
        if (xdotool.empty()) return;
        std::string error;
        // xdotool is asked to activate the visible windows of that process id. Its error text is
        // dropped, and the wait for it is bounded by the 2000 passed to waitForExit.
        const platform::ProcessId helper = platform::createProcess(
            xdotool, {"search", "--onlyvisible", "--pid", std::to_string(pid), "windowactivate"}, "", &error);
        if (helper) platform::waitForExit(helper, 2000);
    }
    void close(platform::ProcessId pid) override {
        // The pid > 0 guard matters because kill with 0 or a negative id signals a whole process
        // group. SIGTERM lets the program end itself.
        if (pid > 0 && platform::processAlive(pid)) ::kill(pid, SIGTERM);
    }
};

}  // namespace

trProgramLauncher& trDesktopLauncher() {
    static DesktopLauncher launcher;
    return launcher;
}

}  // namespace tallyrun
