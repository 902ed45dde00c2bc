// kvz-scan against ripgrep on a generated corpus of Morlang sources (at least 50 MB in about 2,000 files,
// about one line in 200 holding a construct of the shipped rules): MB/s as the median of several runs,
// peak memory, and the ratio of the two times at one and at two threads. Then one file of a single 20 MB
// line holding 2,000 findings, where the work after each stop must not grow with the line.
//
// Usage: kvz_scan_bench [RUNS]   (KVZ_BENCH_DIR names a folder to keep the corpus in; default: a temporary
// one)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "migrate/platform/process.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr std::size_t kFileBytes = 26 * 1024;

/// Lines that hold a construct of an enabled shipped rule.
const std::vector<std::string> kFindings = {
    "(command \"_.plot\" \"y\" \"Model\" \"\")",
    "(command \"-layer\" \"off\" \"*\" \"y\" \"\")",
    "(command \"_saveas\" \"\" dwg)",
    "(command \"_explode\" ss)",
    "(setq name (getvar \"dwgname\"))",
    "(setvar \"promptecho\" 0)",
    "(setvar \"fileprompt\" 0)",
    "(if (= (getvar \"modelview\") 1) (princ))",
    "(setvar \"dimtxtfactor\" 2.5)",
    "(setvar \"snapbits\" 16383)",
    "(findfile \"site.mnl\")",
    "(load \"tools.mnl\")",
    "(vxp-load \"layers.vxp\")",
    "(setq root (getenv \"vexapath\"))",
    "(vx-file-systime path)",
    "(vx-layer-state-save \"plot\" 255)",
    "(vx-dict-search dict \"KEY\")",
    "(vx-string-split \", \" text)",
    "(vx-doc-open name t)",
    "(vx-menu-cmd \"P12=*\")",
    "(initget 1 \"Yes No\")",
    "(setq v (ver))",
    "(setq items (append items (list x)))",
    "(setq text (strcat text \" \" word))",
    "(setq n (atoi \"0x1F\"))",
    "(while (not (null rest))",
};

/// Ordinary lines: the same functions, used in ways that the rules do not mention.
std::string ordinaryLine(std::mt19937& rng) {
    static const std::vector<std::string> names = {"pt",   "ent",  "lst",  "cnt",   "name", "layer",
                                                   "blk",  "ss",   "idx",  "width", "dist", "ang",
                                                   "data", "item", "path", "value", "rec",  "obj"};
    static const std::vector<std::string> words = {"select", "objects", "to",     "change", "the",
                                                   "layer",  "of",      "block",  "insert", "in",
                                                   "model",  "space",   "drawing"};
    auto any = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    auto num = [&] { return std::to_string(rng() % 1000); };
    auto point = [&] { return "(list " + num() + "." + num() + " " + num() + ".0)"; };
    switch (rng() % 16) {
        case 0:
            return "(setq " + any(names) + " (+ " + any(names) + " " + num() + "))";
        case 1:
            return "(setq " + any(names) + " (list " + num() + " " + num() + " " + num() + "))";
        case 2:
            return "(command \"_line\" " + point() + " " + point() + " \"\")";
        case 3:
            return "(command \"_circle\" " + point() + " " + num() + ")";
        case 4:
            return "(setq " + any(names) + " (getvar \"clayer\"))";
        case 5:
            return "(setvar \"clayer\" \"" + any(names) + "\")";
        case 6:
            return "(defun " + any(names) + "-" + any(names) + " (" + any(names) + " / " + any(names) + ")";
        case 7:
            return "(if (= " + any(names) + " nil) (princ \"\\n" + any(words) + " " + any(words) + "\"))";
        case 8:
            return "; " + any(words) + " " + any(words) + " " + any(words) + " " + any(words);
        case 9:
            return "(foreach " + any(names) + " " + any(names) + " (princ " + any(names) + "))";
        case 10:
            return "(setq " + any(names) + " (strcat \"" + any(words) + "\" " + any(names) + "))";
        case 11:
            return "(vx-dict-get " + any(names) + " \"" + any(names) + "\")";
        case 12:
            return "(findfile \"" + any(names) + ".dwg\")";
        case 13:
            return "(setq " + any(names) + " (open " + any(names) + " \"r\"))";
        case 14:
            return "(setq " + any(names) + " (rtos " + any(names) + " 2 4))";
        default:
            return ")";
    }
}

