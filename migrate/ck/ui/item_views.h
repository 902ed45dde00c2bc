// The windows that draw the item controls: a tree view of a CorbelTreeCtrl and a report list of a
// ListCtrl. They follow the control's items and report the user's selection and scrolling back to it.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <unordered_map>
#include <vector>

#include "migrate/ck/controls/list_ctrl.h"
#include "migrate/ck/controls/tree_ctrl.h"

namespace Halyard {

/// The thirteen status icons cut from the strip, pure green transparent. Empty when the strip cannot be
/// made into images.
const std::vector<QIcon>& statusIcons();

/// Draws an ItemTree in a QTreeWidget. The widget's items mirror the model's; the model stays the truth.
class ItemTreeWidget : public QTreeWidget, public ItemTreeObserver {
  public:
    ItemTreeWidget(ItemTree& items, QWidget* parent);
    ~ItemTreeWidget() override;

    /// Called after the user changed the selection.
    std::function<void()> onSelectionChanged;

    void inserted(const Item& item) override;
    void changed(const Item& item) override;
    void removing(const Item& item) override;
    void cleared() override;
    void reordered(const Item* parent) override;
    void selected(const Item* item) override;

  protected:
    ItemTree& items_;
    QTreeWidgetItem* widgetItemOf(const Item* item) const;
    /// The model items of the widget's selected items, in the widget's order.
    std::vector<const Item*> selectedItems_() const;
    /// The user changed the selection: a tree selects its one item in the model.
    virtual void userSelectionChanged();

  private:
    void apply(QTreeWidgetItem* widgetItem, const Item& item);
    void forget(const Item& item);

    std::unordered_map<const Item*, QTreeWidgetItem*> widgetItems_;
    std::unordered_map<QTreeWidgetItem*, const Item*> modelItems_;
    bool following_ = false;  // the widget is following the model: its selection signals are not the user's
};

/// The tree of the Menus page.
class MenuTreeView final : public ItemTreeWidget {
  public:
    MenuTreeView(CorbelTreeCtrl& control, QWidget* parent);
};

/// The list of the Toolbars page: rows with their columns, several may be selected, and a vertical scroll
/// is passed on to the partner list.
class ToolbarListView final : public ItemTreeWidget, public ListScrollView {
  public:
    ToolbarListView(ListCtrl& control, QWidget* parent);
    ~ToolbarListView() override;
    void scroll(int request) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    /// A list keeps every chosen row in its control (the model's single selection is the tree's).
    void userSelectionChanged() override;

  private:
    ListCtrl& control_;
};

}  // namespace Halyard
