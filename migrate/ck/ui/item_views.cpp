// The windows that draw the item controls.
#include "migrate/ck/ui/item_views.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>

#include "migrate/ck/controls/status_images.h"

namespace Halyard {

const std::vector<QIcon>& statusIcons() {
    // Built once: the strip's pixels are copied from StatusImageList with its transparent colour
    // given zero alpha, then cut into square icons side by side, icon i starting at x = i *
    // kImageSize, so with a size of 16 icon 2 starts at x = 32. If the strip cannot be allocated
    // the list stays empty and apply sets no icons.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> cut;
        QImage strip(StatusImageList::kWidth, StatusImageList::kHeight, QImage::Format_ARGB32);
        if (strip.isNull()) return cut;
        for (int y = 0; y < StatusImageList::kHeight; ++y) {
            for (int x = 0; x < StatusImageList::kWidth; ++x) {
                const Rgb p = StatusImageList::pixel(x, y);
                strip.setPixel(
                    x, y,
                    p == StatusImageList::kTransparent ? qRgba(0, 0, 0, 0) : qRgb(p.red, p.green, p.blue));
            }
        }
        for (int i = 0; i < StatusImageList::kImageCount; ++i) {
            cut.emplace_back(
                QPixmap::fromImage(strip.copy(i * StatusImageList::kImageSize, 0, StatusImageList::kImageSize,
                                              StatusImageList::kImageSize)));
        }
        return cut;
    }();
    return icons;
}

ItemTreeWidget::ItemTreeWidget(ItemTree& items, QWidget* parent) : QTreeWidget(parent), items_(items) {
    setHeaderHidden(true);
    setIconSize(QSize(StatusImageList::kImageSize, StatusImageList::kImageSize));
    // The widget observes the model from here until its destructor clears the observer.
    items_.setObserver(this);
    // While the widget follows the model, its selection signals are not the user's.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!following_) userSelectionChanged();
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* w) {
        // The user's expanding and collapsing goes into the model; while following_ the change
        // comes from the model itself and is not sent back.
        if (auto found = modelItems_.find(w); found != modelItems_.end() && !following_)
            items_.setExpanded(const_cast<Item*>(found->second), true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* w) {
        if (auto found = modelItems_.find(w); found != modelItems_.end() && !following_)
            items_.setExpanded(const_cast<Item*>(found->second), false);
    });
}

ItemTreeWidget::~ItemTreeWidget() {
    items_.setObserver(nullptr);
}

QTreeWidgetItem* ItemTreeWidget::widgetItemOf(const Item* item) const {
    // A null item, as the parent of a top-level item, has no widget item.
    if (!item) return nullptr;
    auto found = widgetItems_.find(item);
    return found == widgetItems_.end() ? nullptr : found->second;
}

void ItemTreeWidget::apply(QTreeWidgetItem* widgetItem, const Item& item) {
    widgetItem->setText(0, QString::fromStdU16String(item.label));
    // Cells go in the columns after the label; an image index outside the icon list leaves the
    // icon as it was.
    for (std::size_t i = 0; i < item.cells.size(); ++i)
        widgetItem->setText(int(i) + 1, QString::fromStdU16String(item.cells[i]));
    const auto& icons = statusIcons();
    if (item.image >= 0 && std::size_t(item.image) < icons.size())
        widgetItem->setIcon(0, icons[std::size_t(item.image)]);
    widgetItem->setExpanded(item.expanded);
}

void ItemTreeWidget::inserted(const Item& item) {
    following_ = true;
    auto* widgetItem = new QTreeWidgetItem;
    // Both maps are filled before placing; the item goes at its model index under its parent's
    // widget item, or at the top level when the parent has none.
    widgetItems_[&item] = widgetItem;
    modelItems_[widgetItem] = &item;
    const int index = int(items_.indexOf(item));
    if (QTreeWidgetItem* parent = widgetItemOf(item.parent))
        parent->insertChild(index, widgetItem);
    else
        insertTopLevelItem(index, widgetItem);
    apply(widgetItem, item);
    following_ = false;
}

void ItemTreeWidget::changed(const Item& item) {
    following_ = true;
    if (QTreeWidgetItem* w = widgetItemOf(&item)) apply(w, item);
    following_ = false;
}