/// One line of about `bytes` ordinary code with `findings` plot commands spread over it. One construct
/// throughout: on one line the first rule in the file that matches anywhere in the rest wins, so mixed
/// constructs would stop fewer times than they occur.
std::string longLine(std::size_t bytes, int findings) {
    std::mt19937 rng(99);
    std::string line;
    const std::size_t gap = bytes / findings;
    for (int f = 0; f < findings; ++f) {
        const std::size_t until = line.size() + gap;
        while (line.size() < until) {
            std::string piece = ordinaryLine(rng).substr(0, 40) + " ";
            // Never a ";" in front of a finding: it would count as commented out.
            std::replace(piece.begin(), piece.end(), ';', ':');
            line += piece;
        }
        line += kFindings[0] + " ";
    }
    return line + "\n";
}

/// Writes the corpus once; returns its size in bytes.
std::uintmax_t makeCorpus(const fs::path& root) {
    const fs::path done = root / ".complete";
    std::uintmax_t total = 0;
    if (fs::exists(done)) {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) total += e.file_size();
        return total;
    }
    std::mt19937 rng(1234);
    for (int f = 0; f < kFiles; ++f) {
        const fs::path folder = root / ("pkg" + std::to_string(f % 40)) / (f % 3 == 0 ? "menus" : "src");
        fs::create_directories(folder);
        std::string text;
        while (text.size() < kFileBytes) {
            const std::string indent(rng() % 4 * 2, ' ');
            text += indent + (rng() % 200 == 0 ? kFindings[rng() % kFindings.size()] : ordinaryLine(rng)) +
                    "\r\n";
        }
        std::ofstream(folder / ("file" + std::to_string(f) + (f % 3 == 0 ? ".mnl" : ".lsp")),
                      std::ios::binary)
            << text;
        total += text.size();
    }
    std::ofstream(done) << "";
    return total;
}

struct Timing {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of the child
    long peakKb = 0;
    int exitCode = -1;
};

/// Runs a program with its output going to `output` (default: thrown away); wall time and the child's
/// peak resident memory.
Timing runOnce(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
    platform::ProcessStart how;
    how.stdoutFile = output;
    how.stderrFile = "/dev/null";
    Timing t;
    const auto start = std::chrono::steady_clock::now();
    migrate::testing::RunningProgram program(argv[0], {argv.begin() + 1, argv.end()}, how);
    if (!program.started()) return t;
    const migrate::testing::ProcessEnd end = *program.wait(-1);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.peakKb = static_cast<long>(end.peakMb * 1024);
    t.cpuSeconds = end.cpuSeconds;
    t.exitCode = end.exitCode;
    return t;
}

