// Processes and the identity of this user and computer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using ProcessId = std::int32_t;

ProcessId currentProcessId();
/// The folder of the running program, ending in '/'; empty when it cannot be told.
std::string programFolder();
/// The path of the executable `program`: itself when it names a folder, else the first match in the folders
/// of PATH (/usr/bin and /bin when PATH is not set); empty when there is none.
std::string findProgram(const std::string& program);
/// Login name of this user; empty when unavailable.
std::string loginName();
/// Name of this computer; empty when unavailable.
std::string computerName();
/// The environment variable USERDOMAIN; empty when unset.
std::string userDomain();
/// `TMPDIR`, else "/tmp/"; always ending in '/'.
std::string tempFolder();

/// Where a new process starts and where its standard streams go. An empty field keeps what this process has.
struct ProcessStart {
    std::string startFolder;  ///< the folder it starts in
    std::string stdinFile;    ///< standard input read from this file
    std::string stdoutFile;   ///< standard output into this file, created or emptied
    std::string stderrFile;   ///< standard error into this file, created or emptied (may equal stdoutFile)
    /// Changes to the inherited environment, in order: "NAME=VALUE" sets NAME, a bare "NAME" removes it.
    std::vector<std::string> environment;
};

/// Starts `program` with `args` (not including argv[0]) in `startFolder` (empty: the current folder).
/// Returns the process id, or 0 with `error` filled when the program could not be started.
ProcessId createProcess(const std::string& program, const std::vector<std::string>& args,
                        const std::string& startFolder, std::string* error);
/// Starts `program` with `args` as `how` says. Returns the process id, or 0 with `error` filled when the
/// program, its folder or one of its stream files could not be used.
ProcessId createProcess(const std::string& program, const std::vector<std::string>& args,
                        const ProcessStart& how, std::string* error);
/// True while the process exists and has not ended (an ended child of ours is reaped). Id 0 never lives.
bool processAlive(ProcessId pid);
/// Polls every `pollMs` on the process clock, pumping events, until the process has ended or `timeoutMs`
/// passed (negative: no limit). True when it has ended.
bool waitForExit(ProcessId pid, int timeoutMs, int pollMs = 100);
/// Ends the process at once (SIGKILL) and reaps it when it is our child. True when it is gone afterwards.
bool terminateProcess(ProcessId pid);

}  // namespace platform
