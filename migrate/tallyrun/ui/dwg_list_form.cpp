// The add-drawings dialog.
#include "migrate/tallyrun/ui/dwg_list_form.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "migrate/platform/file_attrs.h"
#include "migrate/tallyrun/ui/tr_dialog_buttons.h"
#include "migrate/tallyrun/ui/tr_dwg_list_view.h"
#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

namespace {

// Creates the button with its resource-table text and an object name. It has no parent until a
// layout adds it, and that layout then reparents it into its pane.
QPushButton* button(const char* name, int textId) {
    auto* b = new QPushButton(qmsg(textId));
    b->setObjectName(name);
    return b;
}

// The command is copied into the lambda. The menu is the connection's context object, so the
// connection ends when the menu is destroyed.
QAction* menuItem(QMenu* menu, const char* name, const QString& text, const std::function<void()>& command) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, menu, [command] { command(); });
    return a;
}

}  // namespace

// Builds three panes side by side over a row of OK/Cancel buttons, then the context menus, then
// the signal wiring. Nearly every handler wired here reaches the logic through dialog_, which only
// run() sets; the constructor itself never touches it.
DwgListForm::DwgListForm(trMainCommands& commands, QWidget* parent) : QDialog(parent), commands_(commands) {
    setObjectName("DwgListForm");
    setWindowTitle(qmsg(42));

    auto* leftPane = new QWidget;
    auto* leftLayout = new QVBoxLayout(leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    drive_ = new QComboBox;
    drive_->setObjectName("Drive1");
    dir_ = new QListWidget;
    dir_->setObjectName("Dir1");
    left_ = new trDwgListView;
    left_->setObjectName("DwgList1");
    // The left list's third column gets no width share and is hidden as well.
    left_->setColumnFractions({0.45, 0.5, 0.0});
    left_->setColumnHidden(2, true);
    auto* hint1 = new QLabel(qmsg(43));
    hint1->setObjectName("Label1");
    leftLayout->addWidget(drive_);
    // With stretch factors 1 and 2, the folder list takes one third of the spare height and the
    // drawings list two thirds.
    leftLayout->addWidget(dir_, 1);
    leftLayout->addWidget(hint1);
    leftLayout->addWidget(left_, 2);

    auto* middle = new QVBoxLayout;
    add_ = button("Addcmd", 49);
    add_->setToolTip(qmsg(110));
    remove_ = button("Removecmd", 48);
    remove_->setToolTip(qmsg(111));
    auto* find = button("Findcmd", 112);
    middle->addStretch(1);
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addSpacing(16);
    middle->addWidget(find);
    middle->addStretch(1);
    auto* middlePane = new QWidget;
    middlePane->setLayout(middle);

    auto* rightPane = new QWidget;
    auto* rightLayout = new QVBoxLayout(rightPane);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    count_ = new QLabel;
    count_->setObjectName("Label2");
    right_ = new trDwgListView;
    right_->setObjectName("DwgList2");
    auto* hint2 = new QLabel(qmsg(44));
    hint2->setObjectName("Label3");
    hint2->setWordWrap(true);
    rightLayout->addWidget(count_);
    rightLayout->addWidget(right_, 1);
    rightLayout->addWidget(hint2);

    auto* lists = new QHBoxLayout;
    // The stretch factors are 5:0:6. The right pane is slightly wider, and the middle button
    // column keeps its size hint.
    lists->addWidget(leftPane, 5);
    lists->addWidget(middlePane, 0);
    lists->addWidget(rightPane, 6);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    // trAddDialogButtons appends the button row to the layout and hands back the OK and Cancel
    // buttons.
    const auto [ok, cancel] = trAddDialogButtons(layout);
    setMinimumSize(820, 520);
    resize(900, 560);
    buildMenus();

    // Single-shot and restarted by every selection change or list edit, the timer coalesces a
    // burst of changes into one call. For example, three changes 30 ms apart give a single
    // timerTick 100 ms after the last one. Only that tick updates whether Add and Remove are
    // enabled.
    timer_.setSingleShot(true);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] {
        dialog_->timerTick();
        add_->setEnabled(dialog_->addEnabled());
        remove_->setEnabled(dialog_->removeEnabled());
    });
    // After the logic switches place, refill() rebuilds the combo under a signal blocker, so this
    // handler is not triggered again by the rebuild.
    connect(drive_, &QComboBox::activated, this, [this](int index) {
        dialog_->changeDrive(index);
        refill();
    });
    // The item's UserRole holds the full folder path that refill() stored, not its shown text.
    connect(dir_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { changeFolder(ss(item->data(Qt::UserRole).toString())); });
    // A widget shortcut: Space opens the current folder only while the folder list has focus, like
    // activating the item.
    auto* space = new QShortcut(Qt::Key_Space, dir_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (dir_->currentItem()) changeFolder(ss(dir_->currentItem()->data(Qt::UserRole).toString()));
    });
    // The view's selection is copied into the logic's left model before selectionChanged(false)
    // runs, so the logic sees the new selection. The right list does the same with true.
    connect(left_, &QTreeWidget::itemSelectionChanged, this, [this] {
        left_->takeSelection(dialog_->left);
        dialog_->selectionChanged(false);
        timer_.start();
    });
    connect(right_, &QTreeWidget::itemSelectionChanged, this, [this] {
        right_->takeSelection(dialog_->right);
        dialog_->selectionChanged(true);
        timer_.start();
    });
    // addCmd and removeCmd are shared by the buttons, the list-to-list drops and the Delete key,
    // so every path refills and restarts the timer the same way.
    const auto addCmd = [this] {
        dialog_->addSelected();
        afterChange();
    };
    const auto removeCmd = [this] {
        dialog_->removeSelected();
        afterChange();
    };
    connect(add_, &QPushButton::clicked, this, addCmd);
    connect(remove_, &QPushButton::clicked, this, removeCmd);
    connect(find, &QPushButton::clicked, this, [this] { commands_.ui_findfiles(dialog_->folder()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A drop onto the right list adds the selected drawings; a drop onto the left list removes
    // them.
    right_->onListDrop = [addCmd](trDwgListView*) { addCmd(); };
    left_->onListDrop = [removeCmd](trDwgListView*) { removeCmd(); };
    // Files dropped from outside go to the logic's drop() whichever list receives them.
    const auto dropped = [this](const std::vector<std::string>& paths) {
        dialog_->drop(paths);
        afterChange();
    };
    right_->onFilesDropped = dropped;
    left_->onFilesDropped = dropped;
    // Sorting changes only the model; refill() then redraws both lists in the new order.
    left_->onHeaderClicked = [this](int column) {
        dialog_->left.sortByColumn(column);
        refill();
    };
    right_->onHeaderClicked = [this](int column) {
        dialog_->right.sortByColumn(column);
        refill();
    };
    // Delete removes only while the right list has focus.
    auto* del = new QShortcut(QKeySequence::Delete, right_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, removeCmd);
    // F3 and Ctrl+F work anywhere in the dialog and search from the current folder.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)}) {
        auto* findKey = new QShortcut(key, this);
        connect(findKey, &QShortcut::activated, this, [this] { commands_.ui_findfiles(dialog_->folder()); });
    }
    // Alt+Enter shows the properties of the right list's selection when that list has focus,
    // otherwise those of the left list.
    auto* props = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Return), this);
    connect(props, &QShortcut::activated, this, [this] {
        if (right_->hasFocus())
            commands_.ui_properties(dialog_->right);
        else
            commands_.ui_properties(dialog_->left);
    });
}