void ItemTreeWidget::forget(const Item& item) {
    // Children are forgotten first, down the whole subtree, since deleting a widget item also
    // deletes its children.
    for (const auto& child : item.children) forget(*child);
    if (QTreeWidgetItem* w = widgetItemOf(&item)) modelItems_.erase(w);
    widgetItems_.erase(&item);
}

void ItemTreeWidget::removing(const Item& item) {
    following_ = true;
    // The widget item is looked up before forget erases its entry.
    QTreeWidgetItem* w = widgetItemOf(&item);
    forget(item);
    delete w;
    following_ = false;
}

void ItemTreeWidget::cleared() {
    following_ = true;
    widgetItems_.clear();
    modelItems_.clear();
    clear();
    following_ = false;
}

void ItemTreeWidget::reordered(const Item* parent) {
    following_ = true;
    const QList<QTreeWidgetItem*> chosen = selectedItems();  // taking an item out forgets its selection
    QTreeWidgetItem* parentWidget = widgetItemOf(parent);
    const auto& children = parent ? parent->children : items_.top();
    // Each child is taken out and put back at its model index in turn, so after step i the first i
    // + 1 places match the model; expansion is kept across the move.
    for (std::size_t i = 0; i < children.size(); ++i) {
        QTreeWidgetItem* w = widgetItemOf(children[i].get());
        const bool expanded = w->isExpanded();
        if (parentWidget) {
            parentWidget->removeChild(w);
            parentWidget->insertChild(int(i), w);
        } else {
            takeTopLevelItem(indexOfTopLevelItem(w));
            insertTopLevelItem(int(i), w);
        }
        w->setExpanded(expanded);
    }
    for (QTreeWidgetItem* w : chosen) w->setSelected(true);
    following_ = false;
    // The model's selection is announced again once following_ is cleared, which also calls
    // onSelectionChanged.
    if (const Item* item = items_.selection()) selected(item);
}

void ItemTreeWidget::selected(const Item* item) {
    following_ = true;
    QTreeWidgetItem* w = widgetItemOf(item);
    setCurrentItem(w);
    if (w) scrollToItem(w);
    following_ = false;
    // onSelectionChanged runs after following_ is cleared, for selections made by the model as
    // well.
    if (onSelectionChanged) onSelectionChanged();
}

std::vector<const Item*> ItemTreeWidget::selectedItems_() const {
    std::vector<const Item*> chosen;
    for (QTreeWidgetItem* w : selectedItems()) {
        // Widget items with no model item are left out.
        if (auto found = modelItems_.find(w); found != modelItems_.end()) chosen.push_back(found->second);
    }
    return chosen;
}

void ItemTreeWidget::userSelectionChanged() {
    const auto chosen = selectedItems_();
    // Only the first chosen item becomes the model's selection; none chosen selects nothing.
    items_.select(chosen.empty() ? nullptr : const_cast<Item*>(chosen.front()));
}

MenuTreeView::MenuTreeView(CorbelTreeCtrl& control, QWidget* parent)
    : ItemTreeWidget(control.items(), parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

ToolbarListView::ToolbarListView(ListCtrl& control, QWidget* parent)
    : ItemTreeWidget(control.rows(), parent), control_(control) {
    // The list shows flat rows, lets several be chosen and has one column per column of the
    // control.
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(int(control.columns().size()));
    control_.setScrollView(this);
    // Scroll bar actions go to the control, which can drive the bar back through scroll.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { control_.scrolled(action); });
}

void ToolbarListView::userSelectionChanged() {
    std::vector<std::int32_t> ids;
    // All chosen rows go to the control by id, and this view calls onSelectionChanged itself.
    for (const Item* item : selectedItems_()) ids.push_back(item->id);
    control_.setSelection(std::move(ids));
    if (onSelectionChanged) onSelectionChanged();
}

ToolbarListView::~ToolbarListView() {
    control_.setScrollView(nullptr);
}

void ToolbarListView::scroll(int request) {
    // The request is taken as a QAbstractSlider::SliderAction.
    verticalScrollBar()->triggerAction(static_cast<QAbstractSlider::SliderAction>(request));
}

void ToolbarListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    const QSize client = viewport()->size();
    // Column widths are set from the viewport's size, and only when the control returns them for
    // its first sizing.
    if (auto widths = control_.columnWidthsOnFirstSizing(client.width(), client.height())) {
        for (std::size_t i = 0; i < widths->size(); ++i) setColumnWidth(int(i), (*widths)[i]);
    }
}

}  // namespace Halyard
