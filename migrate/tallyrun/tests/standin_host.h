// Test and benchmark equipment: an installed stand-in host in a private folder, with its own registry
// store and desktop, the event channel registered, a drawing, and the hosts it started killed at the end.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/clock.h"
#include "migrate/platform/registry.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_host_windows.h"

extern char** environ;

namespace tallyrun::testing {

/// A host message as the channel delivers it.
using HostMessage = std::pair<std::string, std::string>;

class StandinHost {
  public:
    StandinHost() {
        ::setenv("MIGRATE_REGISTRY", (folder() + "registry").c_str(), 1);
        ::setenv("MIGRATE_DESKTOP", (folder() + "desktop").c_str(), 1);
        ::setenv("VEXA_TRACE", trace().c_str(), 1);
        const std::string bin = binDir();
        if (run(bin + "vexa", {"--install", folder() + "vexa"}) != 0)
            throw std::runtime_error("vexa --install failed in " + folder());
        if (run(bin + "migrate-regsvr", {bin + "libtrCatch2.so"}) != 0)
            throw std::runtime_error("migrate-regsvr failed for " + bin + "libtrCatch2.so");
        drawing_ = write("Plan.dwg", "VEXA DRAWING 1\n");
    }
    ~StandinHost() {
        for (ProcessId pid : started_) {
            if (vexaProcessAlive(pid)) vexaTerminate(pid);
            trcatch::removeHostChannel(pid);
        }
    }
    StandinHost(const StandinHost&) = delete;
    StandinHost& operator=(const StandinHost&) = delete;

    static std::string binDir() {
        const char* dir = std::getenv("KORVEL_BIN_DIR");
        return std::string(dir ? dir : ".") + "/";
    }
    const std::string& folder() const { return folder_.path; }
    std::string executable() const { return folder() + "vexa/vexa.exe"; }
    const std::string& drawing() const { return drawing_; }
    std::string trace() const { return folder() + "trace"; }
    std::string traceText() const { return read(trace()); }

    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(folder() + name, std::ios::binary) << text;
        return folder() + name;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// Switches the host's own log on in its profile (read by hosts started afterwards).
    void logOn() const {
        platform::Registry::user().setValue(
            std::string(hostapi::kUserRootKey) + "\\R16.0\\VEXA-1601\\Profiles\\Default\\General",
            hostapi::kLogFileOpen, platform::RegValue::dword(1));
    }

    /// Starts the host the way the runner does: the drawing, "/nologo", "/b" and a start-up script that
    /// loads "tallyrun.lsp" and runs `userScript` (its text) through `qzt-script-run`.
    ProcessId start(const std::string& userScript, const std::string& drawing = {}) {
        const std::string user = write("user" + std::to_string(started_.size()) + ".scr", userScript);
        return startWithScript(user, drawing);
    }
    ProcessId startWithScript(const std::string& userScriptPath, const std::string& drawing = {}) {
        const std::string startup =
            write("start" + std::to_string(started_.size()) + ".scr",
                  "(load " + hostapi::quoted(folder() + "vexa/Support/tallyrun.lsp") + ")\n(qzt-script-run " +
                      hostapi::quoted(userScriptPath) + " T)\n");
        std::string error;
        const ProcessId pid = vexaCreateProcess(
            executable(), hostapi::commandArguments(drawing.empty() ? drawing_ : drawing, startup), folder(),
            &error);
        if (pid == 0) throw std::runtime_error(error);
        started_.push_back(pid);
        return pid;
    }

    /// Messages of host `pid` read so far, in order.
    const std::vector<HostMessage>& messages(ProcessId pid) {
        std::vector<std::string> types, texts;
        if (reader_.MessageGet(pid, types, texts) >= 0)
            for (std::size_t i = 0; i < types.size(); ++i) messages_[pid].emplace_back(types[i], texts[i]);
        return messages_[pid];
    }
    /// Reads messages until one of `type` arrived or `limitMs` passed. True when it arrived.
    bool waitForMessage(ProcessId pid, const std::string& type, int limitMs = 10000) {
        return waitUntil(
            [&] {
                for (const auto& m : messages(pid))
                    if (m.first == type) return true;
                return false;
            },
            limitMs);
    }
    /// Polls `condition` every 10 ms until it holds or `limitMs` passed.
    template <class F>
    static bool waitUntil(F condition, int limitMs = 10000) {
        const std::int64_t end = platform::clock().nowMs() + limitMs;
        while (!condition()) {
            if (platform::clock().nowMs() > end) return false;
            platform::clock().sleepMs(10);
        }
        return true;
    }
    /// Waits until the host shows a dialog; its handle, 0 when none came.
    static Hwnd waitForDialog(ProcessId pid, int limitMs = 10000) {
        Hwnd dialog = 0;
        waitUntil([&] { return (dialog = vexaDialog(pid)) != 0; }, limitMs);
        return dialog;
    }
    /// Waits until the host's active window answers a paint message, as the runner waits for a start.
    static bool waitReady(ProcessId pid, int limitMs = 10000) {
        return waitUntil(
            [&] {
                const Hwnd active = vexaActiveWindow(pid);
                return active && BnsWnd::isResponsive(active);
            },
            limitMs);
    }

    /// Starts `program` with `args`, its standard output going to the file `outFile` and, when `errFile` is
    /// given, its standard error to that file (each created or emptied). Its process id; 0 when it could not
    /// be started.
    static pid_t spawn(const std::string& program, const std::vector<std::string>& args,
                       const std::string& outFile, const std::string& errFile = {}) {
        std::vector<std::string> store{program};
        store.insert(store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : store) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!errFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : 0;
    }
    /// Waits for child `pid` to end: its exit code, 128 plus the signal that ended it, or -1 when there is no
    /// such child.
    static int waitExit(pid_t pid) {
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    static int run(const std::string& program, const std::vector<std::string>& args) {
        return waitExit(spawn(program, args, "/dev/null"));
    }

    /// The private folder, made first and removed last, also when the constructor fails.
    struct Folder {
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "korvel-hostctl-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
            path = pattern + "/";
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    };

    Folder folder_;
    std::string drawing_;
    std::vector<ProcessId> started_;
    std::map<ProcessId, std::vector<HostMessage>> messages_;
    trcatch::trCatch2 reader_{"Tallyrun"};
};

}  // namespace tallyrun::testing
