// The stand-in host's windows on the desktop and its user-interface thread: the main frame, the second
// frame, the command window and modal dialogs; typed input (WM_COPYDATA with data 1, or keys) goes to the
// command line, WM_CLOSE on the main frame ends the host (asking to save a changed drawing first).
//
// The thread that runs the command loop is the user-interface thread: window messages are answered while
// it waits for a command line, while a modal dialog shows and during a wait, and not while a command runs.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "migrate/hostapi/standin/command_lines.h"
#include "migrate/hostapi/standin/dialog_layouts.h"
#include "migrate/platform/desktop_server.h"

namespace vexa {

class Host;

class HostDesktop final : public platform::desktop::WindowHandler {
  public:
    using Hwnd = platform::desktop::Hwnd;

    /// Serves the host's windows. nullptr with `error` filled when the desktop cannot be had.
    static std::unique_ptr<HostDesktop> start(Host& host, std::string* error);
    ~HostDesktop() override;
    HostDesktop(const HostDesktop&) = delete;
    HostDesktop& operator=(const HostDesktop&) = delete;

    /// The command lines typed into the host or read from standard input.
    std::istream& commandLines() { return commandStream_; }
    /// Reads standard input into the command lines on a thread of its own; with `endsHost` the host
    /// ends when standard input ends.
    void readStandardInput(bool endsHost);
    /// Shows the drawing's name in the main frame's caption.
    void showDrawingName(const std::string& name);

    /// Shows a modal dialog (the main frame disabled meanwhile) and lets window messages run until it
    /// closes. Returns the caption of the button that closed it, empty when WM_CLOSE did.
    std::string runDialog(const DialogLayout& layout);
    /// Lets window messages run for `ms` milliseconds, or until the host is asked to end.
    void pumpFor(int ms);
    /// The user-interface thread stops answering for good.
    [[noreturn]] void hang();
    /// From now on WM_CLOSE on the main frame is ignored.
    void ignoreClose() { ignoreClose_ = true; }

    // Window messages, on the user-interface thread.
    std::int64_t onCopyData(Hwnd h, std::uint64_t data, const std::string& bytes) override;
    void onKey(const platform::desktop::KeyEvent& ev) override;
    void onButtonClick(Hwnd button) override;
    void onClose(Hwnd h) override;

  private:
    struct OpenDialog {
        DialogLayout layout;
        Hwnd window = 0;
        bool closed = false;
        std::string closedBy;
    };

    HostDesktop(Host& host, std::unique_ptr<platform::desktop::DesktopServer> server);
    void createFrames();
    void type(char c);
    void closeDialog(OpenDialog& d, const std::string& closedBy);
    void closeMainFrame();
    void quit();
    OpenDialog* dialogOf(Hwnd h);
    std::string roleOf(Hwnd h);
    void trace(const std::string& line);

    Host& host_;
    std::unique_ptr<platform::desktop::DesktopServer> server_;
    CommandLines lines_;
    std::istream commandStream_;
    Hwnd mainFrame_ = 0;
    Hwnd secondFrame_ = 0;
    Hwnd commandWindow_ = 0;
    Hwnd commandEdit_ = 0;
    std::vector<OpenDialog*> dialogs_;
    bool ignoreClose_ = false;
    std::string tracePath_;
    std::thread stdinReader_;
    int stopReader_[2] = {-1, -1};
};

}  // namespace vexa