// Builds one context menu per list. Add and Remove repeat the button commands, Select all and
// Clear all only change the model's selection and redraw, and Find files searches the current
// folder.
void DwgListForm::buildMenus() {
    leftMenu_ = new QMenu(this);
    leftMenu_->setObjectName("DwgList1MNU");
    QAction* addSelected = menuItem(leftMenu_, "AddSelected", qmsg(49), [this] {
        dialog_->addSelected();
        afterChange();
    });
    menuItem(leftMenu_, "SelectAll1", qmsg(40), [this] {
        dialog_->left.selectAll(true);
        refill();
    });
    menuItem(leftMenu_, "ClearAll1", qmsg(21), [this] {
        dialog_->left.selectAll(false);
        refill();
    });
    menuItem(leftMenu_, "FindFiles", "&Find files...", [this] { commands_.ui_findfiles(dialog_->folder()); });
    QAction* leftProps =
        menuItem(leftMenu_, "Properties", qmsg(114), [this] { commands_.ui_properties(dialog_->left); });

    rightMenu_ = new QMenu(this);
    rightMenu_->setObjectName("DwgList2MNU");
    QAction* removeSelected = menuItem(rightMenu_, "RemoveSelected", qmsg(48), [this] {
        dialog_->removeSelected();
        afterChange();
    });
    menuItem(rightMenu_, "SelectAll2", qmsg(40), [this] {
        dialog_->right.selectAll(true);
        refill();
    });
    menuItem(rightMenu_, "ClearAll2", qmsg(21), [this] {
        dialog_->right.selectAll(false);
        refill();
    });
    menuItem(rightMenu_, "FindFiles2", "&Find files...\tCtrl+F",
             [this] { commands_.ui_findfiles(dialog_->folder()); });
    QAction* rightProps =
        menuItem(rightMenu_, "Properties2", qmsg(114), [this] { commands_.ui_properties(dialog_->right); });

    // Each view is paired with its menu, its Add or Remove item and its Properties item. The
    // enabled states are computed when the menu is requested: the first item needs at least one
    // selected row, Properties exactly one. With two rows selected, Add or Remove is enabled and
    // Properties is not.
    for (auto [view, menu, item, props] : {std::tuple{left_, leftMenu_, addSelected, leftProps},
                                           std::tuple{right_, rightMenu_, removeSelected, rightProps}}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view, menu, item, props](const QPoint& at) {
                    // The view pointer alone picks the left or right model.
                    const trDwgListModel& model = view == left_ ? dialog_->left : dialog_->right;
                    item->setEnabled(model.selectedCount() > 0);
                    props->setEnabled(model.selectedCount() == 1);
                    // The request position is in viewport coordinates and is mapped to global
                    // coordinates before the menu opens there.
                    menu->exec(view->viewport()->mapToGlobal(at));
                });
    }
}

