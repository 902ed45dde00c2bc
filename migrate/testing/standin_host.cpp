// The stand-in host run as a program or installed in a private folder for tests and benchmarks.
#include "migrate/testing/standin_host.h"

#include <stdlib.h>

#include <stdexcept>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/hostapi/host_registry.h"
#include "migrate/hostapi/standin/host_profile.h"
#include "migrate/platform/registry.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/wait_until.h"

namespace migrate::testing {

// The two store variables come first and the caller's `environment` entries are appended after
// them, so an entry of the same name given by the caller is applied later and wins; with `folder`
// "/tmp/a" the store is "/tmp/a/registry", as `folder` is joined with its own '/'.
ProgramRun runVexa(const std::vector<std::string>& args, const std::string& input, const std::string& folder,
                   const std::vector<std::string>& environment) {
    RunOptions options;
    options.input = input;
    options.folder = folder;
    options.environment = {"MIGRATE_REGISTRY=" + folder + "/registry",
                           "MIGRATE_DESKTOP=" + folder + "/desktop"};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return runProgram(builtProgram("vexa"), args, options);
}

namespace {

/// Runs a set-up program to its end; throws with its output when it fails.
void setUp(const std::string& program, const std::vector<std::string>& args) {
    // Uses runProgram's default options: no input, the current folder, the inherited environment
    // and a 60 s limit. A program that could not start (-1) or was killed at the limit (128 plus
    // SIGKILL) is nonzero too, so it also throws here.
    const ProgramRun run = runProgram(program, args);
    if (run.exitCode != 0)
        throw std::runtime_error(program + " failed (" + std::to_string(run.exitCode) + "): " + run.out +
                                 run.err);
}

}  // namespace

// `tmp_` is declared before `folder_`, so the folder exists when `folder_` copies its path; the
// trailing '/' lets every name below be appended directly.
StandinHost::StandinHost()
    : tmp_(std::make_unique<TempFolder>("korvel-hostctl")), folder_(tmp_->path() + "/") {
    ::setenv("MIGRATE_REGISTRY", (folder_ + "registry").c_str(), 1);
    ::setenv("MIGRATE_DESKTOP", (folder_ + "desktop").c_str(), 1);
    ::setenv("VEXA_TRACE", trace().c_str(), 1);
    // The variables are set first because both set-up programs inherit this process's environment
    // and so install and register into the private folder. If either throws, `tmp_` is destroyed
    // with the half-built object and removes the folder.
    setUp(builtProgram("vexa"), {"--install", folder_ + "vexa"});
    setUp(builtProgram("migrate-regsvr"), {builtProgram("libtrCatch2.so")});
    // `drawing_` is what start and startWithScript open when they are given no drawing.
    drawing_ = write("Plan.dwg", "VEXA DRAWING 1\n");
}

StandinHost::~StandinHost() {
    // Only hosts this object started are touched. One that already ended is not terminated, but
    // its channel is removed either way.
    for (platform::ProcessId pid : started_) {
        if (platform::processAlive(pid)) platform::terminateProcess(pid);
        trcatch::removeHostChannel(pid);
    }
}

// Empty until a host has written the trace, since a missing file reads as empty.
std::string StandinHost::traceText() const {
    return readFile(trace());
}

std::string StandinHost::write(const std::string& name, const std::string& text) const {
    return tmp_->write(name, text);
}

void StandinHost::logOn() const {
    // The profile key joins the user root, the installed release, product and profile, the
    // profiles key and the general key with backslashes; the value set there is the DWORD 1.
    const std::string general = std::string(hostapi::kUserRootKey) + "\\" + vexa::kInstalledRelease + "\\" +
                                vexa::kInstalledProduct + "\\" + hostapi::kProfiles + "\\" +
                                vexa::kInstalledProfile + "\\" + hostapi::kGeneral;
    platform::Registry::user().setValue(general, hostapi::kLogFileOpen, platform::RegValue::dword(1));
}

std::string StandinHost::writeStartScript(const std::string& name, const std::string& userScriptPath) const {
    // Both paths pass through hostapi::morlangString before they go into the script's source text
    // instead of being pasted in raw.
    return write(name, "(load " + hostapi::morlangString(folder_ + "vexa/Support/tallyrun.lsp") +
                           ")\n(qzt-script-run " + hostapi::morlangString(userScriptPath) + " T)\n");
}

platform::ProcessId StandinHost::start(const std::string& userScript, const std::string& drawing) {
    // Names count from `started_.size()`: the first host gets user0.scr and start0.scr, the second
    // user1.scr and start1.scr. The size only grows after a successful start, so a failed start
    // reuses its numbers.
    return startWithScript(write("user" + std::to_string(started_.size()) + ".scr", userScript), drawing);
}

platform::ProcessId StandinHost::startWithScript(const std::string& userScriptPath,
                                                 const std::string& drawing) {
    const std::string startup =
        writeStartScript("start" + std::to_string(started_.size()) + ".scr", userScriptPath);
    platform::ProcessStart how;
    how.startFolder = tmp_->path();
    std::string error;
    const platform::ProcessId pid = platform::createProcess(
        executable(), hostapi::commandArguments(drawing.empty() ? drawing_ : drawing, startup), how, &error);
    // createProcess reports failure as pid 0, with its reason in `error`, and that reason becomes
    // the exception message.
    if (pid == 0) throw std::runtime_error(error);
    // Recorded only after a successful start, so the destructor never handles pid 0.
    started_.push_back(pid);
    return pid;
}

const std::vector<HostMessage>& StandinHost::messages(platform::ProcessId pid) {
    std::vector<std::string> types, texts;
    // Each call appends only what the reader returns now to the list kept for `pid`, so earlier
    // messages stay; a negative result adds nothing. `messages_[pid]` makes an empty list for an
    // unknown pid, and std::map keeps the returned reference valid when other pids are added.
    if (reader_.MessageGet(pid, types, texts) >= 0)
        for (std::size_t i = 0; i < types.size(); ++i) messages_[pid].emplace_back(types[i], texts[i]);
    return messages_[pid];
}

bool StandinHost::waitForMessage(platform::ProcessId pid, const std::string& type, int limitMs) {
    return waitUntil(
        [&] {
            // Every poll scans all messages of `pid` read so far, so a message of `type` that came
            // before this call also counts.
            for (const auto& m : messages(pid))
                if (m.first == type) return true;
            return false;
        },
        limitMs);
}

}  // namespace migrate::testing