/// The median time of `runs` runs of all the commands one after another, with the largest peak memory.
Timing median(const std::vector<std::vector<std::string>>& commands, int runs) {
    std::vector<double> times, cpu;
    Timing out;
    for (const auto& c : commands) runOnce(c);  // warm the page cache
    for (int r = 0; r < runs; ++r) {
        double sum = 0, cpuSum = 0;
        for (const auto& c : commands) {
            const Timing t = runOnce(c);
            sum += t.seconds;
            cpuSum += t.cpuSeconds;
            out.peakKb = std::max(out.peakKb, t.peakKb);
            out.exitCode = std::max(out.exitCode, t.exitCode);
        }
        times.push_back(sum);
        cpu.push_back(cpuSum);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    out.seconds = times[times.size() / 2];
    out.cpuSeconds = cpu[cpu.size() / 2];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string rules = migrate::testing::builtProgram("rules.kvz");
    const char* keep = std::getenv("KVZ_BENCH_DIR");
    const fs::path root =
        keep ? fs::path(keep) : fs::temp_directory_path() / ("kvz-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "corpus");
    const double megabytes = static_cast<double>(makeCorpus(root / "corpus")) / 1e6;

    // The enabled patterns of the shipped rules; those with backreferences need ripgrep's PCRE2 engine.
    std::ifstream in(rules);
    std::ofstream plain(root / "patterns.txt");
    std::vector<std::string> backrefs;  // each searched by a ripgrep pass of its own (see below)
    int plainCount = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("1|", 0) != 0) continue;
        const std::string pattern = line.substr(2, line.find('|', 2) - 2);
        const bool hasBackref =
            pattern.find("\\1") != std::string::npos || pattern.find("\\2") != std::string::npos;
        if (hasBackref) {
            backrefs.push_back(pattern);
        } else {
            plain << pattern << "\n";
            ++plainCount;
        }
    }
    plain.close();
    const int backrefCount = static_cast<int>(backrefs.size());
    // ripgrep joins the patterns of one pass into one expression, so that "\1" of a second pattern would
    // name the first pattern's group: every backreference pattern gets a pass of its own.
    auto ripgrep = [&](const std::string& threads, const std::string& target) {
        std::vector<std::vector<std::string>> passes = {
            {"rg", "-j", threads, "-i", "-c", "-f", (root / "patterns.txt").string(), target}};
        for (const auto& pattern : backrefs)
            passes.push_back({"rg", "-j", threads, "-i", "-c", "-P", "-e", pattern, target});
        return passes;
    };

    std::printf(
        "corpus: %.1f MB in %d files under %s; %d rule patterns (%d with backreferences); median of %d "
        "runs\n",
        megabytes, kFiles, (root / "corpus").c_str(), plainCount + backrefCount, backrefCount, runs);
    const bool haveRg = !platform::findProgram("rg").empty();
    if (!haveRg)
        std::printf(
            "ripgrep (rg) is not installed: only kvz-scan is measured (apt-get install -y ripgrep)\n");
    // Wall time is what a user waits; CPU time (user and system) per megabyte is the cost per core, and
    // stays comparable when other work shares the machine.
    std::printf("%-8s %-9s %9s %9s %9s %13s %9s %12s\n", "threads", "tool", "seconds", "MB/s", "CPU s",
                "MB/CPU-s", "peak MB", "kvz/rg time");
    const std::string corpus = (root / "corpus").string();
    for (const int threads : {1, 2}) {
        const std::string j = std::to_string(threads);
        const Timing kvz =
            median({{migrate::testing::builtProgram("kvz-scan"), "--rules", rules, "-j", j, corpus}}, runs);
        if (kvz.exitCode > 1) std::printf("kvz-scan failed with exit code %d\n", kvz.exitCode);
        std::printf("%-8d %-9s %9.3f %9.1f %9.3f %13.1f %9.1f\n", threads, "kvz-scan", kvz.seconds,
                    megabytes / kvz.seconds, kvz.cpuSeconds, megabytes / kvz.cpuSeconds, kvz.peakKb / 1024.0);
        if (!haveRg) continue;
        const Timing grep = median(ripgrep(j, corpus), runs);
        std::printf("%-8d %-9s %9.3f %9.1f %9.3f %13.1f %9.1f %12.2f\n", threads, "ripgrep", grep.seconds,
                    megabytes / grep.seconds, grep.cpuSeconds, megabytes / grep.cpuSeconds,
                    grep.peakKb / 1024.0, kvz.seconds / grep.seconds);
    }

    // One line of 20 MB with 2,000 findings.
    const fs::path longFile = root / "long" / "one-line.lsp";
    fs::create_directories(longFile.parent_path());
    if (!fs::exists(longFile)) std::ofstream(longFile, std::ios::binary) << longLine(20'000'000, 2000);
    const std::string stopsFile = (root / "long-stops.txt").string();
    const Timing counted =
        runOnce({migrate::testing::builtProgram("kvz-scan"), "--rules", rules, longFile.string()}, stopsFile);
    std::ifstream stopsIn(stopsFile);
    const long stops = std::count(std::istreambuf_iterator<char>(stopsIn), {}, '\n');
    std::printf("\none line of %.1f MB: kvz-scan stops %ld times (exit code %d)\n",
                static_cast<double>(fs::file_size(longFile)) / 1e6, stops, counted.exitCode);
    const Timing longKvz = median(
        {{migrate::testing::builtProgram("kvz-scan"), "--rules", rules, "-j", "1", longFile.string()}}, runs);
    std::printf("%-9s %9s %9s\n%-9s %9.3f %9.1f\n", "tool", "seconds", "peak MB", "kvz-scan", longKvz.seconds,
                longKvz.peakKb / 1024.0);
    if (haveRg) {
        const Timing longRg = median(ripgrep("1", longFile.string()), runs);
        std::printf("%-9s %9.3f %9.1f   kvz/rg time %.2f\n", "ripgrep", longRg.seconds,
                    longRg.peakKb / 1024.0, longKvz.seconds / longRg.seconds);
    }
    if (!keep) fs::remove_all(root);
    return 0;
}
