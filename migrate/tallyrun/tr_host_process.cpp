// The host process: started so that it ends with the runner, watched and ended over the platform's processes.
#include "migrate/tallyrun/tr_host_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace tallyrun {

namespace {

/// The parent of a process as /proc tells it; 0 when it cannot be read.
ProcessId parentOf(const std::filesystem::path& procEntry) {
    std::ifstream in(procEntry / "stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    ProcessId parent = 0;
    return std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

/// In the child between fork and exec: only calls that are safe there. Reports errno through `report` and
/// ends when the host cannot be run.
[[noreturn]] void becomeHost(char* const* argv, const char* folder, pid_t runner, int report) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) ::sigaction(s, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // A group of its own: Ctrl+C at the runner's terminal reaches the runner, which shuts the host down.
    ::setpgid(0, 0);
    // The host ends with the runner, also when the runner is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != runner) ::_exit(127);
    int error = 0;
    if (::chdir(folder) != 0) {
        error = errno;
    } else {
        ::execve(argv[0], argv, environ);
        error = errno;
    }
    [[maybe_unused]] const ssize_t told = ::write(report, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

ProcessId vexaCreateProcess(const std::string& executable, const std::vector<std::string>& args,
                            std::string startFolder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (executable.empty() || !fs::is_regular_file(executable, ec)) {
        if (error) *error = "cannot find " + executable;
        return 0;
    }
    if (startFolder.empty()) startFolder = fs::current_path(ec).string();
    while (startFolder.size() > 1 && startFolder.back() == '/') startFolder.pop_back();
    if (!fs::is_directory(startFolder, ec)) {
        if (error) *error = "start folder does not exist: " + startFolder;
        return 0;
    }

    std::vector<std::string> words{executable};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (error) *error = std::string("cannot start the host: ") + std::strerror(errno);
        return 0;
    }
    const pid_t runner = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) becomeHost(argv.data(), startFolder.c_str(), runner, report[1]);
    ::close(report[1]);
    int childError = 0;
    ssize_t got = -1;
    if (pid > 0) {
        do got = ::read(report[0], &childError, sizeof childError);
        while (got < 0 && errno == EINTR);
    }
    ::close(report[0]);
    if (pid < 0 || got > 0) {
        const int why = pid < 0 ? errno : childError;
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (error) *error = "cannot start " + executable + " in " + startFolder + ": " + std::strerror(why);
        return 0;
    }
    return pid;
}

bool vexaProcessAlive(ProcessId pid) {
    return platform::processAlive(pid);
}

bool vexaWaitForEnd(ProcessId pid, int maxMs, int pollMs) {
    return !platform::waitForExit(pid, maxMs, pollMs);
}

bool vexaTerminate(ProcessId pid) {
    return platform::processAlive(pid) && platform::terminateProcess(pid);
}

std::vector<ProcessId> vexaProcessFamily(ProcessId pid) {
    if (!vexaProcessAlive(pid)) return {};
    std::multimap<ProcessId, ProcessId> children;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        children.emplace(parentOf(it->path()), std::stoi(name));
    }
    std::vector<ProcessId> family{pid};
    for (std::size_t i = 0; i < family.size(); ++i) {
        const auto [first, last] = children.equal_range(family[i]);
        for (auto it = first; it != last; ++it) family.push_back(it->second);
    }
    return family;
}

}  // namespace tallyrun
