// SECEditCtrl: caret, selection, scrolling and focus over the document.
#include "migrate/kvz/editor/edit_ctrl.h"

#include <algorithm>

namespace kvz {

SECEditCtrl::SECEditCtrl() {
    doc_.addWatcher(this);
}

SECEditCtrl::~SECEditCtrl() {
    doc_.removeWatcher(this);
}

void SECEditCtrl::changed() {
    if (watcher_) watcher_->ctrlChanged();
}

bool SECEditCtrl::load(const std::string& path) {
    return doc_.load(path);
}

void SECEditCtrl::setCaret(TextPosition at) {
    caret_ = doc_.buffer().clamp(at);
    anchor_.reset();
    changed();
}

std::optional<TextRange> SECEditCtrl::selection() const {
    if (!anchor_ || *anchor_ == caret_) return std::nullopt;
    return TextRange{std::min(*anchor_, caret_), std::max(*anchor_, caret_)};
}

void SECEditCtrl::setSelection(TextPosition start, TextPosition end) {
    anchor_ = doc_.buffer().clamp(start);
    caret_ = doc_.buffer().clamp(end);
    changed();
}

void SECEditCtrl::removeSelection() {
    anchor_.reset();
    changed();
}

void SECEditCtrl::setFirstVisibleLine(int line) {
    firstVisible_ = std::clamp(line, 0, doc_.lineCount() - 1);
    changed();
}

void SECEditCtrl::makeLineVisible(int line) {
    line = std::clamp(line, 0, doc_.lineCount() - 1);
    if (line < firstVisible_)
        firstVisible_ = line;
    else if (line >= firstVisible_ + visibleLines_)
        firstVisible_ = line - visibleLines_ + 1;
    changed();
}

void SECEditCtrl::setVisibleLineCount(int lines) {
    visibleLines_ = std::max(lines, 1);
}

TextPosition SECEditCtrl::insertText(TextPosition at, const std::string& text) {
    const TextPosition end = doc_.insertText(at, text);
    caret_ = end;
    anchor_.reset();
    changed();
    return end;
}

void SECEditCtrl::undo() {
    if (!doc_.canUndo()) return;
    caret_ = doc_.buffer().clamp(doc_.undo());
    anchor_.reset();
    changed();
}

void SECEditCtrl::redo() {
    if (!doc_.canRedo()) return;
    caret_ = doc_.buffer().clamp(doc_.redo());
    anchor_.reset();
    changed();
}

void SECEditCtrl::setFocus() {
    focus_ = true;
    changed();
}

void SECEditCtrl::focusLost() {
    focus_ = false;
    changed();
}

void SECEditCtrl::enable(bool on) {
    enabled_ = on;
    changed();
}

void SECEditCtrl::textChanged(const TextChange&) {
    // Edits made through the document directly (undo, replace) must not leave the caret outside the text.
    caret_ = doc_.buffer().clamp(caret_);
    if (anchor_) anchor_ = doc_.buffer().clamp(*anchor_);
    firstVisible_ = std::clamp(firstVisible_, 0, doc_.lineCount() - 1);
}

void SECEditCtrl::textReplaced() {
    caret_ = {};
    anchor_.reset();
    firstVisible_ = 0;
    changed();
}

}  // namespace kvz
