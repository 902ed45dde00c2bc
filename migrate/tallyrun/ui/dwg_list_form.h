// DwgListForm, the add-drawings dialog: places, folders and the drawings of the current folder on the left,
// the working copy of the project's list on the right, over the logic of trDwgListDialog.
#pragma once

#include <QDialog>
#include <QTimer>

#include "migrate/tallyrun/forms/tr_add_drawings.h"
#include "migrate/tallyrun/forms/tr_main_commands.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace tallyrun {

class trDwgListView;

class DwgListForm final : public QDialog {
  public:
    DwgListForm(trMainCommands& commands, QWidget* parent = nullptr);

    /// Shows the dialog modally at `topLeft` over `dialog`; true after OK.
    bool run(trDwgListDialog& dialog, const QPoint& topLeft);
    /// Shows everything of the dialog's logic again.
    void refill();

  private:
    void buildMenus();
    void changeFolder(const std::string& folder);
    void afterChange();

    trMainCommands& commands_;
    trDwgListDialog* dialog_ = nullptr;
    QComboBox* drive_;
    QListWidget* dir_;
    trDwgListView* left_;
    trDwgListView* right_;
    QLabel* count_;
    QPushButton* add_;
    QPushButton* remove_;
    QMenu* leftMenu_;
    QMenu* rightMenu_;
    QTimer timer_;
};

}  // namespace tallyrun
