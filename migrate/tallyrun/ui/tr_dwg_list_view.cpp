// The drawing list view: filling, selection, column widths, and drags and drops handed to the logic.
#include "migrate/tallyrun/ui/tr_dwg_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

// The three columns carry the name, folder and status fields that showRows fills. Extended
// selection lets one drag carry several rows. DragDrop mode makes the same list both source and
// target, which reordering needs.
trDwgListView::trDwgListView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setHeaderLabels({qmsg(23), qmsg(24), qmsg(25)});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionsClickable(true);
    // The last column is not stretched, so fitColumns alone sets every width from fractions_.
    header()->setStretchLastSection(false);
    // A header click only goes to the callback; the view sorts nothing itself, since the row order
    // is the model's.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (onHeaderClicked) onHeaderClicked(column);
    });
}

void trDwgListView::showRows(const trDwgListModel& model, const std::function<bool(int)>& greyed) {
    // Signals are blocked so that rebuilding and reselecting rows does not report selection
    // changes as if the user had made them.
    const QSignalBlocker blocker(this);
    // Rows are rebuilt only when the model's rows differ from those last shown, or when greying is
    // asked for, because greying is not remembered in shownRows_. Otherwise only the selection is
    // set again, and the items stay in place, which a clear() would not allow.
    if (model.rows() != shownRows_ || greyed) {
        clear();
        const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
        for (int i = 0; i < model.count(); ++i) {
            const DwgItem& row = model.rows()[i];
            auto* item =
                new QTreeWidgetItem(this, {qs(row[kDwgName]), qs(row[kDwgFolder]), qs(row[kDwgStatus])});
            item->setIcon(0, icon);
            // The palette's disabled text brush greys all three cells of the row; the row can
            // still be selected.
            if (greyed && greyed(i))
                for (int c = 0; c < 3; ++c)
                    item->setForeground(c, palette().brush(QPalette::Disabled, QPalette::Text));
        }
        shownRows_ = model.rows();
    }
    // Each row's selection is set from the model, so after the call the view shows exactly the
    // model's selection.
    for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setSelected(model.isSelected(i));
}

void trDwgListView::takeSelection(trDwgListModel& model) const {
    // Both bounds hold when the view and the model have different row counts, as when the model
    // changed after the last showRows.
    for (int i = 0; i < topLevelItemCount() && i < model.count(); ++i)
        model.select(i, topLevelItem(i)->isSelected());
}

void trDwgListView::setColumnFractions(std::vector<double> fractions) {
    // Widths are fractions of the viewport, e.g. 0.25 of an 800-pixel viewport gives 200 pixels.
    // The defaults add up to 0.9, which leaves room on the right.
    fractions_ = std::move(fractions);
    fitColumns();
}

void trDwgListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // Fitting again after every resize keeps the columns in proportion to the new width.
    fitColumns();
}

void trDwgListView::fitColumns() {
    const int width = viewport()->width();
    // Fractions beyond columnCount are ignored, and a column without a fraction keeps its width.
    for (int c = 0; c < static_cast<int>(fractions_.size()) && c < columnCount(); ++c)
        setColumnWidth(c, static_cast<int>(width * fractions_[c]));
}

bool trDwgListView::accepts(const QDropEvent* event) const {
    // A drag is taken when it comes from any drawing list, this one or another, or when it carries
    // URLs; anything else is refused.
    return dynamic_cast<const trDwgListView*>(event->source()) != nullptr || event->mimeData()->hasUrls();
}

void trDwgListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!accepts(event)) return event->ignore();
    // A drag with a source widget in this program is shown as a move, and one from another program
    // as a copy.
    event->setDropAction(event->source() ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void trDwgListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!accepts(event)) return event->ignore();
    // The row under the pointer is the drop target.
    if (event->source() == this) setCurrentIndex(indexAt(event->position().toPoint()));
    event->setDropAction(event->source() ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void trDwgListView::dropEvent(QDropEvent* event) {
    // The logic moves the rows; the view only reports where.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    handleDrop(event->mimeData(), event->position().toPoint(), event->source());
}

// The source decides the case: this list means reordering, another drawing list means a transfer,
// and anything else is read as local files from the URLs.
void trDwgListView::handleDrop(const QMimeData* data, const QPoint& at, QObject* source) {
    auto* list = dynamic_cast<trDwgListView*>(source);
    if (list == this) {
        const QModelIndex index = indexAt(at);
        // A drop below the last row has no valid index, so it becomes the row count, e.g. 5 with
        // five rows, which means after the last row.
        if (onMoveDrop) onMoveDrop(index.isValid() ? index.row() : topLevelItemCount());
    } else if (list) {
        if (onListDrop) onListDrop(list);
    } else if (data->hasUrls()) {
        std::vector<std::string> paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) paths.push_back(ss(url.toLocalFile()));
        if (onFilesDropped && !paths.empty()) onFilesDropped(paths);
    }
}

}  // namespace tallyrun
