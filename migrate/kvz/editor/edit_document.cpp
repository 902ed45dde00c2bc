// The editor's document: edits with undo records, watchers, loading and saving.
#include "migrate/kvz/editor/edit_document.h"

#include <sys/stat.h>

#include <algorithm>

#include "migrate/kvz/editor/edit_messages.h"
#include "migrate/kvz/editor/file_access.h"
#include "migrate/platform/text.h"
#include "migrate/platform/ui_services.h"
#include "migrate/platform/whole_file.h"

namespace kvz {

// The position is clamped before inserting, so watchers hear of the place the text really went.
// The change has an empty old range (oldEnd equals start) that grows to the end the buffer
// returns. Neither this nor applyDelete makes an undo record, which lets undo and redo replay
// edits without adding to the history.
void EditDocument::applyInsert(TextPosition at, std::string_view text, TextPosition* end) {
    at = buffer_.clamp(at);
    *end = buffer_.insert(at, text);
    for (auto* w : watchers_) w->textChanged({at, at, *end});
}

// Positions are used as given. Callers pass a range that deleteText already clamped and ordered,
// or one taken from an undo record. Watchers see [from, to) shrink to nothing at `from`.
void EditDocument::applyDelete(TextPosition from, TextPosition to, std::string* removed) {
    *removed = buffer_.erase(from, to);
    for (auto* w : watchers_) w->textChanged({from, to, from});
}

void EditDocument::setModified(bool modified) {
    // Clearing the flag also moves the history's save point to the current text, so undoing or
    // redoing back to it later reads as unmodified again.
    modifiedMark_ = modified;
    if (!modified) undo_.markSaved();
}

TextPosition EditDocument::insert(TextPosition at, std::string_view text, bool typed) {
    at = buffer_.clamp(at);
    // A refused or empty insert returns the clamped position, makes no undo record and tells no
    // watcher.
    if (readOnly_ || text.empty()) return at;
    TextPosition end;
    applyInsert(at, text, &end);
    // `typed` lets the history join this record to the typing just before it.
    undo_.record({EditRecord::Kind::Insert, at, end, std::string(text)}, typed);
    return end;
}

TextPosition EditDocument::insertText(TextPosition at, std::string_view text) {
    return insert(at, text, false);
}

TextPosition EditDocument::typeText(TextPosition at, std::string_view text) {
    return insert(at, text, true);
}

void EditDocument::deleteText(TextPosition from, TextPosition to) {
    if (readOnly_) return;
    from = buffer_.clamp(from);
    to = buffer_.clamp(to);
    // Reversed ends are swapped, so deleteText({2,0}, {0,4}) removes the same text as
    // deleteText({0,4}, {2,0}). Equal ends do nothing.
    if (to < from) std::swap(from, to);
    if (from == to) return;
    std::string removed;
    applyDelete(from, to, &removed);
    undo_.record({EditRecord::Kind::Delete, from, to, std::move(removed)});
}

TextPosition EditDocument::replaceText(TextPosition from, TextPosition to, std::string_view text) {
    if (readOnly_) return buffer_.clamp(from);
    undo_.beginGroup();
    deleteText(from, to);
    // After the deletion, the smaller end is where the removed text began, whichever order the
    // caller passed. For example, replacing from {0,5} back to {0,2} inserts at {0,2}. The group
    // makes the delete and the insert one undo step.
    const TextPosition end = insertText(std::min(buffer_.clamp(from), buffer_.clamp(to)), text);
    undo_.endGroup();
    return end;
}

TextPosition EditDocument::undo() {
    if (!canUndo()) return {};
    const auto& step = undo_.popUndo();
    const auto& records = step.records();
    // Records are reverted last to first, each by its opposite edit: an insert is deleted again,
    // and a delete gets its text put back. This way each record meets the text as it was right
    // after it was made.
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (r->kind == EditRecord::Kind::Insert) {
            std::string removed;
            applyDelete(r->start, r->end, &removed);
        } else {
            TextPosition end;
            applyInsert(r->start, r->text, &end);
        }
    }
    return records.front().start;
}

TextPosition EditDocument::redo() {
    if (!canRedo()) return {};
    const auto& step = undo_.popRedo();
    TextPosition after;
    // Records are replayed in order, so `after` ends after the last inserted text, or at the start
    // of the last deleted range.
    for (const auto& r : step.records()) {
        if (r.kind == EditRecord::Kind::Insert) {
            applyInsert(r.start, r.text, &after);
        } else {
            std::string removed;
            applyDelete(r.start, r.end, &removed);
            after = r.start;
        }
    }
    return after;
}

bool EditDocument::load(const std::string& path) {
    std::string content;
    struct stat st;
    // Only regular files: a pipe or device would never end.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        platform::readWholeFile(path, &content) != 0) {
        // The function returns before touching the buffer, so a failed load keeps the old text,
        // history and flags.
        showEditorMessage("Unable to Open File", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    const auto firstLf = content.find('\n');
    // The line end is judged by the first LF only: "a\r\nb\n" gives CR LF, and "a\nb\r\n" gives
    // LF. The next line gives a text with no LF at all CR LF.
    lineEnd_ = (firstLf != std::string::npos && firstLf > 0 && content[firstLf - 1] == '\r') ? "\r\n" : "\n";
    if (firstLf == std::string::npos) lineEnd_ = "\r\n";
    // An empty file, or one whose last byte is not LF, is saved back without a final line end.
    finalLineEnd_ = !content.empty() && content.back() == '\n';
    buffer_.assign(platform::splitLines(content));
    undo_.clear();
    modifiedMark_ = false;
    // Watchers get textReplaced instead of a change range, because every position before the load
    // is void.
    for (auto* w : watchers_) w->textReplaced();
    return true;
}

std::string EditDocument::fileContent() const {
    // The one detected line end goes between all lines, so a file that mixed LF and CR LF is
    // written with the first kind throughout.
    std::string out = platform::join(buffer_.lines(), lineEnd_);
    if (finalLineEnd_) out += lineEnd_;
    return out;
}

bool EditDocument::save(const std::string& path) {
    // The read-only test comes before the content is built. save changes neither the modified flag
    // nor the save point.
    if (fileIsReadOnly(path)) {
        showEditorMessage(editorMessage(IDS_SEC_READONLY_FILE, path),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    std::string error;
    if (!saveFileContent(path, fileContent(), &error)) {
        showEditorMessage("Unable to Save File\n" + error, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void EditDocument::removeWatcher(DocumentWatcher* watcher) {
    // Every copy of the pointer is removed, and a watcher that was never added is ignored.
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

}  // namespace kvz
