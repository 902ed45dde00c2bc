// The run engine against the stand-in host finishing each drawing at once: drawings per minute for one runner
// and for two runners on one project, and per drawing where the time goes: the host's start until its "open"
// is read, the tick that reads "done", the wait for the host to end and its shutdown (the runner's fixed
// waits), and the runner's own work beyond them (wall time less every pause), with its processor time.
//   tallyrun_run_bench [DRAWINGS]        (default 12; the project for two runners has twice as many)
//   tallyrun_run_bench --runner PROJECT  (one runner with the runner's own waits; used by the above)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "migrate/platform/scripted_ui.h"
#include "migrate/tallyrun/tr_run_engine.h"
#include "migrate/tallyrun/tr_tick_loop.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/standin_host.h"

namespace {

using migrate::testing::StandinHost;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Pauses as the console services make them, with the time spent in them added up.
class TimedPauses final : public platform::UiServices {
  public:
    int messageBox(const std::string& text, const std::string&, unsigned flags) override {
        std::fprintf(stderr, "tallyrun_run_bench: %s\n", text.c_str());
        return platform::defaultAnswer(flags);
    }
    std::vector<std::string> openFiles(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
    void showHelp(const std::string&, const std::string&) override {}
    void setWaitCursor(bool) override {}
    void processEvents() override {}
    void pauseMs(int ms) override {
        const double start = nowMs();
        platform::clock().sleepMs(ms);
        paused += nowMs() - start;
    }
    double paused = 0;
};

/// When each drawing passed each point of its way, as the run window would show it.
struct DrawingTimes {
    double created = 0, opened = 0, done = 0, killed = 0, next = 0;
};

class TimingView final : public tallyrun::trRunView {
  public:
    void refresh(const tallyrun::trRunFields& f) override {
        if (f.trVexaProcID != pid_) {
            if (f.trVexaProcID != "0") {
                drawings.emplace_back().created = nowMs();
            } else if (!drawings.empty() && drawings.back().killed == 0) {
                drawings.back().killed = nowMs();
            }
            pid_ = f.trVexaProcID;
        }
    }
    void runEnded() override { ended = true; }
    bool isMinimized() const override { return false; }
    void restore() override {}
    void setTopmost(bool) override {}

    void event(const tallyrun::trRunEventRecord& e) {
        if (drawings.empty()) return;
        DrawingTimes& d = drawings.back();
        if (e.text == "Drawing succefully opened." && d.opened == 0) d.opened = nowMs();
        if (e.text == "done" && d.done == 0) d.done = nowMs();
        if (e.text == "Waiting for project access..." && d.killed != 0 && d.next == 0) d.next = nowMs();
    }

    std::vector<DrawingTimes> drawings;
    bool ended = false;

