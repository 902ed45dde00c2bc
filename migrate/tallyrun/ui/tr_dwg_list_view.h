// A drawing list view (report style, columns Name, In Folder and Status) showing a trDwgListModel: rows
// dragged inside it, rows dragged from another drawing list, and files dropped from the desktop are handed
// to callbacks; the model stays the logic's.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "migrate/tallyrun/forms/tr_dwg_list_model.h"

namespace tallyrun {

class trDwgListView final : public QTreeWidget {
  public:
    explicit trDwgListView(QWidget* parent = nullptr);

    /// Shows the model's rows and selection; rows for which `greyed` says so are shown greyed.
    void showRows(const trDwgListModel& model, const std::function<bool(int)>& greyed = {});
    /// Copies the view's selection into the model.
    void takeSelection(trDwgListModel& model) const;
    /// Column widths as fractions of the list's width.
    void setColumnFractions(std::vector<double> fractions);

    /// Rows of this list dropped onto its row `dropIndex` (the row count: below the last row).
    std::function<void(int dropIndex)> onMoveDrop;
    /// Rows dragged here from another drawing list.
    std::function<void(trDwgListView* source)> onListDrop;
    /// Files and folders dropped from the desktop (local paths).
    std::function<void(const std::vector<std::string>& paths)> onFilesDropped;
    /// A header click on `column`.
    std::function<void(int column)> onHeaderClicked;

    /// What a drop at `at` (viewport coordinates) of `data` from `source` (nullptr: another program) does.
    void handleDrop(const QMimeData* data, const QPoint& at, QObject* source);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool accepts(const QDropEvent* event) const;
    void fitColumns();

    std::vector<double> fractions_{0.25, 0.25, 0.4};
    std::vector<DwgItem> shownRows_;
};

}  // namespace tallyrun
