// Pieces of tests run in forked child processes, with or without a file size limit.
#include "migrate/testing/child_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace migrate::testing {

int startChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // Only the low 8 bits of the body's result reach the parent, e.g. 256 arrives as 0.
    if (pid == 0) ::_exit(body());
    // A failed fork (-1) becomes 0.
    return pid > 0 ? pid : 0;
}

int waitForChild(int pid) {
    int status = 0;
    pid_t got;
    // waitpid is called again when a signal interrupts it.
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (pid <= 0 || got != pid) return -1;
    // A child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runInChild(const std::function<int()>& body) {
    return waitForChild(startChild(body));
}

int runWithFileSizeLimit(std::uint64_t limitBytes, const std::function<int()>& body) {
    return runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 125;
        return body();
    });
}

}  // namespace migrate::testing
