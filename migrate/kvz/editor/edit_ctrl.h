// SECEditCtrl: the editor control's state without a window: the document, caret, selection, scrolling,
// focus and enabling. The analyzer drives it; a view draws it and reports input to it.
#pragma once

#include <optional>
#include <string>

#include "migrate/kvz/editor/edit_document.h"
#include "migrate/kvz/editor/find_replace.h"

namespace kvz {

/// A view that shows the control; told after every change of caret, selection, scrolling or text.
class EditCtrlWatcher {
  public:
    virtual ~EditCtrlWatcher() = default;
    virtual void ctrlChanged() = 0;
    /// The text of lines `firstLine` to `lastLine` (as they are now) changed; a load reports every line.
    /// Lines after `lastLine` kept their text but may have moved. ctrlChanged follows.
    virtual void linesChanged(int firstLine, int lastLine) {
        (void)firstLine;
        (void)lastLine;
    }
};

class SECEditCtrl : private DocumentWatcher {
  public:
    SECEditCtrl();
    ~SECEditCtrl() override;
    SECEditCtrl(const SECEditCtrl&) = delete;
    SECEditCtrl& operator=(const SECEditCtrl&) = delete;

    EditDocument& document() { return doc_; }
    const EditDocument& document() const { return doc_; }
    void setWatcher(EditCtrlWatcher* watcher) { watcher_ = watcher; }

    /// Loads a file (see EditDocument::load); on success the caret goes to the start, nothing selected.
    bool load(const std::string& path);
    bool save(const std::string& path) { return doc_.save(path); }
    bool isModified() const { return doc_.isModified(); }
    void setModified(bool modified) { doc_.setModified(modified); }
    bool isReadOnly() const { return doc_.isReadOnly(); }
    void setReadOnly(bool readOnly) { doc_.setReadOnly(readOnly); }

    int lineCount() const { return doc_.lineCount(); }
    int lineLength(int line) const { return doc_.lineLength(line); }
    std::string text(TextPosition from, TextPosition to) const { return doc_.text(from, to); }

    TextPosition caret() const { return caret_; }
    /// Moves the caret (clamped into the text) and removes the selection.
    void setCaret(TextPosition at);
    /// The selection, when there is one (start before end); nullopt otherwise.
    std::optional<TextRange> selection() const;
    /// Selects from `start` to `end` (clamped); the caret goes to `end`. Equal ends select nothing.
    void setSelection(TextPosition start, TextPosition end);
    void removeSelection();

    int firstVisibleLine() const { return firstVisible_; }
    void setFirstVisibleLine(int line);
    /// Scrolls as little as needed to show `line`.
    void makeLineVisible(int line);
    int visibleLineCount() const { return visibleLines_; }
    /// Set by the view from its height.
    void setVisibleLineCount(int lines);

    /// Inserts `text` at `at` (one undo record); the caret goes after it, nothing selected.
    TextPosition insertText(TextPosition at, const std::string& text);

    // Editing as the user does it. Refused, like every edit, while the text is read-only.
    /// Typed text: replaces the selection, or joins the text typed just before in one undo step.
    void typeText(const std::string& text);
    /// Pasted text: replaces the selection in one undo step.
    void pasteText(const std::string& text);
    /// Backspace and Delete: the selection, else the character (or line break) before or after the caret.
    void deleteBackward();
    void deleteForward();
    /// The selected text, lines joined by "\n"; empty without a selection.
    std::string selectedText() const;
    /// Moves the caret; with `extend` the selection grows from where it started (or from the caret).
    void moveCaret(TextPosition to, bool extend);
    void selectAll();
    void beginGroup() { doc_.beginGroup(); }
    void endGroup() { doc_.endGroup(); }
    void undo();
    void redo();

    void setFocus();
    /// Called by the view when the keyboard focus went elsewhere.
    void focusLost();
    bool hasFocus() const { return focus_; }
    void enable(bool on);
    bool isEnabled() const { return enabled_; }

    /// Where a position ends up after `change`: kept in front of it, moved with the text behind it, and
    /// put at its start when the text around it was removed.
    static TextPosition follow(TextPosition at, const TextChange& change);

  private:
    void replaceSelection(const std::string& text, bool typed);
    void textChanged(const TextChange& change) override;
    void textReplaced() override;
    void changed();

    EditDocument doc_;
    EditCtrlWatcher* watcher_ = nullptr;
    TextPosition caret_;
    std::optional<TextPosition> anchor_;  // the selection runs from the anchor to the caret
    int firstVisible_ = 0;
    int visibleLines_ = 30;
    bool focus_ = false;
    bool enabled_ = true;
};

}  // namespace kvz
