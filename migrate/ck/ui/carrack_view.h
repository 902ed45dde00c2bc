// The porter's window: "Menu and Toolbar Porter", the Menus and Toolbars pages over the open-file buttons
// and Save, Save As, Close and Help; laid out by the tile engine whenever its size changes.
#pragma once

#include <QWidget>
#include <deque>
#include <memory>

#include "migrate/ck/app/porter_session.h"
#include "migrate/ck/tiles/layout_program.h"
#include "migrate/ck/ui/env_page_wnd.h"
#include "migrate/ck/ui/widget_tile_window.h"

class QPushButton;

namespace Halyard {

class CarrackView final : public QWidget {
  public:
    /// The window over its session; `overwrite` answers the VEXA.MNU warning (null: the dialog).
    explicit CarrackView(OverwriteQuestion* overwrite = nullptr, QWidget* parent = nullptr);
    ~CarrackView() override;

    /// Opens the files of both releases and shows them. False when the files cannot be created.
    bool start();

    PorterSession& session() { return *session_; }
    PropertySheet* sheet() const { return sheet_; }
    EnvPageWnd* menusPage() const { return menus_; }
    EnvPageWnd* toolbarsPage() const { return toolbars_; }
    QPushButton* saveButton() const { return save_; }
    /// Re-evaluates which commands are enabled.
    void updateCommands();
    /// Lays the window out for a client area of width x height now (a resize posts this).
    void layOutNow(int width, int height);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QPushButton* addButton(const char* caption, const char* name);
    void run(EnvPageWnd* page, PageCommand command);
    void afterFileChange();

    std::unique_ptr<OverwriteQuestion> ownOverwrite_;
    std::unique_ptr<PorterSession> session_;
    PropertySheet* sheet_;
    EnvPageWnd* menus_;
    EnvPageWnd* toolbars_;
    QPushButton *openSource_, *openTarget_, *save_, *saveAs_, *close_, *help_;
    std::deque<WidgetTileWindow> windows_;
    LayoutContext layout_;
    TilePtr root_;
    TilePtr pageArea_;
};

}  // namespace Halyard
