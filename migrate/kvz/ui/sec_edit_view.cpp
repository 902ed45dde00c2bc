// SECEditView: painting the engine's lines, caret and selection; keys, mouse, clipboard and menus.
#include "migrate/kvz/ui/sec_edit_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "migrate/kvz/ui/find_dialogs.h"

namespace kvz {

namespace {

// A UTF-8 continuation byte has 10 as its top two bits, so it never starts a character. The column
// code skips such bytes so that the caret and the cells never split a character.
bool isTrailByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

QColor toColor(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

}  // namespace

// The view registers itself as the controller's watcher, so ctrlChanged and linesChanged are
// called back on edits. It then measures every line as if a file had just been loaded.
SECEditView::SECEditView(SECEditCtrl& ctrl, const SECEditLangConfig& config, QWidget* parent)
    : QAbstractScrollArea(parent),
      ctrl_(ctrl),
      config_(config),
      colourer_(config),
      colours_(ctrl.document(), colourer_) {
    setObjectName("editor");
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    showWhitespace_ = config.editorOptions().showWhitespace;
    setFont(textFont());
    ctrl_.setWatcher(this);
    linesChanged(0, ctrl_.lineCount() - 1);
}

// The watcher is cleared so that the controller stops calling back into a view that no longer
// exists.
SECEditView::~SECEditView() {
    ctrl_.setWatcher(nullptr);
}

// All column arithmetic assumes every character is exactly charWidth wide. So if the configured
// face does not resolve to a fixed-pitch font, the system fixed font is used instead. The size is
// never below 6 points.
QFont SECEditView::textFont() const {
    QFont font(QString::fromStdString(config_.font().faceName));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(std::max(6, config_.font().size));
    font.setBold(config_.font().bold);
    font.setItalic(config_.font().italic);
    return font;
}

// The minimum of 1 guards the divisions in positionAt, paintEvent and updateScrollBars.
int SECEditView::lineHeight() const {
    return std::max(1, fontMetrics().height());
}

int SECEditView::charWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance('x'));
}

// An unknown group falls back to the "Text" group. A group with an automatic colour, or no group
// at all, uses the palette's text colour.
QColor SECEditView::foreground(const std::string& group) const {
    const ColorGroup* g = config_.colorGroup(group);
    if (!g) g = config_.colorGroup("Text");
    if (!g || g->foreColorAutomatic) return palette().color(QPalette::Text);
    return toColor(g->foreground);
}

// Unlike foreground, there is no fallback to "Text" here. An automatic or missing selection
// background uses the palette highlight; any other group uses the palette base.
QColor SECEditView::background(const std::string& group) const {
    const ColorGroup* g = config_.colorGroup(group);
    if (!g || g->backColorAutomatic) {
        if (group == "Text Selection") return palette().color(QPalette::Highlight);
        return palette().color(QPalette::Base);
    }
    return toColor(g->background);
}

void SECEditView::setShowWhitespace(bool on) {
    showWhitespace_ = on;
    viewport()->update();
}

void SECEditView::setMarkedLines(std::set<int> lines) {
    marked_ = std::move(lines);
    viewport()->update();
}

// Converts a byte column into a screen column. A tab jumps to the next multiple of the tab size,
// and continuation bytes add nothing. Example: with a tab size of 4, "a\tb" at column 2 gives 1
// after 'a', then (1/4+1)*4 = 4 after the tab. Columns past the line's end stop at its length.
int SECEditView::visualColumn(int line, int column) const {
    const std::string_view text = ctrl_.document().line(line);
    const int tab = std::max(1, config_.editorOptions().tabSize);
    int visual = 0;
    for (int i = 0; i < column && i < static_cast<int>(text.size()); ++i) {
        if (text[i] == '\t')
            visual = (visual / tab + 1) * tab;
        else if (!isTrailByte(text[i]))
            ++visual;
    }
    return visual;
}

