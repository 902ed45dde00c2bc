// A fresh temporary folder for one test or benchmark, removed with everything in it at the end.
#pragma once

#include <string>

namespace migrate::testing {

/// A new, empty folder under the system's temporary folder ($TMPDIR, else /tmp). The destructor removes it
/// with everything in it, read-only entries included.
class TempFolder {
  public:
    /// Makes the folder, its name starting with `prefix`. Throws std::runtime_error when it cannot be made.
    explicit TempFolder(const std::string& prefix = "korvel-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder, without a trailing '/'.
    const std::string& path() const { return path_; }
    /// The path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    /// Writes `content` to `name` inside the folder (making its parent folders) and returns its path.
    std::string write(const std::string& name, const std::string& content) const;

  private:
    std::string path_;
};

}  // namespace migrate::testing
