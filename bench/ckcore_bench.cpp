// Menu files at scale: a generated menu file of at least 50 MB (pop-up menus with submenus, DIESEL labels,
// accelerators, help strings, toolbars, long continued macros) opened (read and parsed) and saved, against
// plain copying with cp. Prints the median of several runs.
//
// Usage: ckcore_bench [megabytes (default 50)] [runs (default 5)] [folder (default the temporary folder)]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "migrate/ckcore/mnu_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Writes menu file text in CR LF lines until the file holds at least `bytes`.
void generate(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    out << "//\r\n//  Generated Vexa menu template\r\n//\r\n***MENUGROUP=VEXA\r\n\r\n";
    std::size_t written = 0;
    for (int menu = 1; written < bytes; ++menu) {
        chunk.clear();
        std::string n = std::to_string(menu);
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

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
    std::string dir = folder + "/ckcore-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::string path = dir + "/vexa-large.mnu";
    generate(path, megabytes << 20);
    double mb = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);

    // The library's diagnostics would go to standard error; the generated file has none.
    std::vector<double> open, save, copy, ratio;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        std::string copyCommand = "cp '" + path + "' '" + dir + "/copy.mnu'";
        auto t = Clock::now();
        if (std::system(copyCommand.c_str()) != 0) return 1;
        copy.push_back(seconds(t));

        resetPeak();
        long before = peakKilobytes();
        auto file = platform::ComPtr<Halyard::MnuFile>::adopt(Halyard::MnuFile::create());
        t = Clock::now();
        if (file->open(path).failed()) return 1;
        open.push_back(seconds(t));
        t = Clock::now();
        if (file->saveAs(dir + "/saved.mnu").failed()) return 1;
        save.push_back(seconds(t));
        peak = std::max(peak, peakKilobytes() - before);
        ratio.push_back((open.back() + save.back()) / copy.back());
        file.reset();
    }
    bool same = std::filesystem::file_size(dir + "/saved.mnu") == std::filesystem::file_size(path);
    std::filesystem::remove_all(dir);

    std::printf("menu file: %.1f MB, %d runs (medians)\n", mb, runs);
    std::printf("open (read and parse): %.3f s, %.1f MB/s\n", median(open), mb / median(open));
    std::printf("save:                  %.3f s, %.1f MB/s\n", median(save), mb / median(save));
    std::printf("cp of the same file:   %.3f s, %.1f MB/s\n", median(copy), mb / median(copy));
    std::printf("(open + save) / cp:    %.1f\n", median(ratio));
    std::printf("peak memory of open and save: %.1f MB (%.1f times the file)\n", peak / 1024.0,
                peak / 1024.0 / mb);
    std::printf("saved file %s the original size\n", same ? "has" : "DOES NOT HAVE");
    return same ? 0 : 1;
}
