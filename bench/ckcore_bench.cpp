// Menu files at scale, through the library's exported factory: a generated CR LF menu file of at least 50 MB
// (pop-up menus with submenus, DIESEL labels, accelerators, help strings, toolbars, long continued macros)
// opened and saved in a process of its own, against `cp` of the same file followed by `sync`; the peak memory
// of that process; and the time of Add, Remove and a move of a pop-up menu in the opened file. Prints the
// medians of several runs.
//
// Usage: ckcore_bench [megabytes (default 50)] [runs (default 5)] [folder (default the temporary folder)]
//        ckcore_bench --generate FILE [megabytes]   and   ckcore_bench --open-save FILE   (see main)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "migrate/ckcore/halyard.h"
#include "migrate/testing/files.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor time this thread has used: on a busy machine the wall clock also counts other programs' turns.
double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Writes menu file text in CR LF lines until the file holds at least `bytes`.
void generate(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    out << "//\r\n//  Generated Vexa menu template\r\n//\r\n***MENUGROUP=VEXA\r\n\r\n";
    std::size_t written = 0;
    for (int menu = 1; written < bytes; ++menu) {
        chunk.clear();
        // Only the first twelve menus carry numbers that count towards the limit of sixteen, so that Add has
        // room; the others are numbered from 1000.
        std::string n = std::to_string(menu <= 12 ? menu : menu + 1000);
        chunk += "***POP" + n + "\r\n**MENU" + n + "\r\nID_Mn" + n + "      [&Menu " + n + "]\r\n";
        for (int item = 0; item < 30; ++item) {
            std::string i = std::to_string(item);
            if (item % 10 == 3) {
                chunk += "ID_Sub" + n + "_" + i + "   [->&Submenu " + i + "]\r\n";
                chunk +=
                    "ID_Deep" + n + "_" + i + "  [$(if,$(getvar,modelview),~)Deep &" + i + "]^C^C_line+\r\n";
                chunk += "\\\\0,0+\r\n" + std::string(120, 'x') + ",100\r\n";
                chunk +=
                    "ID_Last" + n + "_" + i + "  [<-Last " + i + "\\tCtrl+" + i + "]^C^C_circle \\\\\\\\\r\n";
            } else if (item % 10 == 7) {
                chunk += "                [--]\r\n";
            } else {
                chunk += "ID_It" + n + "_" + i + "     [Item &" + i + "...]^C^C_ai_command" + i +
                         " (setq a (getvar \"promptecho\")) ;(princ)\r\n";
            }
        }
        chunk += "\r\n***ACCELERATORS\r\nID_Acc" + n + " [CONTROL+SHIFT+\"" +
                 static_cast<char>('A' + menu % 26) + "\"]\r\n[\"F" + std::to_string(menu % 12 + 1) +
                 "\"]'_help\r\n";
        chunk += "***HELPSTRINGS\r\nID_It" + n + "_0 [Runs the first command of menu " + n + "]\r\n";
        chunk += "***TOOLBARS\r\n**TB_" + n + "\r\nID_Tb" + n + " [_Toolbar(\"Toolbar " + n +
                 "\", _Floating, _Show, 100, 200, 1)]\r\n";
        for (int b = 0; b < 8; ++b) {
            std::string i = std::to_string(b);
            chunk += "ID_TbB" + n + "_" + i + " [_Button(\"Button " + i + ", the long name\", \"ICON_16_B" +
                     i + "\", \"ICON_24_B" + i + "\")]^C^C_cmd" + i + "\r\n";
        }
        chunk += "ID_TbF" + n +
                 " [_Flyout(\"Zoom\", ICON_16_Z, ICON_24_Z, _OtherIcon, VEXA.TB_ZOOM)]\r\n"
                 "ID_TbC" +
                 n + " [_Control(_Layer)]\r\n\r\n";
        out << chunk;
        written += chunk.size();
    }
}

long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::u16string u16(const std::string& s) {
    return platform::toUtf16(s);
}

platform::ComPtr<IHalyardEnvFile> openMenuFile(const std::string& path) {
    platform::ComPtr<IHalyardEnvFile> file;
    if (HalyardCreateMnuFile(reinterpret_cast<IHalyardEnvFile**>(file.put())) != platform::S_OK) return {};
    if (file->Open(u16(path).c_str()) != platform::S_OK) return {};
    return file;
}

struct OpenSave {
    double seconds = -1;
    double openSeconds = -1;
    double cpuSeconds = -1;
    long peakKilobytes = 0;
};