// Converts a screen column back to a byte column, rounding to the nearer character boundary. A
// character is chosen while visual lies before the midpoint of its cell. Example: with a tab size
// of 4, "\tb" gives the tab a cell from 0 to 4 with midpoint (0+4+1)/2 = 2. So visual 1 returns 0,
// and visual 2 returns 1. Visual columns past the end return the line length.
int SECEditView::byteColumn(int line, int visual) const {
    const std::string_view text = ctrl_.document().line(line);
    const int tab = std::max(1, config_.editorOptions().tabSize);
    int at = 0;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        if (isTrailByte(text[i])) continue;
        const int next = text[i] == '\t' ? (at / tab + 1) * tab : at + 1;
        if (visual < (at + next + 1) / 2) return i;
        at = next;
    }
    return static_cast<int>(text.size());
}

// Moves by one byte in the direction of step, and keeps going while it lands on a continuation
// byte, so the caret stops at a character's start. Example: for a two-byte character at bytes 1–2,
// stepping right from 1 reaches 2, a continuation byte, and so goes on to 3.
int SECEditView::stepColumn(int line, int column, int step) const {
    const std::string_view text = ctrl_.document().line(line);
    column += step;
    while (column > 0 && column < static_cast<int>(text.size()) && isTrailByte(text[column])) column += step;
    return std::clamp(column, 0, static_cast<int>(text.size()));
}

// The row comes from y and the first visible line, clamped to existing lines. The x value is
// adjusted for the 4-pixel left margin and the horizontal scroll. Half a column is added before
// dividing, so a click rounds to the nearest screen column before byteColumn maps it to bytes.
TextPosition SECEditView::positionAt(const QPoint& point) const {
    const int line =
        std::clamp(ctrl_.firstVisibleLine() + point.y() / lineHeight(), 0, ctrl_.lineCount() - 1);
    const int columnWidth = charWidth();
    const int x = point.x() - 4 + horizontalScrollBar()->value();
    return {line, byteColumn(line, (x + columnWidth / 2) / columnWidth)};
}

// Fills the whole viewport with the text base colour, or the window colour when disabled. It then
// draws each visible row: the marked-line tint, one cell per character with the selection or run
// background, the whitespace marks, and the end-of-line selection. The caret is drawn last so it
// sits above the text.
void SECEditView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const QColor base = background("Text");
    p.fillRect(viewport()->rect(), isEnabled() ? base : palette().color(QPalette::Window));
    const int height = lineHeight();
    const int columnWidth = charWidth();
    const int ascent = fontMetrics().ascent();
    const int left = 4 - horizontalScrollBar()->value();
    const int tab = std::max(1, config_.editorOptions().tabSize);
    const auto selection = ctrl_.selection();
    const int first = ctrl_.firstVisibleLine();
    // The extra row covers a partly visible line at the bottom.
    const int count = viewport()->height() / height + 1;
    for (int row = 0; row < count && first + row < ctrl_.lineCount(); ++row) {
        const int line = first + row;
        const int y = row * height;
        if (marked_.count(line)) p.fillRect(0, y, viewport()->width(), height, QColor(255, 255, 200));
        const std::string_view text = ctrl_.document().line(line);
        const auto& runs = colours_.runs(line);
        // The selected byte range of this line ([selStart, selEnd), selEnd past the end for the line break).
        int selStart = -1, selEnd = -1;
        if (selection && line >= selection->start.line && line <= selection->end.line) {
            selStart = line == selection->start.line ? selection->start.column : 0;
            selEnd = line == selection->end.line ? selection->end.column : static_cast<int>(text.size()) + 1;
        }
        int visual = 0;
        for (const auto& run : runs) {
            const QColor fg = foreground(run.group), bg = background(run.group);
            for (int i = run.start; i < run.start + run.length;) {
                int next = i + 1;
                while (next < static_cast<int>(text.size()) && isTrailByte(text[next])) ++next;
                const bool selected = i >= selStart && i < selEnd;
                // A tab fills the cells up to the next tab stop; every other character is one
                // column wide.
                const int width = text[i] == '\t' ? ((visual / tab + 1) * tab - visual) : 1;
                const QRect cell(left + visual * columnWidth, y, width * columnWidth, height);
                // A run's background is painted only when it differs from the base colour, because
                // the base has already filled the viewport.
                if (selected)
                    p.fillRect(cell, background("Text Selection"));
                else if (bg != base)
                    p.fillRect(cell, bg);
                const QColor ink = selected ? foreground("Text Selection") : fg;
                // Spaces and tabs draw no text of their own. With whitespace shown, they get a
                // gray arrow or middle dot instead.
                if (text[i] == '\t' || text[i] == ' ') {
                    if (showWhitespace_) {
                        p.setPen(Qt::gray);
                        p.drawText(cell.x(), y + ascent,
                                   text[i] == '\t' ? QStringLiteral("\u2192") : QStringLiteral("\u00b7"));
                    }
                } else {
                    p.setPen(ink);
                    p.drawText(cell.x(), y + ascent,
                               QString::fromLocal8Bit(text.data() + i, static_cast<qsizetype>(next - i)));
                }
                visual += width;
                i = next;
            }
        }
        // A selection end past the text means the selection covers the line break, shown as a
        // half-column block after the last character.
        if (selEnd > static_cast<int>(text.size()))
            p.fillRect(left + visual * columnWidth, y, columnWidth / 2, height, background("Text Selection"));
        // The pilcrow appears only on lines followed by another line, so the last line never shows
        // a line break.
        if (showWhitespace_ && line + 1 < ctrl_.lineCount()) {
            p.setPen(Qt::gray);
            p.drawText(left + visual * columnWidth, y + ascent, QStringLiteral("\u00b6"));
        }
    }
    // The caret is drawn only while focused and enabled, and only when its line is among the
    // painted rows.
    if (hasFocus() && isEnabled()) {
        const TextPosition caret = ctrl_.caret();
        const int row = caret.line - first;
        if (row >= 0 && row < count) {
            const int x = left + visualColumn(caret.line, caret.column) * columnWidth;
            p.fillRect(x, row * height, 2, height, foreground("Text"));
        }
    }
}