// dialog_ must be set before refill(), which reads it. The same form can be run again with another
// logic object, and each call refills from that object. Add and Remove start disabled until the
// first timer tick enables them.
bool DwgListForm::run(trDwgListDialog& dialog, const QPoint& topLeft) {
    dialog_ = &dialog;
    move(topLeft);
    add_->setEnabled(false);
    remove_->setEnabled(false);
    refill();
    return exec() == QDialog::Accepted;
}

// Rebuilds the place combo, the folder list, both drawing lists and the count label from the
// logic's current state.
void DwgListForm::refill() {
    // The blocker lasts until refill() returns, so clearing and filling the combo emits nothing to
    // the handlers.
    const QSignalBlocker blockDrive(drive_);
    drive_->clear();
    for (const trPlace& place : dialog_->places()) drive_->addItem(qs(place.label), qs(place.path));
    drive_->setCurrentIndex(dialog_->currentPlace());

    const QSignalBlocker blockDir(dir_);
    dir_->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const std::string folder = dialog_->folder();
    // Folder paths end in a separator, which is why the last character is dropped before calling
    // folderOf. A one-character folder, such as a bare root, gets no ".." entry. For "/data/dwg/",
    // the ".." item stores platform::folderOf("/data/dwg").
    if (folder.size() > 1) {
        auto* up = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent), "..", dir_);
        up->setData(Qt::UserRole, qs(platform::folderOf(folder.substr(0, folder.size() - 1))));
    }
    // The current folder itself is listed, so activating it reloads the folder.
    auto* here = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon), qs(folder), dir_);
    here->setData(Qt::UserRole, qs(folder));
    // Subfolder paths also end in a separator. The shown name is fileNameOf of the path without
    // it, indented by four spaces to read as a child of the current folder.
    for (const std::string& sub : dialog_->subfolders()) {
        auto* item = new QListWidgetItem(
            folderIcon, "    " + qs(platform::fileNameOf(sub.substr(0, sub.size() - 1))), dir_);
        item->setData(Qt::UserRole, qs(sub));
    }
    // Only the left list greys rows, asking the logic by row index.
    left_->showRows(dialog_->left, [this](int i) { return dialog_->greyed(i); });
    right_->showRows(dialog_->right);
    count_->setText(qs(dialog_->countLabel()));
}

// The wait cursor covers the logic's folder change and the redraw. Override cursors stack, so each
// set is paired with its restore.
void DwgListForm::changeFolder(const std::string& folder) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog_->changeFolder(folder);
    refill();
    QApplication::restoreOverrideCursor();
}

// The timer restart makes Add and Remove follow the new lists 100 ms later.
void DwgListForm::afterChange() {
    refill();
    timer_.start();
}

}  // namespace tallyrun