  private:
    std::string pid_ = "0";
};

/// One runner: runs the project and prints "key value" lines.
int runner(const std::string& project) {
    FILE* out = fdopen(::dup(1), "w");
    if (!std::freopen("/dev/null", "w", stdout)) return 1;  // the hosts' own output
    TimedPauses pauses;
    platform::setUi(&pauses);
    TimingView view;
    tallyrun::trTickLoop tick;
    tallyrun::trRunEngine engine(view, tick, platform::clock());
    engine.setEventListener([&view](const tallyrun::trRunEventRecord& e) { view.event(e); });

    const double start = nowMs();
    tallyrun::runState().start();
    engine.setProjectName(project);
    engine.initProjectRun();
    tick.run([&] { engine.Timer3_Timer(); }, [&] { return !view.ended; });
    const double wall = nowMs() - start;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;

    std::vector<double> started, doneTick, doneWait, shutdown, between;
    for (std::size_t i = 0; i < view.drawings.size(); ++i) {
        const DrawingTimes& d = view.drawings[i];
        if (d.opened == 0 || d.done == 0 || d.killed == 0 || d.next == 0) continue;
        started.push_back(d.opened - d.created);
        doneTick.push_back(d.done - d.opened);
        doneWait.push_back(d.killed - d.done);
        shutdown.push_back(d.next - d.killed);
        if (i + 1 < view.drawings.size()) between.push_back(view.drawings[i + 1].created - d.next);
    }
    std::fprintf(out, "drawings %zu\nwall %f\npaused %f\ncpu %f\n", view.drawings.size(), wall, pauses.paused,
                 cpu);
    std::fprintf(out, "start %f\ndoneTick %f\ndoneWait %f\nshutdown %f\nbetween %f\n", median(started),
                 median(doneTick), median(doneWait), median(shutdown), median(between));
    return 0;
}

std::unique_ptr<migrate::testing::RunningProgram> startRunner(const std::string& project,
                                                              const std::string& outFile) {
    return std::make_unique<migrate::testing::RunningProgram>(
        migrate::testing::builtProgram("tallyrun_run_bench"), std::vector<std::string>{"--runner", project},
        migrate::testing::outputInto(outFile));
}

std::map<std::string, double> readResults(const std::string& file) {
    std::map<std::string, double> values;
    std::istringstream in(migrate::testing::readFile(file));
    std::string key;
    double value = 0;
    while (in >> key >> value) values[key] = value;
    return values;
}

/// A project of `count` drawings whose script finishes at once; its path.
std::string makeProject(StandinHost& host, const std::string& name, int count) {
    const std::string folder = host.folder() + name + "/";
    std::filesystem::create_directories(folder);
    host.write(name + "/Script.scr", "SETVAR CLAYER 0\n");
    std::string text =
        "[General]\r\nComplete=0\r\nScriptFile=" + folder +
        "Script.scr\r\nTimeOut=45\r\nScrLogON=-1\r\nScrLogFile=Run.log\r\nUseUNC=0\r\n\r\n\r\n\r\n\r\n"
        "\r\n[FileList]\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string dwg = "D" + std::to_string(i) + ".dwg";
        host.write(name + "/" + dwg, "VEXA DRAWING 1\nlayer 10 \"WALLS\" color=1\n");
        text += dwg + "\t" + folder + "\t\r\n";
    }
    return host.write(name + "/Plan.scp", text);
}

/// Runs `runners` runners at once on a project of `count` drawings; drawings per minute.
double drawingsPerMinute(StandinHost& host, int runners, int count, std::map<std::string, double>& first) {
    const std::string name = "p" + std::to_string(runners);
    const std::string project = makeProject(host, name, count);
    std::vector<std::unique_ptr<migrate::testing::RunningProgram>> started;
    const double start = nowMs();
    for (int r = 0; r < runners; ++r)
        started.push_back(startRunner(project, host.folder() + name + std::to_string(r)));
    for (const auto& runner : started) runner->wait(-1);
    const double wall = nowMs() - start;
    first = readResults(host.folder() + name + "0");
    return count / (wall / 60000.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--runner") return runner(argv[2]);
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 12;
    StandinHost host;
    std::filesystem::create_directories(host.folder() + "tmp");
    ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);

    std::map<std::string, double> one, two;
    const double perMinuteOne = drawingsPerMinute(host, 1, count, one);
    const double perMinuteTwo = drawingsPerMinute(host, 2, 2 * count, two);
    const double drawings = std::max(1.0, one["drawings"]);
    std::printf("one runner,  %3d drawings: %6.1f drawings per minute\n", count, perMinuteOne);
    std::printf("two runners, %3d drawings: %6.1f drawings per minute\n", 2 * count, perMinuteTwo);
    std::printf("per drawing, one runner (medians, ms):\n");
    std::printf("  host start until its \"open\" is read   %8.1f\n", one["start"]);
    std::printf("  the tick that reads \"done\"             %8.1f\n", one["doneTick"]);
    std::printf("  waiting for the host to end by itself   %8.1f   (up to 5000)\n", one["doneWait"]);
    std::printf("  shutdown, clean-up and run log copy     %8.1f\n", one["shutdown"]);
    std::printf("  check-out until the next host runs      %8.1f\n", one["between"]);
    std::printf(
        "  runner's work beyond every pause        %8.1f   (wall %.0f less pauses %.0f, per drawing)\n",
        (one["wall"] - one["paused"]) / drawings, one["wall"] / drawings, one["paused"] / drawings);
    std::printf("  runner's processor time                 %8.1f\n", one["cpu"] / drawings);
    return 0;
}
