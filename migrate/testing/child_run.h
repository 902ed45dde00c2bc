// A piece of a test run in a child process of its own: to race other processes, or to meet a full disk.
#pragma once

#include <cstdint>
#include <functional>

namespace migrate::testing {

/// Runs `body` in a forked child process and returns its result as the child's exit code (0 to 255), or 128
/// plus the signal that ended the child. The child leaves with _exit, so nothing of the parent's is flushed
/// or destroyed twice.
int runInChild(const std::function<int()>& body);

/// Starts `body` in a forked child process without waiting; the child's process id (0 when fork failed).
/// Collect it with waitForChild.
int startChild(const std::function<int()>& body);
/// Waits for child `pid` started by startChild: its exit code, 128 plus a signal, or -1 when there is none.
int waitForChild(int pid);

/// As runInChild, with every file the child writes limited to `limitBytes`: a write that would pass the
/// limit fails with EFBIG (as on a full disk) instead of killing the child.
int runWithFileSizeLimit(std::uint64_t limitBytes, const std::function<int()>& body);

}  // namespace migrate::testing
