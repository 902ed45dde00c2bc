// A private X server (Xvfb) for tests of windows: programs started on it, windows found by title, real
// keyboard and mouse input sent to them (xdotool), and PNG screenshots taken of them (ImageMagick).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "migrate/testing/program_run.h"

namespace migrate::testing {

/// An X window id; 0 for none.
using XWindow = unsigned long;

/// Starts its own Xvfb on a free display number and stops it (and waits for it to end) when it goes. When
/// Xvfb is missing or does not come up, ok() is false and error() says why: a window test must then fail, as
/// ./dev test installs Xvfb and the input and screenshot tools.
class XvfbDisplay {
  public:
    /// Starts Xvfb with one screen of `width` x `height` at 24 bits and waits (at most 10 s) until it accepts
    /// clients.
    explicit XvfbDisplay(int width = 1280, int height = 1024);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return server_ && server_->started() && !name_.empty(); }
    /// Why the display is not there, or why the last request failed.
    const std::string& error() const { return error_; }
    /// The display name, ":N".
    const std::string& name() const { return name_; }
    /// The process id of the X server.
    platform::ProcessId serverPid() const { return server_ ? server_->pid() : 0; }
    /// Environment changes that put a program on this display, Qt programs included (they are told to use X
    /// rather than the offscreen platform the other tests use).
    std::vector<std::string> environment() const;

    /// Starts `program` with `args` on this display (`how`'s environment changes applied after ours).
    std::unique_ptr<RunningProgram> start(const std::string& program, const std::vector<std::string>& args,
                                          platform::ProcessStart how = {}) const;

    /// The first visible window whose title is exactly `title`, waiting at most `limitMs` for it; 0 when none
    /// came.
    XWindow findWindow(const std::string& title, int limitMs = 10000);
    /// Gives `window` the keyboard focus, then presses each of `keys` ("a", "Return", "ctrl+s") as a real
    /// key.
    bool pressKeys(XWindow window, const std::vector<std::string>& keys);
    /// Gives `window` the keyboard focus, then types `text` key by key.
    bool typeText(XWindow window, const std::string& text);
    /// Moves the pointer to (`x`, `y`) inside `window` and clicks `button` (1 left, 3 right).
    bool click(XWindow window, int x, int y, int button = 1);
    /// Saves what `window` shows as a PNG file at `pngPath`.
    bool screenshot(XWindow window, const std::string& pngPath);

  private:
    /// Runs a tool (xdotool, import) on this display; its standard output, or nothing with error() set.
    bool runTool(const std::string& tool, const std::vector<std::string>& args, std::string* out = nullptr);

    std::unique_ptr<class TempFolder> folder_;
    std::unique_ptr<RunningProgram> server_;
    std::string name_;
    std::string error_;
};

}  // namespace migrate::testing
