// The analyzer's window on a 100,000-line Morlang file, offscreen: the time to open the file in the window
// (load and first paint), and the time to repaint after a keystroke and after a page-down, as medians.
//
// Usage: kvz_window_bench [REPEATS]
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "migrate/kvz/ui/analyzer_dlg.h"
#include "migrate/kvz/ui/sec_edit_view.h"
#include "migrate/platform/process.h"
#include "migrate/platform/scripted_ui.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the samples by value so the caller's vector keeps its order; with an even count it returns
// the upper of the two middle values, for example index 2 of 4 samples.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// 100,000 lines of Morlang with comments, strings and block comments.
std::string bigSource(int lines) {
    std::mt19937 rng(7);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // Cases 0 to 4 each come up one time in eight, and the default three times in eight; the
        // fixed seed 7 gives the same file on every run.
        switch (rng() % 8) {
            case 0:
                text += "; a comment about step " + std::to_string(i) + "\n";
                break;
            case 1:
                text += "(defun c:step" + std::to_string(i) + " (/ pt ent)\n";
                break;
            case 2:
                text += "  (command \"_line\" (list 1.0 2.0) (list 3.0 4.0) \"\")\n";
                break;
            case 3:
                text += "  (setq ent (entget (car (entsel \"\\nPick: \"))))\n";
                break;
            case 4:
                // This case writes two lines, so i is advanced once more to count both of them
                // toward `lines`.
                text += ";| a block comment\n   over two lines |;\n";
                ++i;
                break;
            default:
                text += "  (princ (strcat \"value \" (rtos " + std::to_string(i) + ".5 2 2)))\n";
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // At least three repeats so that the median means something: "1" or a non-number gives 3, and
    // no argument gives 21.
    const int repeats = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to its argc and argv, so these locals must outlive `app`; the
    // array gives Qt a writable program name.
    int qtArgc = 1;
    char name[] = "kvz_window_bench";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);

    const fs::path dir = fs::temp_directory_path() / ("kvz-window-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "big.lsp").string();
    std::ofstream(file, std::ios::binary) << bigSource(100000);
    platform::ScriptedUi ui;
    platform::setUi(&ui);
    platform::Registry registry((dir / "registry").string());
    const std::string bin = platform::programFolder();

    kvz::CAnalyzerDlg window(registry, bin + "rules.kvz", bin + "lsp.ini");
    window.start();
    window.show();
    QApplication::processEvents();
    kvz::SECEditView* view = window.editorView();

    // openMs covers queuing the file, onOpenFile and a synchronous repaint of the viewport, so it
    // holds both the load and the first paint.
    const auto openStart = Clock::now();
    ui.queueOpenFiles({file});
    window.analyzer().onOpenFile();
    view->viewport()->repaint();
    const double openMs = millisecondsSince(openStart);
    const int lines = window.editorCtrl().lineCount();

    view->setFocus();
    std::vector<double> typing, paging;
    int colouredTyping = 0, colouredPaging = 0;
    view->takeColouredCount();
    window.editorCtrl().setCaret({50000, 2});
    window.editorCtrl().makeLineVisible(50000);
    view->viewport()->repaint();
    view->takeColouredCount();
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        // Each keystroke changes the text; the forced repaint puts the new paint inside the
        // measured time.
        QTest::keyClick(view, Qt::Key_X);
        view->viewport()->repaint();
        typing.push_back(millisecondsSince(start));
        colouredTyping += view->takeColouredCount();
    }
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        QTest::keyClick(view, Qt::Key_PageDown);
        view->viewport()->repaint();
        paging.push_back(millisecondsSince(start));
        colouredPaging += view->takeColouredCount();
    }
    std::printf("file: %d lines, %.1f MB; window %dx%d offscreen, %d visible lines; median of %d\n", lines,
                static_cast<double>(fs::file_size(file)) / 1e6, window.width(), window.height(),
                window.editorCtrl().visibleLineCount(), repeats);
    std::printf("%-34s %10.2f ms\n", "open in the window (load + paint)", openMs);
    std::printf("%-34s %10.3f ms   (%.1f lines coloured again each)\n", "repaint after a keystroke",
                median(typing), static_cast<double>(colouredTyping) / repeats);
    std::printf("%-34s %10.3f ms   (%.1f lines coloured each)\n", "repaint after a page-down", median(paging),
                static_cast<double>(colouredPaging) / repeats);
    // The keystrokes left the text modified; the flag is cleared before the window is destroyed at
    // the end of main.
    window.editorCtrl().setModified(false);
    // Unregisters the local ScriptedUi before the locals are destroyed.
    platform::setUi(nullptr);
    fs::remove_all(dir);
    return 0;
}