// `cp FROM TO` as a process of its own, then sync(2): copying the file and getting it to the disk.
bool copyAndSync(const std::string& from, const std::string& to) {
    pid_t child = ::fork();
    if (child == 0) {
        ::execlp("cp", "cp", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    ::sync();
    return true;
}

// Opens and saves `path` in a child process of its own; its time and its peak memory.
OpenSave openAndSaveInChild(const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        OpenSave result;
        auto t = Clock::now();
        double cpu = cpuSeconds();
        auto file = openMenuFile(path);
        result.openSeconds = seconds(t);
        if (file && file->Save() == platform::S_OK) result.seconds = seconds(t);
        result.cpuSeconds = cpuSeconds() - cpu;
        result.peakKilobytes = peakKilobytes();
        (void)!::write(fds[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    OpenSave result;
    if (::read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) result = {};
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

// The ids of the menu titles a source lists.
class TitleSink final : public platform::ComObject<IHalyardListSink> {
  public:
    platform::HRESULT SetRoot(std::int32_t, const char16_t*) override { return platform::S_OK; }
    platform::HRESULT AddItem(std::int32_t id, const char16_t*, std::int32_t status) override {
        if (status == HALYARD_STATUS_MENU_TITLE) titles.push_back(id);
        return platform::S_OK;
    }
    platform::HRESULT AddChild(std::int32_t, std::int32_t, const char16_t*, std::int32_t) override {
        return platform::S_OK;
    }
    platform::HRESULT SetItem(std::int32_t, const char16_t*, std::int32_t) override { return platform::S_OK; }
    platform::HRESULT InsertAfter(std::int32_t, std::int32_t, const char16_t*, std::int32_t) override {
        return platform::S_OK;
    }
    platform::HRESULT RemoveItem(std::int32_t) override { return platform::S_OK; }
    platform::HRESULT Clear() override { return platform::S_OK; }

    std::vector<std::int32_t> titles;
};

std::vector<std::int32_t> titlesOf(IHalyardEnvSource* source) {
    auto sink = platform::ComPtr<TitleSink>::adopt(new TitleSink);
    source->Fill(sink.get());
    return sink->titles;
}

platform::ComPtr<IHalyardEnvSource> menusOf(IHalyardEnvFile* file) {
    platform::ComPtr<IHalyardEnvSource> menus;
    file->GetSource(HALYARD_SOURCE_MENUS, reinterpret_cast<IHalyardEnvSource**>(menus.put()));
    return menus;
}

struct Timing {
    std::vector<double> wallMs, cpuMs;
};

template <class F>
void timed(Timing& timing, F&& operation) {
    auto t = Clock::now();
    double cpu = cpuSeconds();
    bool ok = operation() == platform::S_OK;
    timing.cpuMs.push_back(ok ? (cpuSeconds() - cpu) * 1000 : -1);
    timing.wallMs.push_back(ok ? seconds(t) * 1000 : -1);
}

}  // namespace

int main(int argc, char** argv) {
    // ckcore_bench --generate FILE [megabytes]: writes the generated menu file.
    // ckcore_bench --open-save FILE: opens and saves FILE in this process (for timing from outside).
    if (argc > 2 && std::string(argv[1]) == "--generate") {
        generate(argv[2], (argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 50) << 20);
        return 0;
    }
    if (argc > 2 && std::string(argv[1]) == "--open-save") {
        auto file = openMenuFile(argv[2]);
        return file && file->Save() == platform::S_OK ? 0 : 1;
    }
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
    std::string dir = folder + "/ckcore-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::string path = dir + "/vexa-large.mnu";
    generate(path, megabytes << 20);
    std::string original = dir + "/original.mnu";
    std::filesystem::copy_file(path, original);
    double mb = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);

    // The library's diagnostics would go to standard error; the generated file has none.
    std::vector<double> openSave, open, cpu, copy, ratio, peak;
    for (int run = 0; run < runs; ++run) {
        auto t = Clock::now();
        if (!copyAndSync(path, dir + "/copy.mnu")) return 1;
        copy.push_back(seconds(t));
        OpenSave result = openAndSaveInChild(path);
        if (result.seconds < 0) return 1;
        openSave.push_back(result.seconds);
        open.push_back(result.openSeconds);
        cpu.push_back(result.cpuSeconds);
        peak.push_back(result.peakKilobytes / 1024.0);
        ratio.push_back(openSave.back() / copy.back());
    }
    bool same = migrate::testing::readFile(path) == migrate::testing::readFile(original);

    // Changes to the opened file: Add (a menu from another file), Remove and a move (Replace within the
    // file).
    std::string small = dir + "/small.mnu";
    std::ofstream(small, std::ios::binary)
        << "***MENUGROUP=SMALL\r\n***POP1\r\n[&Tools]\r\n[&Check]^C^C_check\r\n";
    auto big = openMenuFile(path);
    auto from = openMenuFile(small);
    if (!big || !from) return 1;
    auto bigMenus = menusOf(big.get());
    auto fromMenus = menusOf(from.get());
    Timing add, remove, move;
    for (int run = 0; run < runs; ++run) {
        auto titles = titlesOf(bigMenus.get());
        auto fromTitles = titlesOf(fromMenus.get());
        if (titles.size() < 10 || fromTitles.empty()) return 1;
        timed(remove, [&] { return bigMenus->Remove(titles[2]); });
        timed(add, [&] { return bigMenus->AddInto(fromMenus.get(), fromTitles[0], 0, 0); });
        timed(move, [&] { return bigMenus->Replace(bigMenus.get(), titles[0], titles[8]); });
    }

    std::filesystem::remove_all(dir);
    std::printf("menu file: %.1f MB (CR LF), %d runs (medians)\n", mb, runs);
    std::printf("open + save, own process:  %.3f s, %.1f MB/s\n", median(openSave), mb / median(openSave));
    std::printf("  of which open:           %.3f s\n", median(open));
    std::printf("  processor time:          %.3f s (%.2f times cp+sync)\n", median(cpu),
                median(cpu) / median(copy));
    std::printf("cp of the file + sync:     %.3f s, %.1f MB/s\n", median(copy), mb / median(copy));
    std::printf("(open + save) / (cp+sync): %.2f\n", median(ratio));
    std::printf("peak memory of that process: %.1f MB (%.2f times the file)\n", median(peak),
                median(peak) / mb);
    std::printf("saved file %s the original\n", same ? "is byte for byte" : "DIFFERS FROM");
    const std::pair<const char*, const Timing*> edits[] = {
        {"Remove of a menu", &remove}, {"Add of a menu", &add}, {"move of a menu", &move}};
    for (const auto& [name, timing] : edits)
        std::printf("%-17s %7.2f ms (processor %.2f ms)\n", name, median(timing->wallMs),
                    median(timing->cpuMs));
    return same ? 0 : 1;
}
