// A private Xvfb for window tests, driven with xdotool and photographed with ImageMagick's import.
#include "migrate/testing/xvfb_display.h"

#include <signal.h>

#include <sstream>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"
#include "migrate/testing/wait_until.h"

namespace migrate::testing {

namespace {

/// `text` as an extended regular expression that matches exactly it.
std::string exactPattern(const std::string& text) {
    std::string pattern = "^";
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

}  // namespace

XvfbDisplay::XvfbDisplay(int width, int height) : folder_(std::make_unique<TempFolder>("korvel-xvfb")) {
    // Xvfb picks a free display itself and writes its number to the given descriptor once it accepts
    // clients, so there is no race for a number and no guessing when it is ready.
    platform::ProcessStart how;
    how.stdoutFile = *folder_ / "display";
    how.stderrFile = *folder_ / "log";
    server_ = std::make_unique<RunningProgram>(
        "Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                                 "tcp", "-noreset"},
        how);
    if (!server_->started()) {
        error_ = "Xvfb cannot be started (./dev test installs the package xvfb): " + server_->error();
        return;
    }
    std::string number;
    const bool up = waitUntil(
        [&] {
            const std::string text = readFile(how.stdoutFile);
            if (text.find('\n') != std::string::npos) number = text.substr(0, text.find('\n'));
            return !number.empty() || server_->wait(0).has_value();
        },
        10000);
    if (!up || number.empty()) {
        error_ = "Xvfb did not come up: " + readFile(how.stderrFile);
        server_->kill();
        return;
    }
    name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    if (!server_ || !server_->started()) return;
    // Asked politely first, so that it removes its lock file and socket.
    ::kill(server_->pid(), SIGTERM);
    if (!server_->wait(5000)) server_->kill();
}

std::vector<std::string> XvfbDisplay::environment() const {
    return {"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb", "XAUTHORITY"};
}

std::unique_ptr<RunningProgram> XvfbDisplay::start(const std::string& program,
                                                   const std::vector<std::string>& args,
                                                   platform::ProcessStart how) const {
    std::vector<std::string> env = environment();
    env.insert(env.end(), how.environment.begin(), how.environment.end());
    how.environment = env;
    return std::make_unique<RunningProgram>(program, args, how);
}

bool XvfbDisplay::runTool(const std::string& tool, const std::vector<std::string>& args, std::string* out) {
    RunOptions options;
    options.environment = environment();
    options.limitMs = 15000;
    const ProgramRun run = runProgram(tool, args, options);
    if (run.exitCode != 0) {
        error_ = tool + " failed" + (run.timedOut ? " (timed out)" : "") + ": " + run.err;
        return false;
    }
    if (out) *out = run.out;
    return true;
}

XWindow XvfbDisplay::findWindow(const std::string& title, int limitMs) {
    XWindow found = 0;
    waitUntil(
        [&] {
            std::string ids;
            // xdotool exits 1 while nothing matches.
            if (!runTool("xdotool", {"search", "--onlyvisible", "--name", exactPattern(title)}, &ids))
                return false;
            std::istringstream(ids) >> found;
            return found != 0;
        },
        limitMs);
    if (found == 0) error_ = "no visible window titled \"" + title + "\" on " + name_;
    return found;
}

bool XvfbDisplay::pressKeys(XWindow window, const std::vector<std::string>& keys) {
    // Real key events (through the X test extension) go to the focused window; events sent to a window
    // directly are ignored by many toolkits.
    std::vector<std::string> args{"windowfocus", "--sync", std::to_string(window), "key", "--delay", "20"};
    args.insert(args.end(), keys.begin(), keys.end());
    return runTool("xdotool", args);
}

bool XvfbDisplay::typeText(XWindow window, const std::string& text) {
    return runTool("xdotool",
                   {"windowfocus", "--sync", std::to_string(window), "type", "--delay", "20", "--", text});
}

bool XvfbDisplay::click(XWindow window, int x, int y, int button) {
    return runTool("xdotool", {"mousemove", "--sync", "--window", std::to_string(window), std::to_string(x),
                               std::to_string(y), "click", std::to_string(button)});
}

bool XvfbDisplay::screenshot(XWindow window, const std::string& pngPath) {
    return runTool("import", {"-window", std::to_string(window), "png:" + pngPath});
}

}  // namespace migrate::testing
