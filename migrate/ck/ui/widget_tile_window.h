// Qt widgets as the tiles see them: placing, showing and measuring text in the widget's font; and the
// property sheet, a tab bar over the page area that the pages are moved into.
#pragma once

#include <QWidget>

#include "migrate/ck/tiles/tile.h"

class QTabBar;

namespace Halyard {

/// A widget the tiles place. The text is the widget's caption (a button's, a group box's title or a
/// label's text).
class WidgetTileWindow final : public TileWindow {
  public:
    explicit WidgetTileWindow(QWidget* widget) : widget_(widget) {}
    void place(const Rect& r) override;
    bool isShown() const override;
    std::string text() const override;
    /// Measures in the widget's font; a '&' that marks a mnemonic takes no room.
    std::optional<Extent> textExtent(const std::string& text) const override;
    QWidget* widget() const { return widget_; }

  private:
    QWidget* widget_;
};

/// The tabbed control: a tab bar along the top and, below it, the display area of the current page.
class PropertySheet final : public QWidget, public TabWindow {
  public:
    explicit PropertySheet(QWidget* parent);
    QTabBar* tabBar() const { return tabs_; }
    /// Adds a page under a tab; the first page added is shown.
    void addPage(QWidget* page, const QString& title);
    QWidget* currentPage() const;

    void place(const Rect& r) override;
    bool isShown() const override { return !isHidden(); }
    std::string text() const override { return {}; }
    std::optional<Extent> textExtent(const std::string& text) const override;
    /// Below the tab bar, inside a frame of one pixel.
    Rect displayArea(int width, int height) const override;

  protected:
    /// The frame around the display area, joined to the tab bar.
    void paintEvent(QPaintEvent* event) override;

  private:
    void showPage(int index);
    QTabBar* tabs_;
    std::vector<QWidget*> pages_;
};

}  // namespace Halyard
