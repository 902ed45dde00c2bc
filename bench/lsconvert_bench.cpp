// Layer state conversion in the stand-in host: CONVERTLMAN and CONVERTLS answered Yes/Yes on drawings of
// 1,000 and 10,000 layers with 20 and 100 states. Each run is a real host process; the figures are the
// process's wall and processor time, the part of them spent before the command (start and reading the
// drawing, measured by a run that only quits), and its peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string binDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return exe.parent_path().string();
}

struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/lsconvert-bench-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// A drawing of `layers` layers; with `lman` every layer carries `states` layer manager entries, else the
/// drawing holds `states` host layer states of every layer.
std::string makeDrawing(int layers, int states, bool lman) {
    std::string out =
        "VEXA DRAWING 1\nlinetype 16 \"CONTINUOUS\" \"\"\nlinetype 17 \"DASHED\" \"\"\nregapp 19 \"ZEP\"\n"
        "plotstyle 20 \"Normal\"\nplotstyle 21 \"Thick\"\n";
    char line[256];
    for (int l = 0; l < layers; ++l) {
        std::snprintf(line, sizeof line, "layer %X \"Layer-%05d\" color=%d linetype=16 plotstyle=20\n", 0x100 + l, l,
                      l % 255 + 1);
        out += line;
        if (!lman) continue;
        out += "xdata \"ZEP\"\n1001 \"ZEP\"\n";
        for (int s = 0; s < states; ++s) {
            std::snprintf(line, sizeof line,
                          "1000 \"{STATE-%03d\"\n1070 %d\n1070 %d\n1000 \"%s\"\n1071 %d\n1071 %d\n1005 \"%d\"\n"
                          "1000 \"STATE-%03d}\"\n",
                          s, (l + s) % 8 == 0 ? 1 : 0, ((l + s) % 3 ? 1 : -1) * ((l * 7 + s) % 255 + 1),
                          s % 2 ? "DASHED" : "CONTINUOUS", s % 2 ? 50 : -3, (l + s) % 5 ? 1 : 0, 20 + s % 2, s);
            out += line;
        }
        out += "end\n";
    }
    if (!lman) {
        out += "layerstates 40000\n";
        for (int s = 0; s < states; ++s) {
            std::snprintf(line, sizeof line, "layerstate %X \"HOST-%03d\" mask=511\n", 0x40001 + s, s);
            out += line;
            for (int l = 0; l < layers; ++l) {
                std::snprintf(line, sizeof line,
                              "layer \"Layer-%05d\" color=%d linetype=\"%s\" lineweight=%d plotstyle=\"%s\" flags=%s\n",
                              l, (l * 7 + s) % 255 + 1, s % 2 ? "DASHED" : "CONTINUOUS", s % 2 ? 50 : -3,
                              s % 2 ? "Thick" : "Normal", (l + s) % 3 ? "" : "off,locked");
                out += line;
            }
            out += "end\n";
        }
    }
    return out;
}

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the host process: less disturbed by other load
    double peakMb = 0;
    bool ok = false;
};

/// Runs vexa on the drawing with the plug-in loaded and `input` on standard input.
Measured runHost(const Folder& dir, const std::string& drawing, const std::string& input) {
    const std::string in = dir.path + "/in.txt";
    std::ofstream(in) << input;
    std::vector<std::string> args{binDir() + "/vexa", drawing, "--load", binDir() + "/VxLSConvert.vxp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.push_back(*e);
    envStore.push_back("MIGRATE_REGISTRY=" + dir.path + "/registry");
    envStore.push_back("MIGRATE_DESKTOP=" + dir.path + "/desktop");
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Measured m;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return m;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakMb = usage.ru_maxrss / 1024.0;
    m.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

void convert(benchmark::State& state, bool lmanToHost) {
    const int layers = static_cast<int>(state.range(0));
    const int states = static_cast<int>(state.range(1));
    Folder dir;
    const std::string drawing = dir.path + "/plan.dwg";
    std::ofstream(drawing) << makeDrawing(layers, states, lmanToHost);
    const std::string command = lmanToHost ? "CONVERTLMAN" : "CONVERTLS";
    Measured load, run;
    for (auto _ : state) {
        load = runHost(dir, drawing, "QUIT\n");
        run = runHost(dir, drawing, command + "\nY\nY\nQUIT\n");
        if (!load.ok || !run.ok) state.SkipWithError("the host failed");
        state.SetIterationTime(run.seconds);
    }
    state.counters["layers"] = layers;
    state.counters["states"] = states;
    state.counters["load_s"] = load.seconds;
    state.counters["convert_s"] = run.seconds - load.seconds;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["convert_cpu_s"] = run.cpuSeconds - load.cpuSeconds;
    state.counters["peak_MB"] = run.peakMb;
    state.counters["load_peak_MB"] = load.peakMb;
}

void BM_ConvertLman(benchmark::State& state) { convert(state, true); }
void BM_ConvertLs(benchmark::State& state) { convert(state, false); }

}  // namespace

BENCHMARK(BM_ConvertLman)
    ->ArgsProduct({{1000, 10000}, {20, 100}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ConvertLs)
    ->ArgsProduct({{1000, 10000}, {20, 100}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
