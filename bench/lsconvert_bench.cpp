// Layer state conversion in the stand-in host: CONVERTLMAN and CONVERTLS answered Yes/Yes on 10,000 layers with
// 100 states, and on 2,000 layers with 25, 50, 100 and 200 states (the time per state should not grow with the
// number of states). Each run is a real host process; the figures are the process's wall and processor time,
// the part of them spent before the command (start and reading the drawing, measured by a run that only
// quits), its peak memory and that peak against the peak of loading the drawing alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "migrate/testing/built_files.h"
#include "migrate/testing/standin_host.h"
#include "migrate/testing/temp_folder.h"

namespace {

/// Writes a drawing of `layers` layers; with `lman` every layer carries `states` layer manager entries, else
/// the drawing holds `states` host layer states of every layer. Written line by line, so that this process
/// stays small: a spawned host's peak memory counts the spawning process's own until it starts.
void writeDrawing(const std::string& path, int layers, int states, bool lman) {
    std::ofstream out(path);
    out << "VEXA DRAWING 1\nlinetype 16 \"CONTINUOUS\" \"\"\nlinetype 17 \"DASHED\" \"\"\nregapp 19 \"ZEP\"\n"
           "plotstyle 20 \"Normal\"\nplotstyle 21 \"Thick\"\n";
    char line[256];
    for (int l = 0; l < layers; ++l) {
        std::snprintf(line, sizeof line, "layer %X \"Layer-%05d\" color=%d linetype=16 plotstyle=20\n",
                      0x100 + l, l, l % 255 + 1);
        out << line;
        if (!lman) continue;
        out << "xdata \"ZEP\"\n1001 \"ZEP\"\n";
        for (int s = 0; s < states; ++s) {
            std::snprintf(
                line, sizeof line,
                "1000 \"{STATE-%03d\"\n1070 %d\n1070 %d\n1000 \"%s\"\n1071 %d\n1071 %d\n1005 \"%d\"\n"
                "1000 \"STATE-%03d}\"\n",
                s, (l + s) % 8 == 0 ? 1 : 0, ((l + s) % 3 ? 1 : -1) * ((l * 7 + s) % 255 + 1),
                s % 2 ? "DASHED" : "CONTINUOUS", s % 2 ? 50 : -3, (l + s) % 5 ? 1 : 0, 20 + s % 2, s);
            out << line;
        }
        out << "end\n";
    }
    if (lman) return;
    out << "layerstates 40000\n";
    for (int s = 0; s < states; ++s) {
        std::snprintf(line, sizeof line, "layerstate %X \"HOST-%03d\" mask=511\n", 0x40001 + s, s);
        out << line;
        for (int l = 0; l < layers; ++l) {
            std::snprintf(
                line, sizeof line,
                "layer \"Layer-%05d\" color=%d linetype=\"%s\" lineweight=%d plotstyle=\"%s\" flags=%s\n", l,
                (l * 7 + s) % 255 + 1, s % 2 ? "DASHED" : "CONTINUOUS", s % 2 ? 50 : -3,
                s % 2 ? "Thick" : "Normal", (l + s) % 3 ? "" : "off,locked");
            out << line;
        }
        out << "end\n";
    }
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void convert(benchmark::State& state, bool lmanToHost) {
    const int layers = static_cast<int>(state.range(0));
    const int states = static_cast<int>(state.range(1));
    migrate::testing::TempFolder dir;
    const std::string drawing = dir / "plan.dwg";
    writeDrawing(drawing, layers, states, lmanToHost);
    const std::string command = lmanToHost ? "CONVERTLMAN" : "CONVERTLS";
    const std::vector<std::string> args{drawing, "--load", migrate::testing::builtProgram("VxLSConvert.vxp")};
    migrate::testing::ProgramRun load, run;
    for (auto _ : state) {
        load = migrate::testing::runVexa(args, "QUIT\n", dir.path());
        run = migrate::testing::runVexa(args, command + "\nY\nY\nQUIT\n", dir.path());
        if (load.exitCode != 0 || run.exitCode != 0) state.SkipWithError("the host failed");
        if (lmanToHost &&
            countOf(run.out, "Converted layer manager state") != static_cast<std::size_t>(states))
            state.SkipWithError("not every state was converted");
        state.SetIterationTime(run.seconds);
    }
    state.counters["layers"] = layers;
    state.counters["states"] = states;
    state.counters["load_s"] = load.seconds;
    state.counters["convert_s"] = run.seconds - load.seconds;
    state.counters["cpu_s"] = run.cpuSeconds;
    state.counters["convert_cpu_s"] = run.cpuSeconds - load.cpuSeconds;
    state.counters["convert_ms_per_state"] = (run.seconds - load.seconds) * 1000 / states;
    state.counters["peak_MB"] = run.peakMb;
    state.counters["load_peak_MB"] = load.peakMb;
    state.counters["peak_ratio"] = load.peakMb > 0 ? run.peakMb / load.peakMb : 0;
}

void BM_ConvertLman(benchmark::State& state) {
    convert(state, true);
}
void BM_ConvertLs(benchmark::State& state) {
    convert(state, false);
}

}  // namespace

BENCHMARK(BM_ConvertLman)
    ->Args({10000, 100})
    ->ArgsProduct({{2000}, {25, 50, 100, 200}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_ConvertLs)
    ->Args({10000, 100})
    ->ArgsProduct({{2000}, {25, 50, 100, 200}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
