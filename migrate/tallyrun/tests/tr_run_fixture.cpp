// The engine test fixture.
#include "migrate/tallyrun/tests/tr_run_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "migrate/hostapi/host_registry.h"
#include "migrate/platform/named_shared_memory.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_file_io.h"
#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_runlog.h"
#include "migrate/tallyrun/tr_start_script.h"

namespace fs = std::filesystem;

namespace tallyrun::testing {

// Keeps the latest fields, then records a host only when the parsed process id is nonzero and
// differs from the last one recorded. std::atoi yields 0 for an empty or non-numeric id, so those
// refreshes add nothing. Repeated refreshes for the same host add one entry, and the start-up
// script is read right then, so it holds the script as it was when that host first showed. An id
// that comes back after another host is recorded again.
void RecordingView::refresh(const trRunFields& f) {
    fields = f;
    const ProcessId pid = std::atoi(f.trVexaProcID.c_str());
    if (pid != 0 && (hosts.empty() || hosts.back() != pid)) {
        hosts.push_back(pid);
        startScripts.push_back(readFile(TmpScrFilename()));
    }
}

// Counts non-overlapping occurrences, because the search resumes just past each match: "aaaa" with
// "aa" gives 2, not 3.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

// Every wait is cut to well under the defaults so that time-outs and ladders finish in about a
// second or two of real time.
trRunTimings shortRunTimings() {
    trRunTimings t;
    t.dialogCheckSeconds = 1;
    t.startWaitMs = 15000;
    t.startPollMs = 20;
    t.doneWaitMs = 300;
    t.dismissPauseMs = 200;
    t.host.responsiveMs = 500;
    t.host.shortPauseMs = 20;
    t.host.halfPauseMs = 50;
    t.host.longPauseMs = 100;
    t.host.foregroundMs = 500;
    t.host.ladderLimitMs = 1500;
    return t;
}

// Builds a Lisp cond on the upper-cased drawing name, one clause per map entry in key order. For
// example {"a.dwg": "QUIT Y"} gives the clause ((= tr-dwg "A.DWG") (command "QUIT" "Y")). A
// drawing that matches no clause gets nothing from the script.
std::string scriptByDrawing(const std::map<std::string, std::string>& behaviours) {
    std::string script = "(setq tr-dwg (strcase (getvar \"DWGNAME\")))\n(cond\n";
    for (const auto& [name, items] : behaviours) {
        script += "  ((= tr-dwg \"" + platform::toUpper(name) + "\") (command";
        for (const std::string& item : platform::split(items, ' ')) script += " \"" + item + "\"";
        script += "))\n";
    }
    return script + ")\n";
}

// The project folder sits under the host's private folder. TMPDIR points at a private tmp folder
// so temporary files stay inside it. The scripted UI is installed before useTimings builds the
// first engine.
EngineRun::EngineRun() : folder(host.folder() + "proj/") {
    fs::create_directories(folder);
    fs::create_directories(host.folder() + "tmp");
    ::setenv("TMPDIR", (host.folder() + "tmp/").c_str(), 1);
    platform::setUi(&ui);
    useTimings(shortRunTimings());
}

// Without scripted hosts the engine gets a null host control. With them, `fake` points at a
// FakeHost that the engine then owns, so it is valid only while that engine lives. The old engine
// is destroyed before the new one is built, so two engines never share the view and tick at once.
// Every event the engine reports is appended to `events`.
void EngineRun::useTimings(const trRunTimings& timings) {
    std::unique_ptr<trHostControl> hosts;
    if (scriptedHosts_) {
        auto scripted = std::make_unique<FakeHost>();
        fake = scripted.get();
        hosts = std::move(scripted);
    }
    engine.reset();
    engine = std::make_unique<trRunEngine>(view, tick, platform::clock(), timings, std::move(hosts));
    engine->setEventListener([this](const trRunEventRecord& e) { events.push_back(e); });
}

// Writes the file into a folder of its own and sets owner permissions to all, or to read and write
// only so that it cannot be run. It then points the registry location value under the machine root
// key at that folder.
std::string EngineRun::replaceHostExecutable(const std::string& content, bool executable) {
    const std::string location = host.folder() + "other-vexa/";
    fs::create_directories(location);
    const std::string path = host.write("other-vexa/vexa.exe", content);
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    platform::Registry::user().setValue(std::string(hostapi::kMachineRootKey) + "\\R16.0\\VEXA-1601",
                                        hostapi::kVexaLocation, platform::RegValue::str(location));
    return path;
}

// The clock is switched before useTimings runs, because useTimings passes platform::clock() to the
// new engine. Swapping these steps would give the engine the real clock.
void EngineRun::useScriptedHosts(const trRunTimings& timings) {
    platform::setClock(&virtualClock);
    engine.reset();
    scriptedHosts_ = true;
    useTimings(timings);
}

// The flag lives in the mutable lambda, so the returned callable clicks stop at most once. It
// waits until the view shows the run as active.
std::function<void()> EngineRun::stopOnceWatched() {
    return [this, asked = false]() mutable {
        if (asked || !view.fields.trActive) return;
        asked = true;
        engine->tr_Stop_Click();
    };
}

// On a failed test, the events are printed first. The engine is destroyed before the clock and UI
// it was built with are cleared.
EngineRun::~EngineRun() {
    // What the run did, for a test that failed.
    if (HasFailure())
        for (const auto& e : events)
            std::fprintf(stderr, "event: [%s] %s\n", e.drawing.c_str(), e.text.c_str());
    engine.reset();
    platform::setClock(nullptr);
    platform::setUi(nullptr);
    ::unsetenv("TMPDIR");
}

// host.write takes a path relative to the host folder, and "proj/" is that same folder, so the
// returned full path names the written file.
std::string EngineRun::drawing(const std::string& name, const std::string& content) {
    const std::string path = folder + name;
    host.write("proj/" + name, content);
    return path;
}

// Writes an INI-style project with CRLF line ends: Complete=0, the script path, the time-out,
// logging on (-1) to Plan.log in the project folder, and UseUNC=0. Each drawing line is
// "name<TAB>folder<TAB>" with an empty status. Drawings named in `missing` are listed but not
// created. projectPath is kept for statuses().
std::string EngineRun::project(const std::string& script, const std::vector<std::string>& drawings,
                               int timeOut, const std::vector<std::string>& missing) {
    const std::string scriptPath = folder + "Script.scr";
    host.write("proj/Script.scr", script);
    std::string text = "[General]\r\nComplete=0\r\nScriptFile=" + scriptPath +
                       "\r\nTimeOut=" + std::to_string(timeOut) + "\r\nScrLogON=-1\r\nScrLogFile=" + folder +
                       "Plan.log\r\nUseUNC=0\r\n\r\n\r\n\r\n\r\n\r\n[FileList]\r\n";
    for (const std::string& name : drawings) {
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) drawing(name);
        text += name + "\t" + folder + "\t\r\n";
    }
    projectPath = host.write("proj/Plan.scp", text);
    return projectPath;
}

