// tallyrun: the batch runner. At a display it shows its main window (with a project name: that project; with
// "/RUN PROJECT.scp": runs it and ends). Without a display "tallyrun /RUN PROJECT.scp" runs the project and
// ends when the run ends.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "migrate/platform/process.h"
#include "migrate/platform/qt/qt_ui.h"
#include "migrate/tallyrun/tr_run_command.h"
#include "migrate/tallyrun/tr_run_command_report.h"
#include "migrate/tallyrun/tr_run_state.h"
#include "migrate/tallyrun/ui/tr_console_ui.h"
#include "migrate/tallyrun/ui/tr_main_window_program.h"
#include "migrate/tallyrun/ui/tr_run_form.h"

namespace {

std::atomic<bool> g_endRequested{false};
/// Where the run's events are printed: standard output as the runner was given it.
std::FILE* g_events = stdout;

void requestEnd(int) {
    g_endRequested = true;
}

/// Writes one line at once, so that the lines of runners sharing a terminal do not mix.
void printLine(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), g_events);
    std::fflush(g_events);
}

/// Keeps standard output for the run's events: the hosts the run starts inherit the null device in its place
/// (what they print reaches the run log through their own log files).
void keepStandardOutputForEvents() {
    std::fflush(stdout);
    const int events = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::FILE* out = events >= 0 ? ::fdopen(events, "w") : nullptr;
    if (out && null >= 0) {
        g_events = out;
        ::dup2(null, STDOUT_FILENO);
    }
    if (null >= 0) ::close(null);
}

/// Off screen, Qt's notes about what its offscreen platform cannot do are of no use to anyone.
void onlyQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Without a display the windows live on Qt's offscreen platform and the run is followed on the terminal.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool console = qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen";
    if (console) {
        keepStandardOutputForEvents();
        qInstallMessageHandler(onlyQtErrors);
    }
    QApplication app(argc, argv);

    platform::QtUi qtUi("Tallyrun.hlp");
    tallyrun::trConsoleUi consoleUi(qtUi);
    platform::setUi(console ? static_cast<platform::UiServices*>(&consoleUi) : &qtUi);

    const std::vector<std::string> words(argv + 1, argv + argc);
    if (!console) return tallyrun::trRunMainWindow(qtUi, words, argv[0]);
    const std::string projectPath = tallyrun::trRunCommandProject(words);
    if (projectPath.empty()) {
        std::fputs(tallyrun::kNeedsDisplayText, stderr);
        return 1;
    }
    tallyrun::trProjectClass project;
    if (!tallyrun::trOpenProjectQuietly(projectPath, project)) return tallyrun::kRunCouldNotRun;
    std::vector<std::string> missing;
    if (tallyrun::project_complete(project, true) || !tallyrun::ProjectValidate(project, missing))
        return tallyrun::kRunCouldNotRun;

    tallyrun::trRunForm form(platform::clock());
    // The run is followed on the terminal line by line.
    tallyrun::trRunConsoleReport report(project.ProjectName(),
                                        "[" + std::to_string(platform::currentProcessId()) + "] ", printLine,
                                        [] { return platform::clock().nowMs(); });
    form.engine().setEventListener(
        [&report](const tallyrun::trRunEventRecord& event) { report.event(event); });
    form.setOnRunEnded([&app] { app.quit(); });

    // Told to end (Ctrl+C, a service stop): the host is shut down and the run ends as after "No".
    std::signal(SIGINT, requestEnd);
    std::signal(SIGTERM, requestEnd);
    QTimer endWatch;
    QObject::connect(&endWatch, &QTimer::timeout, [&form, &report] {
        if (!g_endRequested.exchange(false)) return;
        report.stopped();
        form.engine().stopRun();
    });
    endWatch.start(200);

    tallyrun::runState().start();
    report.start();
    form.engine().setProjectName(project.ProjectName());
    QTimer::singleShot(0, [&form] { form.engine().initProjectRun(); });
    app.exec();
    tallyrun::runState().justStarted = false;

    return report.finish();
}
