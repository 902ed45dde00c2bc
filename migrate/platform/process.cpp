// Processes (spawn, alive, wait, terminate) and the identity of this user and computer, on POSIX.
#include "migrate/platform/process.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "migrate/platform/clock.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

// The environment of this process, a null-terminated array of "NAME=VALUE" strings.
// changedEnvironment copies it, and createProcess hands it on unchanged when no changes are asked
// for.
extern char** environ;

namespace platform {

ProcessId currentProcessId() {
    return static_cast<ProcessId>(::getpid());
}

// readlink adds no terminator, so the string is built from exactly n bytes; one byte of the buffer
// is kept spare. A failure (-1) or an empty link gives an empty folder.
std::string programFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? folderOf(std::string(path, static_cast<std::size_t>(n))) : std::string();
}

// A name with a '/' is checked as given, relative to the current folder. A bare name is tried in
// each PATH folder in order, and the first match wins. Empty PATH entries are skipped rather than
// read as the current folder.
std::string findProgram(const std::string& program) {
    const auto executable = [](const std::string& path) {
        return ::access(path.c_str(), X_OK) == 0 && fileExists(path);
    };
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return executable(program) ? program : std::string();
    const char* path = std::getenv("PATH");
    for (const std::string& folder : split(path && *path ? path : "/usr/bin:/bin", ':')) {
        if (folder.empty()) continue;
        // The separator is added only when the folder lacks one. With PATH "/opt/bin/:/usr/bin"
        // and "cc", the candidates are "/opt/bin/cc" and then "/usr/bin/cc".
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + program;
        if (executable(candidate)) return candidate;
    }
    return {};
}

// The password entry of the effective user comes first. LOGNAME, then USER, are used only when
// there is no entry, and an empty value is passed over.
std::string loginName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    for (const char* var : {"LOGNAME", "USER"}) {
        if (const char* v = std::getenv(var); v && *v) return v;
    }
    return {};
}

// gethostname need not terminate a name it cuts short. The buffer is zeroed and one byte is held
// back, so it always ends in '\0'. "build7.lab.local" gives "build7"; a name without a dot stays
// whole, since substr(0, npos) takes everything.
std::string computerName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    std::string host = name;
    return host.substr(0, host.find('.'));  // the short name, as the platform's computer name
}

// A USERDOMAIN that is set but empty also gives an empty string.
std::string userDomain() {
    const char* v = std::getenv("USERDOMAIN");
    return v ? v : "";
}

// An empty TMPDIR counts as unset. "/var/tmp" becomes "/var/tmp/".
std::string tempFolder() {
    const char* v = std::getenv("TMPDIR");
    std::string folder = (v && *v) ? v : "/tmp/";
    if (folder.back() != '/') folder += '/';
    return folder;
}

namespace {

/// This process's environment with `changes` ("NAME=VALUE" sets, "NAME" removes) applied, in order.
std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
    // Changes apply in order, so the last one for a name wins: {"A=1", "A"} removes A, and {"A",
    // "A=2"} leaves A=2. A set removes every existing entry for the name and appends the new one
    // at the end.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        const auto eq = change.find('=');
        // The prefix keeps the '=', so removing "PATH" leaves "PATHEXT=..." alone. For a bare
        // name, eq is npos and the whole string is the name.
        const std::string prefix = change.substr(0, eq) + "=";
        std::erase_if(env, [&](const std::string& v) { return v.starts_with(prefix); });
        if (eq != std::string::npos) env.push_back(change);
    }
    return env;
}

}  // namespace

ProcessId createProcess(const std::string& program, const std::vector<std::string>& args,
                        const std::string& startFolder, std::string* error) {
    ProcessStart how;
    how.startFolder = startFolder;
    return createProcess(program, args, how, error);
}

