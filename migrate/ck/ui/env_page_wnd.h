// The window of one page: the source box, the copy buttons and the target box, laid out by the page's
// layout program, over the page's logic (EnvPage).
#pragma once

#include <QPushButton>
#include <QWidget>
#include <deque>
#include <functional>

#include "migrate/ck/app/env_page.h"
#include "migrate/ck/tiles/layout_program.h"
#include "migrate/ck/ui/file_name_wnd.h"
#include "migrate/ck/ui/item_views.h"
#include "migrate/ck/ui/widget_tile_window.h"

class QGroupBox;

namespace Halyard {

class EnvPageWnd final : public QWidget {
  public:
    /// Builds the page's controls for `page` (a Menus page when its controls are trees).
    EnvPageWnd(EnvPage& page, QWidget* parent);

    EnvPage& page() const { return page_; }
    /// The root of the page's layout, for the property page tile.
    ITile* layoutRoot() const { return root_.get(); }
    /// The button of a command; null when the page does not offer it.
    QPushButton* button(PageCommand command) const;
    ItemTreeWidget* sourceView() const { return sourceView_; }
    ItemTreeWidget* targetView() const { return targetView_; }
    /// Shows the files' names where the page shows them (the lists' name lines).
    void showNames(const QString& source, const QString& target);

    /// A command button was pressed.
    std::function<void(PageCommand)> onCommand;
    /// The selection of either side changed.
    std::function<void()> onSelectionChanged;

  private:
    QPushButton* addButton(PageCommand command, const char* caption);

    EnvPage& page_;
    std::deque<WidgetTileWindow> windows_;
    LayoutContext layout_;
    TilePtr root_;
    QGroupBox* sourceBox_;
    QGroupBox* targetBox_;
    ItemTreeWidget* sourceView_ = nullptr;
    ItemTreeWidget* targetView_ = nullptr;
    FileNameWnd* sourceName_ = nullptr;
    FileNameWnd* targetName_ = nullptr;
    std::map<PageCommand, QPushButton*> buttons_;
};

}  // namespace Halyard
