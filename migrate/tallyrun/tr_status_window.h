// The shared please-wait window as the logic sees it: a status text and whether its Cancel button shows.
#pragma once

#include <string>

namespace tallyrun {

struct StatusText {
    std::string text;  // empty: no status (the window hides)
    bool cancelVisible = false;
    bool operator==(const StatusText&) const = default;
};

/// The status window's two operations. Its Cancel button (and its close box) empty the text.
class StatusWindow {
  public:
    virtual ~StatusWindow() = default;
    /// The current text and whether Cancel is visible.
    virtual StatusText statusGet() const = 0;
    /// Shows a text (empty: none) and shows or hides Cancel.
    virtual void statusSet(const StatusText& status) = 0;
};

/// The program's status window, or nullptr while there is none (a command-line tool, a test without one).
StatusWindow* statusWindow();
/// Installs the program's status window (nullptr: none). The caller keeps ownership.
void setStatusWindow(StatusWindow* window);

/// Shows a text in the status window for the lifetime of the scope and puts the previous text back at its
/// end. Does nothing when there is no status window.
class StatusScope {
  public:
    StatusScope(const std::string& text, bool cancelVisible = false);
    ~StatusScope();
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

  private:
    StatusWindow* window_;
    StatusText previous_;
};

}  // namespace tallyrun
