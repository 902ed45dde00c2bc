// Built programs started as real processes, waited for with a limit, killed at the end.
#include "migrate/testing/program_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace migrate::testing {

namespace {

using Clock = std::chrono::steady_clock;

/// Reaps child `pid` if it has ended (or waits for it when `block`); how it ended, or nothing.
std::optional<ProcessEnd> reap(platform::ProcessId pid, bool block) {
    // With WNOHANG, 0 means the child is still running. wait4 also fills `usage` with the child's
    // CPU times and its peak resident size.
    int status = 0;
    rusage usage{};
    pid_t got;
    // wait4 is called again when a signal interrupts it.
    while ((got = ::wait4(pid, &status, block ? 0 : WNOHANG, &usage)) < 0 && errno == EINTR) {
    }
    if (got == 0) return std::nullopt;
    ProcessEnd end;
    if (got == pid) {
        end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // User and system time are added, e.g. 1.5 s and 0.25 s give 1.75.
        end.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
        end.peakMb = usage.ru_maxrss / 1024.0;
    }
    return end;  // not our child (or reaped elsewhere): nothing more to learn
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const platform::ProcessStart& how) {
    // pid_ is 0 when the process could not be started, and error_ holds the reason.
    pid_ = platform::createProcess(program, args, how, &error_);
    stdoutFile_ = how.stdoutFile;
}

RunningProgram::~RunningProgram() {
    // A program still running when its object is destroyed is killed and reaped.
    if (pid_ != 0) kill();
}

std::optional<ProcessEnd> RunningProgram::wait(int limitMs) {
    // Once the program has ended, every call returns the same result; a program that never started
    // gives nothing.
    if (end_ || pid_ == 0) return end_;
    // A negative limit waits with no deadline.
    if (limitMs < 0) return end_ = reap(pid_, true);
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    // Short sleeps at first, so that quick programs are seen at once; longer ones later.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        // end_ is set on every poll, so an end found here is kept for later calls.
        if ((end_ = reap(pid_, false))) return end_;
        const auto now = Clock::now();
        if (now >= deadline) return std::nullopt;
        // The sleeps double from 0.2 ms up to 10 ms and never go past the deadline.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

std::string RunningProgram::unreadOutput() const {
    std::ifstream in(stdoutFile_, std::ios::binary);
    // Reading starts at outputRead_, the count of bytes already handed out as lines.
    if (stdoutFile_.empty() || !in.seekg(static_cast<std::streamoff>(outputRead_))) return {};
    std::ostringstream rest;
    rest << in.rdbuf();
    return rest.str();
}

int RunningProgram::exitCode(int limitMs) {
    const auto end = wait(limitMs);
    // -1 when the program did not end within the limit or never started.
    return end ? end->exitCode : -1;
}

std::string RunningProgram::nextOutputLine(int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        // Whether it had ended is asked before reading, so that nothing it wrote before its end is missed.
        const bool ended = !started() || wait(0).has_value();
        const std::string unread = unreadOutput();
        const auto lineEnd = unread.find('\n');
        // A line is returned at its newline. A last line without one is returned only after the
        // program has ended, so a line still being written is not cut in two.
        if (lineEnd != std::string::npos || (ended && !unread.empty())) {
            const std::string line = unread.substr(0, lineEnd);
            // The newline is used up but not returned, e.g. "ok\n" gives "ok" and moves on by 3
            // bytes.
            outputRead_ += lineEnd == std::string::npos ? unread.size() : lineEnd + 1;
            return line;
        }
        // An empty string means the output has ended or the time is up.
        if (ended || Clock::now() >= deadline) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ProcessEnd RunningProgram::kill() {
    if (pid_ == 0) return {};
    if (!end_) {
        ::kill(pid_, SIGKILL);
        end_ = reap(pid_, true);
    }
    return *end_;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
    // The program's input, output and errors are files in a fresh temporary folder.
    TempFolder streams("korvel-run");
    platform::ProcessStart how;
    how.startFolder = options.folder;
    how.stdinFile = streams.write("in", options.input);
    how.stdoutFile = streams / "out";
    // With errorsIntoOutput both streams go to one file, and run.err stays empty.
    how.stderrFile = options.errorsIntoOutput ? how.stdoutFile : streams / "err";
    how.environment = options.environment;

    ProgramRun run;
    const auto start = Clock::now();
    RunningProgram process(program, args, how);
    if (!process.started()) {
        run.err = process.error();
        return run;
    }
    // On a time-out the program is killed and timedOut is set; the exit code then comes from the
    // kill, 128 + 9 = 137.
    std::optional<ProcessEnd> end = process.wait(options.limitMs);
    if (!end) {
        run.timedOut = true;
        end = process.kill();
    }
    // seconds is wall-clock time, including any wait for the kill.
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.exitCode = end->exitCode;
    run.cpuSeconds = end->cpuSeconds;
    run.peakMb = end->peakMb;
    // The files are read only after the process has been reaped, so everything it wrote is in
    // them.
    run.out = readFile(how.stdoutFile);
    if (!options.errorsIntoOutput) run.err = readFile(how.stderrFile);
    return run;
}

}  // namespace migrate::testing
