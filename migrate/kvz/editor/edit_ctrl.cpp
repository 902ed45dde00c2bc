// SECEditCtrl: caret, selection, scrolling and focus over the document.
#include "migrate/kvz/editor/edit_ctrl.h"

#include <algorithm>

namespace kvz {

// The control watches its own document so that textChanged and textReplaced keep the caret and
// view in step; the destructor unregisters it.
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

// Ends the document's typing run so that later typing does not join the earlier one. It also drops
// any selection.
void SECEditCtrl::setCaret(TextPosition at) {
    doc_.endTyping();
    caret_ = doc_.buffer().clamp(at);
    anchor_.reset();
    changed();
}

// An anchor equal to the caret means no selection. The range is ordered, whichever way the
// selection was made.
std::optional<TextRange> SECEditCtrl::selection() const {
    if (!anchor_ || *anchor_ == caret_) return std::nullopt;
    return TextRange{std::min(*anchor_, caret_), std::max(*anchor_, caret_)};
}

void SECEditCtrl::setSelection(TextPosition start, TextPosition end) {
    doc_.endTyping();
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

// Kept at least 1 so that makeLineVisible always leaves the line inside the window.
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

// Plain typing without a selection joins the document's typing run. Deleting a selection, or
// inserting pasted text, is grouped so that one undo reverses it all. A read-only document is left
// untouched.
void SECEditCtrl::replaceSelection(const std::string& text, bool typed) {
    if (doc_.isReadOnly()) return;
    const auto range = selection();
    TextPosition at = caret_;
    if (range || !typed) doc_.beginGroup();
    if (range) {
        doc_.deleteText(range->start, range->end);
        at = range->start;
    }
    const TextPosition end = typed ? doc_.typeText(at, text) : doc_.insertText(at, text);
    if (range || !typed) doc_.endGroup();
    caret_ = end;
    anchor_.reset();
    makeLineVisible(caret_.line);
}

void SECEditCtrl::typeText(const std::string& text) {
    replaceSelection(text, true);
}

void SECEditCtrl::pasteText(const std::string& text) {
    replaceSelection(text, false);
}

void SECEditCtrl::deleteBackward() {
    if (doc_.isReadOnly()) return;
    if (selection()) return replaceSelection("", false);
    if (caret_ == TextPosition{}) return;
    // At column 0 the character before the caret is the line break, so the caret's line joins the
    // end of the previous line.
    const TextPosition before = caret_.column > 0
                                    ? TextPosition{caret_.line, caret_.column - 1}
                                    : TextPosition{caret_.line - 1, doc_.lineLength(caret_.line - 1)};
    doc_.endTyping();
    doc_.deleteText(before, caret_);
    caret_ = before;
    makeLineVisible(caret_.line);
}

void SECEditCtrl::deleteForward() {
    if (doc_.isReadOnly()) return;
    if (selection()) return replaceSelection("", false);
    const TextPosition after = caret_.column < doc_.lineLength(caret_.line)
                                   ? TextPosition{caret_.line, caret_.column + 1}
                                   : TextPosition{caret_.line + 1, 0};
    // At the end of the last line there is nothing after the caret to delete.
    if (after.line >= doc_.lineCount()) return;
    doc_.endTyping();
    doc_.deleteText(caret_, after);
    makeLineVisible(caret_.line);
}

std::string SECEditCtrl::selectedText() const {
    const auto range = selection();
    return range ? doc_.text(range->start, range->end) : std::string();
}

// Extending with no anchor starts the selection at the old caret.
void SECEditCtrl::moveCaret(TextPosition to, bool extend) {
    doc_.endTyping();
    if (extend && !anchor_) anchor_ = caret_;
    if (!extend) anchor_.reset();
    caret_ = doc_.buffer().clamp(to);
    makeLineVisible(caret_.line);
}

void SECEditCtrl::selectAll() {
    setSelection({0, 0}, doc_.buffer().end());
}

// Maps a position across an edit. Take start (2,4), oldEnd (2,8), newEnd (3,1). Then (2,6), inside
// the removed text, goes to (2,4); (2,10), on oldEnd's line, goes to (3,1+2) = (3,3); (5,0) only
// shifts its line, to (6,0).
TextPosition SECEditCtrl::follow(TextPosition at, const TextChange& change) {
    if (at <= change.start) return at;
    if (at < change.oldEnd) return change.start;
    if (at.line == change.oldEnd.line)
        return {change.newEnd.line, change.newEnd.column + (at.column - change.oldEnd.column)};
    return {at.line + (change.newEnd.line - change.oldEnd.line), at.column};
}

void SECEditCtrl::undo() {
    if (!doc_.canUndo()) return;
    doc_.endTyping();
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

void SECEditCtrl::textChanged(const TextChange& change) {
    // Caret, selection and the first visible line stay with the text they were at.
    caret_ = doc_.buffer().clamp(follow(caret_, change));
    if (anchor_) anchor_ = doc_.buffer().clamp(follow(*anchor_, change));
    if (firstVisible_ > change.start.line)
        firstVisible_ = std::max(change.start.line, firstVisible_ + change.newEnd.line - change.oldEnd.line);
    firstVisible_ = std::clamp(firstVisible_, 0, doc_.lineCount() - 1);
    if (watcher_) watcher_->linesChanged(change.start.line, change.newEnd.line);
    changed();
}

// After the whole text is replaced, no old position means anything, so caret, selection and
// scrolling return to the start and every line is reported changed.
void SECEditCtrl::textReplaced() {
    caret_ = {};
    anchor_.reset();
    firstVisible_ = 0;
    if (watcher_) watcher_->linesChanged(0, doc_.lineCount() - 1);
    changed();
}

}  // namespace kvz
