// Scripted user-interface services for tests: answers come from queues, every question is recorded.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "migrate/platform/ui_services.h"

namespace platform {

class ScriptedUi final : public UiServices {
  public:
    struct Question {
        std::string kind;  // "message", "open", "save", "folder", "help"
        std::string text;  // message text, or help topic
        std::string caption;
        unsigned flags = 0;
    };

    /// Queues the next message box answer. With the queue empty, a box gets its default button.
    void queueAnswer(int answer);
    /// Queues the result of the next file-open dialog (empty: cancelled).
    void queueOpenFiles(std::vector<std::string> files);
    /// Queues the result of the next file-save or folder dialog (nullopt: cancelled).
    void queueSaveFile(std::optional<std::string> file);
    void queueFolder(std::optional<std::string> folder);

    /// Every question asked so far, in order.
    std::vector<Question> questions() const;
    /// Only the message boxes.
    std::vector<Question> messages() const;
    void clearQuestions();
    bool waitCursor() const { return waitCursor_; }

    int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& initialFolder) override;
    void showHelp(const std::string& helpFile, const std::string& topic) override;
    void setWaitCursor(bool on) override { waitCursor_ = on; }
    void processEvents() override {}
    /// Sleeps on the process clock (a virtual clock advances at once).
    void pauseMs(int ms) override;

  private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::deque<std::vector<std::string>> openResults_;
    std::deque<std::optional<std::string>> saveResults_;
    std::deque<std::optional<std::string>> folderResults_;
    std::vector<Question> questions_;
    bool waitCursor_ = false;
};

/// The answer a message box gives when its default button is pressed.
int defaultAnswer(unsigned flags);

}  // namespace platform
