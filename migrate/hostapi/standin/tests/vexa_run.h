// Test support: runs the stand-in host `vexa` as a real process in a temporary folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vexa::testing {

/// A temporary folder removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    /// path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// Writes a file in the folder and returns its path.
    std::string write(const std::string& name, const std::string& content) const;

  private:
    std::string path_;
};

std::string readFile(const std::string& path);

struct RunResult {
    int exitCode = -1;  // 128 + signal when killed by one
    std::string out;
    std::string err;
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // user and system time of the process
    double peakMb = 0;      // its largest resident size
};

/// Runs `vexa` (from KORVEL_BIN_DIR) with `args` in `workDir`, feeding `stdinText` on standard input, with
/// MIGRATE_REGISTRY and MIGRATE_DESKTOP pointing into `workDir` and `env` ("NAME=VALUE") added.
RunResult runVexa(const std::vector<std::string>& args, const std::string& stdinText,
                  const std::string& workDir, const std::vector<std::string>& env = {});

/// Path of a built program or library in KORVEL_BIN_DIR, else beside the running program.
std::string binPath(const std::string& name);

}  // namespace vexa::testing
