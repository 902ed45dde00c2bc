// Scripted user-interface services for tests.
#include "migrate/platform/scripted_ui.h"

#include "migrate/platform/clock.h"

namespace platform {

// Every queue and the question record are touched only under mutex_, so a test thread may queue
// answers while the code under test asks from another thread; each queued answer is taken by one
// message box, oldest first.
void ScriptedUi::queueAnswer(int answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

// An empty list queued here reads the same as an empty queue: the dialog counts as cancelled.
void ScriptedUi::queueOpenFiles(std::vector<std::string> files) {
    std::lock_guard lock(mutex_);
    openResults_.push_back(std::move(files));
}

// Feeds only saveFile; chooseFolder draws from its own queue, filled by queueFolder.
void ScriptedUi::queueSaveFile(std::optional<std::string> file) {
    std::lock_guard lock(mutex_);
    saveResults_.push_back(std::move(file));
}

void ScriptedUi::queueFolder(std::optional<std::string> folder) {
    std::lock_guard lock(mutex_);
    folderResults_.push_back(std::move(folder));
}

// Returns a copy, so the caller may inspect it while later questions keep being recorded.
std::vector<ScriptedUi::Question> ScriptedUi::questions() const {
    std::lock_guard lock(mutex_);
    return questions_;
}

// Filters the record by kind "message" and keeps the order in which the boxes were asked.
std::vector<ScriptedUi::Question> ScriptedUi::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<Question> out;
    for (const auto& q : questions_)
        if (q.kind == "message") out.push_back(q);
    return out;
}

void ScriptedUi::clearQuestions() {
    std::lock_guard lock(mutex_);
    questions_.clear();
}

int ScriptedUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
    std::lock_guard lock(mutex_);
    // The box is recorded before it is answered, so a box that gets its default button still shows
    // up in questions().
    questions_.push_back({"message", text, caption, flags});
    if (answers_.empty()) return defaultAnswer(flags);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::vector<std::string> ScriptedUi::openFiles(const FileDialogRequest& request) {
    std::lock_guard lock(mutex_);
    // An open dialog records its initial folder as text and its title as caption, with no flags.
    questions_.push_back({"open", request.initialFolder, request.title, 0});
    if (openResults_.empty()) return {};
    auto files = std::move(openResults_.front());
    openResults_.pop_front();
    return files;
}

std::optional<std::string> ScriptedUi::saveFile(const FileDialogRequest& request) {
    std::lock_guard lock(mutex_);
    // A save dialog records the proposed file name rather than the folder.
    questions_.push_back({"save", request.initialName, request.title, 0});
    if (saveResults_.empty()) return std::nullopt;
    auto file = std::move(saveResults_.front());
    saveResults_.pop_front();
    return file;
}

std::optional<std::string> ScriptedUi::chooseFolder(const std::string& title,
                                                    const std::string& initialFolder) {
    std::lock_guard lock(mutex_);
    questions_.push_back({"folder", initialFolder, title, 0});
    if (folderResults_.empty()) return std::nullopt;
    auto folder = std::move(folderResults_.front());
    folderResults_.pop_front();
    return folder;
}

void ScriptedUi::showHelp(const std::string& helpFile, const std::string& topic) {
    std::lock_guard lock(mutex_);
    // Help records the topic as text and the help file as caption; it takes nothing from any
    // queue.
    questions_.push_back({"help", topic, helpFile, 0});
}

void ScriptedUi::pauseMs(int ms) {
    // Needs no lock, since it touches no queue or record.
    clock().sleepMs(ms);
}

}  // namespace platform
