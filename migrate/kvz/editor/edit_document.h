// The editor's document: owns the text and its undo history, keeps the modified and read-only flags,
// loads and saves files, and tells its watchers about every change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "migrate/kvz/editor/line_buffer.h"
#include "migrate/kvz/editor/undo_history.h"

namespace kvz {

/// A change of the text: the range [start, oldEnd) was replaced by [start, newEnd).
struct TextChange {
    TextPosition start;
    TextPosition oldEnd;
    TextPosition newEnd;
};

class DocumentWatcher {
  public:
    virtual ~DocumentWatcher() = default;
    virtual void textChanged(const TextChange& change) = 0;
    /// The whole text was replaced (a file was loaded).
    virtual void textReplaced() = 0;
};

class EditDocument {
  public:
    const LineBuffer& buffer() const { return buffer_; }
    int lineCount() const { return buffer_.lineCount(); }
    int lineLength(int line) const { return buffer_.lineLength(line); }
    std::string_view line(int line) const { return buffer_.line(line); }
    std::string text(TextPosition from, TextPosition to) const { return buffer_.text(from, to); }

    // Every edit, undo and redo is refused while the text is read-only: the text, the history and the
    // modified flag stay as they are, and what an edit returns is the (clamped) position it was given.

    /// Inserts `text` and records it for undo; returns the position after it.
    TextPosition insertText(TextPosition at, std::string_view text);
    /// Inserts text the user typed: joins the undo step of the text typed just before it (see
    /// UndoHistory::record), so that undo takes back a run of typing at once.
    TextPosition typeText(TextPosition at, std::string_view text);
    /// The next typed text starts an undo step of its own.
    void endTyping() { undo_.endTyping(); }
    /// Removes the text between two positions and records it for undo.
    void deleteText(TextPosition from, TextPosition to);
    /// Replaces the text between two positions in one undo step; returns the position after the new text.
    TextPosition replaceText(TextPosition from, TextPosition to, std::string_view text);

    void beginGroup() { undo_.beginGroup(); }
    void endGroup() { undo_.endGroup(); }
    bool canUndo() const { return !readOnly_ && undo_.canUndo(); }
    bool canRedo() const { return !readOnly_ && undo_.canRedo(); }
    /// Reverts the latest undo step and returns where its first edit started.
    TextPosition undo();
    /// Applies the latest undone step again and returns the position after its last edit.
    TextPosition redo();
    const UndoHistory& history() const { return undo_; }

    /// Modified unless the text is the saved one: setModified(false) marks the current text as saved, and
    /// undoing or redoing back to it makes the text unmodified again. setModified(true) holds until the
    /// next setModified(false) or load.
    bool isModified() const { return modifiedMark_ || !undo_.atSavePoint(); }
    void setModified(bool modified);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    /// Loads a regular file. A line ends at LF; a CR in front of it, or at the very end of the file, is
    /// dropped; a final line end makes no extra line; every other byte (NUL included) is kept. On failure
    /// shows "Unable to Open File" and keeps the text. On success the undo history is emptied and the
    /// text is unmodified.
    bool load(const std::string& path);
    /// Writes every line to `path`, with the line ends the file had when loaded (CR LF for a new text) and
    /// a final line end only when the loaded file had one. A read-only existing file gets message 22600
    /// and is not written; any other failure is shown with its reason. The file is replaced atomically.
    bool save(const std::string& path);
    /// The file content that save writes.
    std::string fileContent() const;

    void addWatcher(DocumentWatcher* watcher) { watchers_.push_back(watcher); }
    void removeWatcher(DocumentWatcher* watcher);

  private:
    TextPosition insert(TextPosition at, std::string_view text, bool typed);
    void applyInsert(TextPosition at, std::string_view text, TextPosition* end);
    void applyDelete(TextPosition from, TextPosition to, std::string* removed);

    LineBuffer buffer_;
    UndoHistory undo_;
    bool modifiedMark_ = false;
    bool readOnly_ = false;
    std::string lineEnd_ = "\r\n";
    bool finalLineEnd_ = true;
    std::vector<DocumentWatcher*> watchers_;
};

}  // namespace kvz
