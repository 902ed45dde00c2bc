// Test support: runs the stand-in host as a real process.
#include "migrate/hostapi/standin/tests/vexa_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The parent's environment, which is copied into the child's environment below.
extern char** environ;

namespace vexa::testing {

// mkdtemp replaces the XXXXXX in place, so pattern afterwards holds the folder it made. TMPDIR is
// used unless it is unset or empty.
TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexa-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

// The error_code overload keeps the destructor from throwing. If removal fails, the folder is left
// behind.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Binary mode writes the content bytes unchanged. A failed write is not reported.
std::string TempDir::write(const std::string& name, const std::string& content) const {
    std::string p = file(name);
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string binPath(const std::string& name) {
    const char* dir = std::getenv("KORVEL_BIN_DIR");
    if (dir && *dir) return std::string(dir) + "/" + name;
    std::error_code ec;
    // If the link cannot be read, the path is empty and the result becomes "/" + name.
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string() + "/" + name;
}

// The parent reads the child's output only after the child ends. Files in workDir are used instead
// of pipes, so the child can write any amount without blocking.
RunResult runVexa(const std::vector<std::string>& args, const std::string& stdinText,
                  const std::string& workDir, const std::vector<std::string>& env) {
    const std::string in = workDir + "/.vexa-stdin", out = workDir + "/.vexa-stdout",
                      err = workDir + "/.vexa-stderr";
    std::ofstream(in, std::ios::binary) << stdinText;

    std::vector<std::string> argStore{binPath("vexa")};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        // Any MIGRATE_REGISTRY or MIGRATE_DESKTOP already set is dropped, so the child sees only
        // the copies that point into workDir.
        if (s.rfind("MIGRATE_REGISTRY=", 0) == 0 || s.rfind("MIGRATE_DESKTOP=", 0) == 0) continue;
        envStore.push_back(s);
    }
    envStore.push_back("MIGRATE_REGISTRY=" + workDir + "/registry");
    envStore.push_back("MIGRATE_DESKTOP=" + workDir + "/desktop");
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in order in the child: descriptors 0, 1 and 2 are opened first, and the
    // chdir comes after them.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    // posix_spawn does not search PATH, so argv[0] must be the full path from binPath.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // When the spawn fails, exitCode stays -1 and err names the program.
    if (rc != 0) {
        result.err = "cannot start " + argStore[0];
        return result;
    }
    int status = 0;
    rusage usage{};
    // Waits again when interrupted by a signal. wait4 also fills usage with the child's resource
    // totals.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // User and system time are added up: for example 1 s 600000 µs plus 0 s 500000 µs gives 2.1.
    result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    result.peakMb = usage.ru_maxrss / 1024.0;
    // A child killed by signal 9 reports 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

}  // namespace vexa::testing
