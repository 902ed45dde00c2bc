// Built programs started as real processes for tests and benchmarks: their input and output in files, their
// end waited for with a limit, and nothing left running afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "migrate/platform/process.h"

namespace migrate::testing {

/// How a process ended and what it used.
struct ProcessEnd {
    int exitCode = -1;      ///< its exit code, or 128 plus the signal that ended it
    double cpuSeconds = 0;  ///< user and system time it used
    double peakMb = 0;      ///< its largest resident size
};

/// A started process that is killed and reaped when the object goes, so that a failed test leaves nothing
/// running.
class RunningProgram {
  public:
    /// Starts `program` with `args` as `how` says; started() tells whether it did, error() why not.
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const platform::ProcessStart& how = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ != 0; }
    /// Why the program could not be started; empty when it was.
    const std::string& error() const { return error_; }
    platform::ProcessId pid() const { return pid_; }

    /// Waits at most `limitMs` of real time (negative: no limit) for the end. How it ended, or nothing while
    /// it still runs. Once it has ended, every later call returns the same.
    std::optional<ProcessEnd> wait(int limitMs);
    /// As wait: its exit code, or -1 while it still runs after `limitMs` (it is then left running).
    int exitCode(int limitMs = 60000);
    /// Ends it at once (SIGKILL) unless it has ended already; returns how it ended.
    ProcessEnd kill();

    /// The next line (without its end) that it wrote to its standard output file, waiting at most `limitMs`
    /// for it. Empty when none came in time, or when it ended without writing another; what it wrote after
    /// its last line end comes as a last line.
    std::string nextOutputLine(int limitMs = 10000);

  private:
    /// What its standard output file holds beyond what nextOutputLine returned.
    std::string unreadOutput() const;

    platform::ProcessId pid_ = 0;
    std::string stdoutFile_;
    std::size_t outputRead_ = 0;
    std::string error_;
    std::optional<ProcessEnd> end_;
};

/// A start with standard output into `stdoutFile`, as RunningProgram::nextOutputLine follows it.
inline platform::ProcessStart outputInto(const std::string& stdoutFile) {
    platform::ProcessStart how;
    how.stdoutFile = stdoutFile;
    return how;
}

/// What runProgram saw.
struct ProgramRun {
    int exitCode = -1;      ///< as ProcessEnd; -1 when it could not be started
    bool timedOut = false;  ///< it outlived its limit and was killed
    std::string out;        ///< everything it wrote to standard output
    std::string err;        ///< everything it wrote to standard error, or why it could not be started
    double seconds = 0;     ///< wall time from start to end
    double cpuSeconds = 0;
    double peakMb = 0;
};

/// How runProgram runs a program.
struct RunOptions {
    std::string input;                     ///< its standard input
    std::string folder;                    ///< where it runs; empty: the current folder
    std::vector<std::string> environment;  ///< as platform::ProcessStart::environment
    int limitMs = 60000;                   ///< killed after this much real time
    bool errorsIntoOutput = false;         ///< standard error goes to `out` too, in order; `err` stays empty
};

/// Runs `program` with `args` to its end (or its limit), its standard streams through files of a private
/// temporary folder.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

}  // namespace migrate::testing