// Ticks on the calling thread until view.runEnded sets `ended`. `duringTick` runs before each
// Timer3_Timer call. When tick.run returns false, the run was stopped before it ended, and a test
// failure is added.
bool EngineRun::run(const std::string& path, const std::function<void()>& duringTick) {
    runState().start();
    engine->setProjectName(path);
    engine->initProjectRun();
    const bool ticked = tick.run(
        [&] {
            if (duringTick) duringTick();
            engine->Timer3_Timer();
        },
        [&] { return !view.ended; });
    if (!ticked) ADD_FAILURE() << "the run stalled: its tick was switched off before it ended";
    return ticked;
}

// Reads the [FILELIST] section of the last written project. Status is the third tab-separated
// field, or empty when a line has fewer: "A.dwg\t/p/\tdone" maps A.dwg to "done". When a name is
// listed twice, the later line wins.
std::map<std::string, std::string> EngineRun::statuses() const {
    std::vector<std::string> lines, list;
    std::map<std::string, std::string> result;
    if (!FileReadLines(projectPath, lines, 5000) || !ProjectSectionGet("[FILELIST]", lines, list)) {
        ADD_FAILURE() << "the drawing list of " << projectPath << " cannot be read:\n"
                      << readFile(projectPath);
        return result;
    }
    for (const std::string& line : list) {
        const auto fields = platform::split(line, '\t');
        result[fields[0]] = fields.size() > 2 ? fields[2] : "";
    }
    return result;
}

// Matches whole event texts only; a prefix does not count.
bool EngineRun::hasEvent(const std::string& text) const {
    for (const auto& e : events)
        if (e.text == text) return true;
    return false;
}

// Reads Plan.log in the project folder, the file project() names as ScrLogFile.
std::string EngineRun::runLogText() const {
    return readFile(folder + "Plan.log");
}

// For each host the view recorded, checks that its process, its shared block and mutex, and its
// temporary script are all gone.
void EngineRun::expectNothingLeft() const {
    for (ProcessId pid : view.hosts) {
        EXPECT_FALSE(vexaProcessAlive(pid)) << pid;
        EXPECT_FALSE(platform::NamedSharedMemory::exists(trcatch::blockName(pid))) << pid;
        EXPECT_FALSE(platform::NamedSharedMemory::exists(trcatch::mutexName(pid))) << pid;
        EXPECT_FALSE(fs::exists(VexaTmpScrFilename(pid))) << pid;
    }
    // The error_code overload makes a missing desktop folder yield no entries instead of throwing.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(host.folder() + "desktop", ec))
        EXPECT_NE(entry.path().extension(), ".sock") << entry.path();
    // Last, checks this runner's own temporary script and its temporary log folder under the
    // current process id.
    EXPECT_FALSE(fs::exists(TmpScrFilename()));
    EXPECT_FALSE(fs::exists(trRunnerLogFolder(platform::currentProcessId())));
}

}  // namespace tallyrun::testing