// The flag stops scrollContentsBy, which setValue may trigger, from writing the value back into
// the controller. The horizontal range allows the widest line plus two columns beyond the viewport
// width.
void SECEditView::updateScrollBars() {
    updatingScrollBars_ = true;
    const int visible = std::max(1, viewport()->height() / lineHeight());
    ctrl_.setVisibleLineCount(visible);
    verticalScrollBar()->setRange(0, std::max(0, ctrl_.lineCount() - 1));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setValue(ctrl_.firstVisibleLine());
    const int columnWidth = charWidth();
    horizontalScrollBar()->setRange(0, std::max(0, (widestColumns_ + 2) * columnWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(columnWidth);
    updatingScrollBars_ = false;
}

// Keeps the caret's column in view. When the caret lies left of the view, the view scrolls to 4
// columns before it. When it lies past the right edge less one column, the caret ends up 4 columns
// from the right. The view's enabled state and focus then follow the controller's.
void SECEditView::ctrlChanged() {
    updateScrollBars();
    // Keep the caret's column in view.
    const int columnWidth = charWidth();
    const TextPosition caret = ctrl_.caret();
    const int x = visualColumn(caret.line, caret.column) * columnWidth + 4;
    auto* h = horizontalScrollBar();
    if (x < h->value())
        h->setValue(std::max(0, x - 4 * columnWidth));
    else if (x > h->value() + viewport()->width() - columnWidth)
        h->setValue(x - viewport()->width() + 4 * columnWidth);
    setEnabled(ctrl_.isEnabled());
    if (ctrl_.hasFocus() && !hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

// Outside a full reload, the widest width only grows, so shortening a line does not narrow the
// scroll range. Byte lengths stand in for columns here.
void SECEditView::linesChanged(int firstLine, int lastLine) {
    // The widest line is looked for again when every line changed (a load), else widened by the changed
    // lines.
    if (firstLine == 0 && lastLine >= ctrl_.lineCount() - 1) widestColumns_ = 0;
    for (int l = std::max(firstLine, 0); l <= lastLine && l < ctrl_.lineCount(); ++l)
        widestColumns_ = std::max(widestColumns_, ctrl_.lineLength(l));
    viewport()->update();
}

void SECEditView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The scroll deltas are ignored, because painting reads the scroll bars directly. A user scroll is
// passed to the controller, which owns the first visible line.
void SECEditView::scrollContentsBy(int, int) {
    if (!updatingScrollBars_ && verticalScrollBar()->value() != ctrl_.firstVisibleLine())
        ctrl_.setFirstVisibleLine(verticalScrollBar()->value());
    viewport()->update();
}

void SECEditView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) viewport()->update();
}

// Only asks the controller for focus when it does not already have it, which keeps this in step
// with ctrlChanged's setFocus without looping.
void SECEditView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (!ctrl_.hasFocus()) ctrl_.setFocus();
    viewport()->update();
}

void SECEditView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    ctrl_.focusLost();
}

