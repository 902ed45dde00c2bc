// Runs of the engine against real stand-in hosts: an installed host in a private folder (registry store,
// desktop and temporary folder of its own), a project of drawings, scripted message boxes, a view that
// records what the run window would show, and the tick on the calling thread.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "migrate/platform/clock.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/tests/tr_fake_host.h"
#include "migrate/tallyrun/tr_host_process.h"
#include "migrate/tallyrun/tr_run_engine.h"
#include "migrate/tallyrun/tr_tick_loop.h"
#include "migrate/testing/files.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/wait_until.h"

namespace tallyrun::testing {

using migrate::testing::HostMessage;
using migrate::testing::readFile;
using migrate::testing::StandinHost;
using migrate::testing::waitUntil;

/// The run window as a record: the last fields shown, every host process id shown with the start-up script as
/// it was when the host was started, whether the run ended.
class RecordingView final : public trRunView {
  public:
    void refresh(const trRunFields& f) override;
    void runEnded() override { ended = true; }
    bool isMinimized() const override { return false; }
    void restore() override {}
    void setTopmost(bool) override {}

    trRunFields fields;
    std::vector<ProcessId> hosts;
    std::vector<std::string> startScripts;
    bool ended = false;
};

/// How often `what` occurs in `text`.
int countOf(const std::string& text, const std::string& what);

/// The runner's waits shortened so that every limit is reached within a second or two.
trRunTimings shortRunTimings();

/// A user script that runs `behaviours[NAME]` (host command items, blank separated) on the drawing NAME and
/// nothing special on the others.
std::string scriptByDrawing(const std::map<std::string, std::string>& behaviours);

class EngineRun : public ::testing::Test {
  protected:
    EngineRun();
    ~EngineRun() override;

    /// Writes a drawing of the stand-in's format in the project folder; its full path.
    std::string drawing(const std::string& name, const std::string& content = "VEXA DRAWING 1\n");
    /// Writes the project "Plan.scp" with the user script `script`, the drawings (created unless named in
    /// `missing`), the time-out and the run log "Plan.log"; its full path.
    std::string project(const std::string& script, const std::vector<std::string>& drawings, int timeOut = 20,
                        const std::vector<std::string>& missing = {});
    /// Runs the project to its end; `duringTick` is called before every tick. False when the run stalled
    /// (the tick switched off with the run still going).
    bool run(const std::string& projectPath, const std::function<void()>& duringTick = {});

    /// Makes the installed host's executable the file `content` in a folder of its own, executable or not;
    /// its full path.
    std::string replaceHostExecutable(const std::string& content, bool executable);

    /// A new engine with these waits and limits.
    void useTimings(const trRunTimings& timings);
    /// From now on the engine drives scripted hosts (`fake`) on a virtual clock instead of real hosts.
    void useScriptedHosts(const trRunTimings& timings = {});
    /// For `run`: presses the stop button once, as soon as the watchdog watches a host.
    std::function<void()> stopOnceWatched();

    /// Drawing name to status, as the project file holds them; a test failure when the list cannot be read.
    std::map<std::string, std::string> statuses() const;
    /// Whether an event with exactly this text passed.
    bool hasEvent(const std::string& text) const;
    std::string runLogText() const;
    /// No host process, channel object, desktop socket, start-up script or temporary log folder is left.
    void expectNothingLeft() const;

    StandinHost host;
    platform::VirtualClock virtualClock{1'000'000};
    /// The scripted hosts once useScriptedHosts was called; owned by the engine.
    FakeHost* fake = nullptr;
    std::string folder;  // the project's folder, ending in '/'
    platform::ScriptedUi ui;
    RecordingView view;
    trTickLoop tick;
    std::unique_ptr<trRunEngine> engine;
    std::vector<trRunEventRecord> events;
    std::string projectPath;

  private:
    bool scriptedHosts_ = false;
};

}  // namespace tallyrun::testing
