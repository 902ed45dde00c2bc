// SECEditView: the editor control's Qt widget. It paints the engine's lines with the colourer's runs and
// forwards keys, mouse and clipboard to the control; the document keeps the only copy of the text.
#pragma once

#include <QAbstractScrollArea>
#include <memory>
#include <set>

#include "migrate/kvz/editor/colourer.h"
#include "migrate/kvz/editor/edit_ctrl.h"
#include "migrate/kvz/editor/lang_config.h"
#include "migrate/kvz/editor/line_colours.h"

class QMenu;

namespace kvz {

class FindDialog;
class ReplaceDialog;

class SECEditView : public QAbstractScrollArea, private EditCtrlWatcher {
  public:
    /// Shows `ctrl` coloured by `config`; both outlive the view.
    SECEditView(SECEditCtrl& ctrl, const SECEditLangConfig& config, QWidget* parent = nullptr);
    ~SECEditView() override;

    SECEditCtrl& ctrl() { return ctrl_; }
    const SECEditLangConfig& config() const { return config_; }
    bool showWhitespace() const { return showWhitespace_; }
    void setShowWhitespace(bool on);
    /// Lines marked by Mark All.
    const std::set<int>& markedLines() const { return marked_; }
    void setMarkedLines(std::set<int> lines);

    /// Clipboard commands and the Find and Replace dialogs (Ctrl+F, Ctrl+H).
    void cut();
    void copy();
    void paste();
    void showFind();
    void showReplace();
    FindDialog* findDialog() const { return find_.get(); }
    ReplaceDialog* replaceDialog() const { return replace_.get(); }
    /// The context menu ("&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Select &All"), built for `at`.
    QMenu* buildContextMenu();

    /// Height of one line and width of one column (the font's 'x') in pixels.
    int lineHeight() const;
    int charWidth() const;
    /// The colours of a group (automatic colours are the system's).
    QColor foreground(const std::string& group) const;
    QColor background(const std::string& group) const;
    QFont textFont() const;
    /// How many lines were coloured since last asked (for measurements).
    int takeColouredCount() { return colours_.takeColouredCount(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

  private:
    void ctrlChanged() override;
    void linesChanged(int firstLine, int lastLine) override;
    /// Keeps the scroll bars in step with the control.
    void updateScrollBars();
    /// The visual column of a byte column in `line` (tabs expanded, a multi-byte character one column).
    int visualColumn(int line, int column) const;
    /// The byte column nearest to a visual column.
    int byteColumn(int line, int visual) const;
    TextPosition positionAt(const QPoint& point) const;
    /// The byte column of the character boundary before or after `column`.
    int stepColumn(int line, int column, int step) const;

    SECEditCtrl& ctrl_;
    const SECEditLangConfig& config_;
    Colourer colourer_;
    LineColours colours_;
    bool showWhitespace_ = false;
    bool updatingScrollBars_ = false;
    int widestColumns_ = 0;
    std::set<int> marked_;
    std::unique_ptr<FindDialog> find_;
    std::unique_ptr<ReplaceDialog> replace_;
};

}  // namespace kvz
