// The analyzer window's source intake: Open File, Open Folder, the file list, Next File, Save, loading.
#include <algorithm>

#include "migrate/kvz/analyzer.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"

namespace kvz {

namespace {

constexpr unsigned kExclamation = platform::MB_OK | platform::MB_ICONEXCLAMATION;

}  // namespace

// Writes the editor text under currentFile_. The modified flag is cleared only on success, so a
// failed save leaves the text marked as changed and the next prompt asks about it again.
bool Analyzer::saveCurrent() {
    if (!editor_.save(currentFile_)) return false;
    editor_.setModified(false);
    return true;
}

// Unchanged text lets the action go ahead without asking. Yes saves, No goes on, and Cancel stops
// the action only when not closing. For example, Close followed by Cancel returns true, and the
// window closes without saving.
bool Analyzer::askSaveChanges(bool closing) {
    if (!editor_.isModified()) return true;
    const int answer = platform::ui().messageBox("Save changes to current file?", "KVZ Alert",
                                                 platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
    if (answer == platform::IDYES) return saveCurrent();  // a failed save keeps the changes and the file
    return answer == platform::IDNO || closing;
}

// Greys out only the actions that need a loaded file. Open File, Open Folder, Options, Close, Help
// and Stop keep their state.
void Analyzer::disableFileButtons() {
    for (const Control c : {Control::InsertComment, Control::Save, Control::NextFile, Control::Find,
                            Control::Recheck, Control::Print})
        view_.enableControl(c, false);
}

// With 3 entries, index 1 gives 2 < 3, so the button is enabled. Index 2 gives 3 < 3, so it is
// disabled.
void Analyzer::enableNextFile() {
    view_.enableControl(Control::NextFile, currentIndex_ + 1 < fileCount());
}

// Once the title is empty, InsertIssueComment returns at once, so no comment can be placed at a
// line that no longer holds a finding.
void Analyzer::forgetFinding() {
    findingTitle_.clear();
    findingLine_ = 0;
    view_.enableControl(Control::InsertComment, false);
    view_.setTitleText("");
    view_.setDescriptionText("");
}

// protectedSeen_ is reset by each fillFileList, so one message covers however many files that fill
// left out.
void Analyzer::reportProtected() {
    if (!protectedSeen_) return;
    platform::ui().messageBox(
        "One or more protected Morlang files were selected.\nThey have been excluded from the list.",
        "KVZ Alert", kExclamation);
}

bool Analyzer::IsProtectedFile(const std::string& path) {
    return kvz::IsProtectedFile(path, protectedSeen_);
}

void Analyzer::ScanFolder(const std::string& pattern) {
    kvz::ScanFolder(pattern, scanResult_);
}

// The modified flag is cleared because askSaveChanges has already run and the list is about to be
// replaced. Candidates for which IsProtectedFile is false are dropped, and protectedSeen_ records
// that this happened.
void Analyzer::fillFileList(const std::vector<FileEntry>& candidates) {
    editor_.setModified(false);
    files_.clear();
    protectedSeen_ = false;
    for (const auto& candidate : candidates) {
        if (!IsProtectedFile(candidate.path)) continue;
        // A sorted list box puts a new entry after those that compare equal without regard to case.
        const auto at = std::upper_bound(
            files_.begin(), files_.end(), candidate,
            [](const auto& a, const auto& b) { return platform::icompare(a.listed, b.listed) < 0; });
        // upper_bound keeps equal names in candidate order. For example, "b.lsp", "A.lsp", "a.lsp"
        // become A.lsp, a.lsp, b.lsp.
        files_.insert(at, candidate);
    }
    // The view receives the listed texts in the same order as files_, so a list index is also an
    // index into files_.
    std::vector<std::string> listed;
    for (const auto& f : files_) listed.push_back(f.listed);
    view_.setFileList(listed);
}

void Analyzer::selectEntry(int index) {
    currentIndex_ = index;
    view_.selectFileEntry(index);
}

// Makes entry 0 current and loads it. An empty list passes -1 to the view's selection.
void Analyzer::openFirstEntry() {
    selectEntry(files_.empty() ? -1 : 0);
    currentIndex_ = 0;
    currentFile_ = files_.empty() ? std::string() : files_.front().path;
    if (!currentFile_.empty()) {
        LoadSourceFile();
        return;
    }
    // Every file was left out: nothing is loaded, and the text still shown has no file to go to.
    disableFileButtons();
    forgetFinding();
    editor_.enable(false);
}

// Both the listed text and the path are the full chosen path. Closing the dialog without a choice
// leaves the list and the editor untouched.
void Analyzer::onOpenFile() {
    if (!askSaveChanges(false)) return;
    platform::FileDialogRequest request;
    request.title = "Select Morlang Files to Analyze";
    request.filters = {{"All LISP Files (*.lsp;*.mnl)", "*.lsp;*.mnl"},
                       {"Morlang Files (*.lsp)", "*.lsp"},
                       {"Menu LISP Files (*.mnl)", "*.mnl"}};
    request.allowMultiple = true;
    request.mustExist = true;
    request.initialFolder = lastFolder_;
    const auto chosen = platform::ui().openFiles(request);
    if (chosen.empty()) return;
    std::vector<FileEntry> candidates;
    for (const auto& path : chosen) candidates.push_back({path, path});
    fillFileList(candidates);
    openFirstEntry();
    // lastFolder_ is taken from the first loaded entry: "C:\src\a.lsp" gives "C:\src". A file
    // directly under the root ("/a.lsp") gives an empty folder, and so does an empty list, where
    // currentFile_ is empty.
    const auto slash = currentFile_.find_last_of("\\/");
    lastFolder_ = (slash == std::string::npos || slash == 0) ? std::string() : currentFile_.substr(0, slash);
    reportProtected();
    // Entry 0 is current here, so any second entry counts as a next file.
    view_.enableControl(Control::NextFile, fileCount() > 1);
}

void Analyzer::onOpenFolder() {
    if (!askSaveChanges(false)) return;
    auto folder = platform::ui().chooseFolder("", "");
    if (!folder) return;
    if (folder->empty() || (folder->back() != '/' && folder->back() != '\\')) *folder += '/';
    platform::ui().setWaitCursor(true);
    scanResult_.clear();
    ScanFolder(*folder + "*.*");
    platform::ui().setWaitCursor(false);
    // Nothing found: the file list is not refilled, and only the file buttons change.
    if (scanResult_.empty()) {
        disableFileButtons();
        platform::ui().messageBox("No LSP or MNL files were found.", "KVZ Alert", kExclamation);
        return;
    }
    platform::ui().setWaitCursor(true);
    std::vector<FileEntry> candidates;
    for (const auto& found : scanResult_) candidates.push_back({found.listed, found.path});
    // The scan result is needed only to build the candidates.
    scanResult_.clear();
    fillFileList(candidates);
    platform::ui().setWaitCursor(false);
    openFirstEntry();
    enableNextFile();
    reportProtected();
}

// While a search runs, picking a list entry only moves the focus to Stop. Indexes outside the
// list, such as -1, are ignored.
void Analyzer::onFileSelected(int index) {
    if (searching_) {
        view_.focusStopButton();
        return;
    }
    if (index < 0 || index >= fileCount()) return;
    if (!askSaveChanges(false)) return;
    if (switchToEntry(index)) enableNextFile();
}

// At the last entry nothing loads, but the modified flag is still cleared, so the text counts as
// unchanged afterwards.
void Analyzer::onNextFile() {
    if (!askSaveChanges(false)) return;
    if (currentIndex_ + 1 >= fileCount()) {
        editor_.setModified(false);
        return;
    }
    if (switchToEntry(currentIndex_ + 1)) enableNextFile();
}

// The flag is cleared before loading so the new file starts unmodified. Both the flag and the list
// selection are put back if the load fails.
bool Analyzer::switchToEntry(int index) {
    const std::string previousFile = currentFile_;
    const bool wasModified = editor_.isModified();
    editor_.setModified(false);
    view_.selectFileEntry(index);
    currentFile_ = files_[index].path;
    if (LoadSourceFile()) {
        currentIndex_ = index;
        return true;
    }
    // The editor still holds the previous file's text: everything keeps naming that file, so that Save
    // cannot write its text under the name that failed.
    currentFile_ = previousFile;
    editor_.setModified(wasModified);
    view_.selectFileEntry(currentIndex_);
    return false;
}

void Analyzer::onSave() {
    if (!sourceLoaded()) return;
    saveCurrent();
}

// A failed editor load returns before any state changes. NextFile is enabled here unconditionally,
// and the callers then correct it.
bool Analyzer::LoadSourceFile() {
    if (!editor_.load(currentFile_)) return false;
    editor_.enable(true);
    fileLoaded_ = true;
    view_.setProgress(0);
    for (const Control c : {Control::Save, Control::NextFile, Control::Print}) view_.enableControl(c, true);
    view_.enableControl(Control::Find, anyRuleEnabled_);
    view_.enableControl(Control::Recheck, anyRuleEnabled_);
    forgetFinding();
    view_.setFindCaption("&Find");
    // Bit 1 selects the read-only-file message, and any other non-zero value selects the
    // read-only-folder message. For example, 1 or 3 gives the file message and 2 gives the folder
    // message.
    const int readOnly = GetReadOnlyState(currentFile_);
    editor_.setReadOnly(readOnly != 0);
    if (readOnly != 0) {
        view_.enableControl(Control::Save, false);
        view_.enableControl(Control::InsertComment, false);
        platform::ui().messageBox(
            (readOnly & 1) ? "This is a read-only file. It can be\nchecked however no changes can "
                             "be made."
                           : "This file is in a read-only directory.\nIt can be checked however no "
                             "changes can be made.",
            "KVZ Alert", kExclamation);
    }
    editor_.setFocus();
    return true;
}

}  // namespace kvz