// Shortcuts are checked before the switch, so Shift+Delete cuts and Shift+Insert pastes instead of
// reaching the plain Delete case or falling through. The move helper passes Shift, so every caret
// key extends the selection while Shift is held.
void SECEditView::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrlKey = mods & Qt::ControlModifier,
               alt = mods & Qt::AltModifier;
    const int key = event->key();
    const TextPosition caret = ctrl_.caret();
    const int visible = std::max(1, ctrl_.visibleLineCount());
    auto move = [&](TextPosition to) { ctrl_.moveCaret(to, shift); };
    if (ctrlKey && key == Qt::Key_Z && !shift) return ctrl_.undo();
    if ((alt && key == Qt::Key_Backspace && !shift)) return ctrl_.undo();
    if ((ctrlKey && key == Qt::Key_Y) || (ctrlKey && shift && key == Qt::Key_Z) ||
        (alt && shift && key == Qt::Key_Backspace))
        return ctrl_.redo();
    if ((ctrlKey && key == Qt::Key_X) || (shift && key == Qt::Key_Delete)) return cut();
    if ((ctrlKey && key == Qt::Key_C) || (ctrlKey && key == Qt::Key_Insert)) return copy();
    if ((ctrlKey && key == Qt::Key_V) || (shift && key == Qt::Key_Insert)) return paste();
    if (ctrlKey && key == Qt::Key_A) return ctrl_.selectAll();
    if (ctrlKey && key == Qt::Key_F) return showFind();
    if (ctrlKey && key == Qt::Key_H) return showReplace();
    if (ctrlKey && (key == Qt::Key_8 || key == Qt::Key_Asterisk)) return setShowWhitespace(!showWhitespace_);
    switch (key) {
        case Qt::Key_Left:
            // At column 0 the caret wraps to the end of the previous line. At the document's start
            // it passes the same position to moveCaret, together with the Shift state.
            if (caret.column > 0) return move({caret.line, stepColumn(caret.line, caret.column, -1)});
            if (caret.line > 0) return move({caret.line - 1, ctrl_.lineLength(caret.line - 1)});
            return move(caret);
        case Qt::Key_Right:
            if (caret.column < ctrl_.lineLength(caret.line))
                return move({caret.line, stepColumn(caret.line, caret.column, 1)});
            if (caret.line + 1 < ctrl_.lineCount()) return move({caret.line + 1, 0});
            return move(caret);
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int step = key == Qt::Key_Up       ? -1
                             : key == Qt::Key_Down   ? 1
                             : key == Qt::Key_PageUp ? -visible
                                                     : visible;
            // The target line is clamped, and the caret keeps its screen column through
            // visualColumn and byteColumn, so it lines up across tabs. The page keys also scroll
            // the view by the same number of lines.
            const int line = std::clamp(caret.line + step, 0, ctrl_.lineCount() - 1);
            if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                ctrl_.setFirstVisibleLine(ctrl_.firstVisibleLine() + step);
            return move({line, byteColumn(line, visualColumn(caret.line, caret.column))});
        }
        case Qt::Key_Home:
            return move(ctrlKey ? TextPosition{} : TextPosition{caret.line, 0});
        case Qt::Key_End:
            return move(ctrlKey ? ctrl_.document().buffer().end()
                                : TextPosition{caret.line, ctrl_.lineLength(caret.line)});
        case Qt::Key_Backspace:
            return ctrl_.deleteBackward();
        case Qt::Key_Delete:
            return ctrl_.deleteForward();
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Auto-indent copies the caret line's leading blanks and tabs. When the line is all
            // whitespace, find_first_not_of returns npos and the whole line is copied.
            std::string indent;
            if (config_.editorOptions().autoIndent) {
                const std::string_view text = ctrl_.document().line(caret.line);
                indent = std::string(text.substr(0, text.find_first_not_of(" \t")));
            }
            return ctrl_.pasteText("\n" + indent);
        }
        case Qt::Key_Tab:
            // With replaceTabs set, the tab key inserts tab-size spaces, never fewer than one.
            return ctrl_.typeText(config_.editorOptions().replaceTabs
                                      ? std::string(std::max(1, config_.editorOptions().tabSize), ' ')
                                      : std::string("\t"));
        default:
            break;
    }
    const QString typed = event->text();
    // Only printable text typed without Ctrl or Alt is inserted, in the local 8-bit encoding.
    // Other keys go to the base class.
    if (!typed.isEmpty() && !ctrlKey && !alt && typed.at(0).isPrint()) {
        ctrl_.typeText(typed.toLocal8Bit().toStdString());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Shift-click extends the selection from the caret to the clicked position.
void SECEditView::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        ctrl_.moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void SECEditView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the left button always extends the selection.
    if (event->buttons() & Qt::LeftButton) ctrl_.moveCaret(positionAt(event->position().toPoint()), true);
}

