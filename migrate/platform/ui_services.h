// User-interface services: message boxes, file and folder dialogs, help, wait cursor and event-keeping
// pauses. The logic asks every question through this interface; the Qt implementation shows real dialogs, the
// scripted one (scripted_ui.h) answers from a queue and records what was asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Message box flags, with the platform's values. Combine a button set, an icon and options.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_SYSTEMMODAL = 0x1000,
    MB_HELP = 0x4000,
};

/// Message box answers, with the platform's values.
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

/// One filter of a file dialog: a description and patterns separated by ';' ("Drawings", "*.dwg;*.dxf").
struct FileFilter {
    std::string description;
    std::string patterns;
};

struct FileDialogRequest {
    std::string title;
    std::string initialFolder;
    std::string initialName;
    std::vector<FileFilter> filters;
    std::string defaultExtension;  // without the dot
    bool allowMultiple = false;    // file-open only
    bool mustExist = true;         // file-open only
    bool confirmOverwrite = true;  // file-save only
};

class UiServices {
  public:
    virtual ~UiServices() = default;

    /// Shows a message box and returns the answer (an MessageBoxAnswer value).
    virtual int messageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    /// Asks for one or more existing files; empty when cancelled. Full paths.
    virtual std::vector<std::string> openFiles(const FileDialogRequest& request) = 0;
    /// Asks for a file name to save to; nullopt when cancelled.
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    /// Asks for a folder; nullopt when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& title,
                                                    const std::string& initialFolder) = 0;
    /// Opens a help file of the suite at a topic (empty topic: contents).
    virtual void showHelp(const std::string& helpFile, const std::string& topic) = 0;
    /// Shows or hides the wait cursor.
    virtual void setWaitCursor(bool on) = 0;
    /// Lets pending window events run once.
    virtual void processEvents() = 0;
    /// Pauses `ms` milliseconds of the process clock while window events keep flowing.
    virtual void pauseMs(int ms) = 0;
};

/// The process-wide services: a console implementation (messages on standard error, the default button
/// answered, dialogs cancelled) unless a program or test installed another.
UiServices& ui();
/// Installs `services` (nullptr restores the console implementation). The caller keeps ownership.
void setUi(UiServices* services);

/// Text of a button set for console output and logs ("OK", "Yes/No", ...).
std::string buttonSetName(unsigned flags);

}  // namespace platform