ProcessId createProcess(const std::string& program, const std::vector<std::string>& args,
                        const ProcessStart& how, std::string* error) {
    // argv[0] is the program as the caller wrote it. The pointers point into strings owned by the
    // caller and the args vector, so they stay valid until the spawn call returns. The const_cast
    // only satisfies posix_spawn's signature.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // envStore owns the strings that envp points into, so it must live until the spawn call. With
    // no changes, envp stays empty and the child gets environ.
    std::vector<std::string> envStore;
    std::vector<char*> envp;
    if (!how.environment.empty()) {
        envStore = changedEnvironment(how.environment);
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    // File actions run in the child before the program is loaded. A failing chdir or open is
    // reported through rc below, like a program that cannot be found.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!how.startFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, how.startFolder.c_str());
    // Stream files are opened before the change of folder takes effect, so relative names are ours.
    if (!how.stdinFile.empty())
        posix_spawn_file_actions_addopen(&actions, 0, how.stdinFile.c_str(), O_RDONLY, 0);
    // Output files are created with mode 0644, before the umask is applied, and are emptied when
    // they already exist.
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    if (!how.stdoutFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, how.stdoutFile.c_str(), kWrite, 0644);
    if (!how.stderrFile.empty()) {
        // The same file for both streams is opened once and duplicated, so the two streams share
        // one offset. Two separate opens with O_TRUNC would overwrite each other's output.
        if (how.stderrFile == how.stdoutFile && !how.stdoutFile.empty())
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, how.stderrFile.c_str(), kWrite, 0644);
    }
    // The child starts with default signal handling, whatever this process ignores.
    posix_spawnattr_t attr;
    // Resetting every signal to its default undoes signals this process ignores, which would
    // otherwise stay ignored in the child. The empty mask leaves no signal blocked. Neither
    // attribute takes effect without the flags set on the last line of this block.
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    char** env = envp.empty() ? environ : envp.data();
    pid_t pid = 0;
    // A bare name makes posix_spawnp search PATH; a name with a '/' is used as the path itself.
    const bool searchPath = program.find('/') == std::string::npos;
    const int rc = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), env)
                              : ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), env);
    // The action and attribute objects are released on both outcomes, before rc is looked at.
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself rather than setting errno, hence strerror(rc).
    // For example: "cannot start tool in /work: No such file or directory".
    if (rc != 0) {
        if (error) {
            *error = "cannot start " + program + (how.startFolder.empty() ? "" : " in " + how.startFolder) +
                     ": " + std::strerror(rc);
        }
        // 0 is never the id of a started process, so it marks the failure.
        return 0;
    }
    return static_cast<ProcessId>(pid);
}

namespace {

/// State letter of a process from /proc ('Z' for a zombie), or 0 when it does not exist.
char procState(ProcessId pid) {
    // The stat line reads "PID (name) STATE ...". The name may hold spaces or ')', so the last ')'
    // is searched for, and the state letter sits two characters after it. For "42 (my prog) Z 1",
    // this gives 'Z'. A missing file fails getline and gives 0.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const auto close = line.rfind(')');
    return (close != std::string::npos && close + 2 < line.size()) ? line[close + 2] : 0;
}

}  // namespace

// waitpid with WNOHANG answers for our own children and reaps an ended one. Its exit status is
// thrown away here. For any other process it fails, and the signal-0 kill then tests whether the
// process exists: EPERM means it exists but belongs to someone else.
bool processAlive(ProcessId pid) {
    if (pid <= 0) return false;
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) return false;  // our child, ended just now
    if (reaped == 0) return true;     // our child, still running
    // Not our child: it lives while it exists and is not a zombie waiting for its own parent.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    const char state = procState(pid);
    // A zombie ('Z') or dead ('X') entry counts as ended, like a vanished one.
    return state != 0 && state != 'Z' && state != 'X';
}

// The deadline is kept on clock(), which may be a virtual clock, and every pause goes through ui()
// so events keep flowing. The last pause is cut to the time left: a 250 ms limit with 100 ms polls
// pauses 100, 100 and 50 ms. A limit of 0 checks once. Polls below 1 ms are raised to 1 ms.
bool waitForExit(ProcessId pid, int timeoutMs, int pollMs) {
    const std::int64_t start = clock().nowMs();
    if (pollMs < 1) pollMs = 1;
    for (;;) {
        if (!processAlive(pid)) return true;
        if (timeoutMs >= 0) {
            const std::int64_t left = start + timeoutMs - clock().nowMs();
            if (left <= 0) return false;
            ui().pauseMs(static_cast<int>(std::min<std::int64_t>(pollMs, left)));
        } else {
            ui().pauseMs(pollMs);
        }
    }
}

bool terminateProcess(ProcessId pid) {
    if (pid <= 0) return false;
    // ESRCH means the process is already gone; the checks below still confirm it.
    if (::kill(pid, SIGKILL) != 0 && errno != ESRCH) return false;
    // waitpid blocks until our child ends and reaps it. For another process it fails at once.
    if (::waitpid(pid, nullptr, 0) == pid) return true;  // our child: reaped
    // Someone else's process: give the kernel a moment to finish it off.
    for (int i = 0; i < 200 && processAlive(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !processAlive(pid);
}

}  // namespace platform
