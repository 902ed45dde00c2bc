// The stand-in host for tests and benchmarks: run once as a program with its input and output in files, or
// installed in a private folder with its own registry store and desktop, the event channel registered, a
// drawing, and every host it started killed at the end.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "migrate/hostapi/host_command_line.h"
#include "migrate/platform/process.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {

/// Runs the built `vexa` with `args` in `folder`, `input` on its standard input, with MIGRATE_REGISTRY and
/// MIGRATE_DESKTOP pointing into `folder` and `environment` ("NAME=VALUE") changed after that.
ProgramRun runVexa(const std::vector<std::string>& args, const std::string& input, const std::string& folder,
                   const std::vector<std::string>& environment = {});

/// A host message as the event channel delivers it: type and text.
using HostMessage = std::pair<std::string, std::string>;

/// An installed stand-in host. The constructor points this process's MIGRATE_REGISTRY, MIGRATE_DESKTOP and
/// VEXA_TRACE into the private folder (so the code under test and the hosts share them), installs the host
/// there and registers the event channel's component; it throws std::runtime_error when that fails.
class StandinHost {
  public:
    StandinHost();
    /// Kills the hosts it started that still run and removes their channels.
    ~StandinHost();
    StandinHost(const StandinHost&) = delete;
    StandinHost& operator=(const StandinHost&) = delete;

    /// The private folder, ending in '/'.
    const std::string& folder() const { return folder_; }
    /// The installed host executable.
    std::string executable() const { return folder_ + "vexa/" + hostapi::kExecutableName; }
    /// A drawing in the folder, "Plan.dwg".
    const std::string& drawing() const { return drawing_; }
    /// The trace file the hosts write, and its text so far.
    std::string trace() const { return folder_ + "trace"; }
    std::string traceText() const;

    /// Writes `text` to `name` in the folder; its path.
    std::string write(const std::string& name, const std::string& text) const;
    /// Writes the start-up script `name` in the folder, as the runner does: it loads "tallyrun.lsp" and runs
    /// the script `userScriptPath` through `qzt-script-run`; its path.
    std::string writeStartScript(const std::string& name, const std::string& userScriptPath) const;
    /// Switches the host's own log on in its profile (read by hosts started afterwards).
    void logOn() const;

    /// Starts a host the way the runner does: the drawing (default drawing()), "/nologo", "/b" and a start-up
    /// script that loads "tallyrun.lsp" and runs `userScript` (its text) through `qzt-script-run`. Its
    /// process id; throws std::runtime_error when it cannot be started.
    platform::ProcessId start(const std::string& userScript, const std::string& drawing = {});
    /// As start, with the user script already in the file `userScriptPath`.
    platform::ProcessId startWithScript(const std::string& userScriptPath, const std::string& drawing = {});

    /// Messages of host `pid` read so far, in order.
    const std::vector<HostMessage>& messages(platform::ProcessId pid);
    /// Reads messages until one of `type` arrived or `limitMs` of real time passed. True when it arrived.
    bool waitForMessage(platform::ProcessId pid, const std::string& type, int limitMs = 10000);

  private:
    std::unique_ptr<TempFolder> tmp_;
    std::string folder_;
    std::string drawing_;
    std::vector<platform::ProcessId> started_;
    std::map<platform::ProcessId, std::vector<HostMessage>> messages_;
    trcatch::trCatch2 reader_{"Tallyrun"};
};

}  // namespace migrate::testing