void SECEditView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A word: letters, digits and the language's keyword characters.
    const TextPosition at = positionAt(event->position().toPoint());
    const std::string_view text = ctrl_.document().line(at.line);
    auto inWord = [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               config_.kwMiddleChars().find(c) != std::string::npos;
    };
    // Clicking on a character that is not part of a word leaves start and end equal, giving an
    // empty selection at the click.
    int start = at.column, end = at.column;
    while (start > 0 && inWord(text[start - 1])) --start;
    while (end < static_cast<int>(text.size()) && inWord(text[end])) ++end;
    ctrl_.setSelection({at.line, start}, {at.line, end});
}

// Each action is enabled from the state at the moment the menu is built: undo and redo
// availability, whether there is a selection, whether the text is writable, and clipboard text.
QMenu* SECEditView::buildContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName("editorMenu");
    const bool writable = !ctrl_.isReadOnly();
    const bool selected = ctrl_.selection().has_value();
    menu->addAction("&Undo", [this] { ctrl_.undo(); })->setEnabled(ctrl_.document().canUndo());
    menu->addAction("&Redo", [this] { ctrl_.redo(); })->setEnabled(ctrl_.document().canRedo());
    menu->addSeparator();
    menu->addAction("Cu&t", [this] { cut(); })->setEnabled(selected && writable);
    menu->addAction("&Copy", [this] { copy(); })->setEnabled(selected);
    menu->addAction("&Paste", [this] { paste(); })
        ->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
    menu->addSeparator();
    menu->addAction("Select &All", [this] { ctrl_.selectAll(); });
    return menu;
}

void SECEditView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = buildContextMenu();
    // popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SECEditView::cut() {
    if (ctrl_.isReadOnly() || !ctrl_.selection()) return;
    copy();
    // Cut copies first, then replaces the selection with empty text, making it one edit in the
    // controller.
    ctrl_.pasteText("");
}

void SECEditView::copy() {
    if (!ctrl_.selection()) return;
    QApplication::clipboard()->setText(QString::fromLocal8Bit(ctrl_.selectedText()));
}

void SECEditView::paste() {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    std::string bytes = text.toLocal8Bit().toStdString();
    // Carriage returns are removed, so CR LF line breaks from the clipboard become single LF
    // breaks.
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    ctrl_.pasteText(bytes);
}

void SECEditView::showFind() {
    // Each dialog is created on first use and kept for reuse, so its fields keep their text
    // between openings.
    if (!find_) find_ = std::make_unique<FindDialog>(*this);
    find_->showWithSelection();
}

void SECEditView::showReplace() {
    if (!replace_) replace_ = std::make_unique<ReplaceDialog>(*this);
    replace_->showWithSelection();
}

}  // namespace kvz
