// Project file benchmark: check-outs per second from a 1,000-drawing project with 1, 2 and 4 runner processes
// sharing it, and the wall time and peak memory of `tallyrun-project list` on a 100,000-drawing project.
//
// Usage: tallyrun_project_bench [--checkouts N] [--list-drawings N]
//   --checkouts N      check-outs timed per process count (default 100; the project always has 1,000)
//   --list-drawings N  drawings of the listed project (default 100,000)
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "migrate/tallyrun/tr_project_file.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/child_run.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A raw project file of `drawings` drawings, none taken yet.
void writeProject(const std::string& path, int drawings) {
    std::ofstream out(path, std::ios::binary);
    out << "[General]\r\nComplete=0\r\nScriptFile=/bench/"
           "run.scr\r\nTimeOut=45\r\nScrLogON=0\r\nScrLogFile=\r\n"
           "UseUNC=0\r\n\r\n\r\n\r\n\r\n\r\n[FileList]\r\n";
    for (int i = 0; i < drawings; ++i)
        out << "drawing-" << i << ".dwg\t/bench/projects/site-" << i / 100 << "/\t\r\n";
}

int countTaken(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int taken = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\tBegin") != std::string::npos) ++taken;
    return taken;
}

/// Check-outs per second with `processes` runners taking `target` drawings in all.
double checkoutRate(const std::string& path, int processes, int target) {
    writeProject(path, 1000);
    // The runners count what they take in memory they share, so that together they stop at the target.
    auto* counter = static_cast<std::atomic<int>*>(
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    new (counter) std::atomic<int>(0);
    std::fflush(stdout);  // children must not repeat what is still buffered
    const auto start = Clock::now();
    std::vector<int> children;
    for (int p = 0; p < processes; ++p) {
        children.push_back(migrate::testing::startChild([&] {
            tallyrun::runState().start();
            while (counter->fetch_add(1) < target) {
                std::string drawing;
                bool complete = false;
                if (!tallyrun::ProjectDwgCheckOut(path, drawing, complete)) return 1;
            }
            return 0;
        }));
    }
    bool ok = true;
    for (int pid : children) ok &= migrate::testing::waitForChild(pid) == 0;
    const double seconds = secondsSince(start);
    ::munmap(counter, sizeof(std::atomic<int>));
    const int taken = countTaken(path);
    if (!ok || taken != target) std::fprintf(stderr, "  check-out failed: %d of %d taken\n", taken, target);
    return taken / seconds;
}

struct ListRun {
    double seconds = 0;
    long peakKb = 0;
    int exitCode = -1;
};

/// Runs `tallyrun-project list` on `path` with its output thrown away.
ListRun timeList(const std::string& tool, const std::string& path) {
    platform::ProcessStart how;
    how.stdoutFile = "/dev/null";
    const auto start = Clock::now();
    migrate::testing::RunningProgram list(tool, {"list", path}, how);
    const migrate::testing::ProcessEnd end = list.started() ? *list.wait(-1) : migrate::testing::ProcessEnd{};
    ListRun run;
    run.seconds = secondsSince(start);
    run.peakKb = static_cast<long>(end.peakMb * 1024);
    run.exitCode = end.exitCode;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    int checkouts = 100, listDrawings = 100000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--checkouts") checkouts = std::atoi(argv[i + 1]);
        if (option == "--list-drawings") listDrawings = std::atoi(argv[i + 1]);
    }
    const migrate::testing::TempFolder tmp("korvel-project-bench");
    const std::string& folder = tmp.path();
    // Empty network tables: the figures should not depend on this machine's mounts and shares.
    ::setenv("MIGRATE_MOUNTS", tmp.write("mounts", "").c_str(), 1);
    ::setenv("MIGRATE_SHARES", tmp.write("smb.conf", "").c_str(), 1);
    const std::string tool = migrate::testing::builtProgram("tallyrun-project");

    std::printf("check-outs from a 1,000-drawing project (%d timed per row)\n", checkouts);
    for (int processes : {1, 2, 4}) {
        const double rate = checkoutRate(folder + "/Checkout.scp", processes, checkouts);
        std::printf("  %d process%s  %6.1f check-outs/s\n", processes, processes == 1 ? "  " : "es", rate);
    }

    std::printf("tallyrun-project list on a %d-drawing project\n", listDrawings);
    const std::string big = folder + "/Big.scp";
    writeProject(big, listDrawings);
    std::printf("  file size %.1f MB\n", std::filesystem::file_size(big) / 1e6);
    for (int run = 1; run <= 3; ++run) {
        const ListRun r = timeList(tool, big);
        std::printf("  run %d: %.3f s, peak memory %.1f MB%s\n", run, r.seconds, r.peakKb / 1024.0,
                    r.exitCode == 0 ? "" : "  (list failed)");
    }
    return 0;
}
