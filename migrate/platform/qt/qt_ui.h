// The user-interface services shown with Qt: message boxes, file and folder dialogs, the help viewer,
// the wait cursor and pauses that keep the event loop running.
#pragma once

#include <memory>
#include <string>

#include "migrate/platform/ui_services.h"

class QWidget;

namespace platform {

class HelpViewer;

class QtUi final : public UiServices {
  public:
    /// `programHelpFile` is what the Help button of a message box (MB_HELP) opens, e.g. "Tallyrun.hlp".
    explicit QtUi(std::string programHelpFile = {});
    ~QtUi() override;

    /// Dialogs open over this window (default: the active window).
    void setParentWindow(QWidget* window) { parent_ = window; }

    /// The buttons of `flags`' button set, its icon and its default button (MB_DEFBUTTON2/3); MB_HELP adds a
    /// Help button that opens the program's help and leaves the question open; MB_SYSTEMMODAL keeps the box
    /// on top. Returns the answer of the button pressed; closing the box answers Cancel where there is one.
    int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    /// Asks before replacing an existing file when `confirmOverwrite` is set.
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& initialFolder) override;
    /// Shows the help file (see findHelpFile) in the built-in viewer, modelessly; a missing file is told in
    /// a message box.
    void showHelp(const std::string& helpFile, const std::string& topic) override;
    void setWaitCursor(bool on) override;
    void processEvents() override;
    /// On the real clock runs the event loop for `ms`; on another clock (a test's virtual clock) runs the
    /// pending events once and lets that clock sleep.
    void pauseMs(int ms) override;

    /// The help viewer once it has been shown, else nullptr.
    HelpViewer* helpViewer() const { return helpViewer_.get(); }

  private:
    QWidget* parentWindow() const;
    /// The path of a help file; empty, after telling the user over `parent`, when it cannot be found.
    std::string helpPath(const std::string& helpFile, QWidget* parent);

    std::string programHelpFile_;
    QWidget* parent_ = nullptr;
    std::unique_ptr<HelpViewer> helpViewer_;
    bool waitCursor_ = false;
};

}  // namespace platform
