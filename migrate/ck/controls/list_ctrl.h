// The list control of the Toolbars page: rows filled through the list sink (and the row interface for
// lists with columns), even column widths, and scrolling together with a partner list.
#pragma once

#include <atomic>
#include <vector>

#include "migrate/ck/controls/item_tree.h"
#include "migrate/ckcore/halyard.h"

namespace Halyard {

/// The window drawing a ListCtrl: it scrolls when asked.
class ListScrollView {
  public:
    virtual ~ListScrollView() = default;
    /// Performs the vertical scroll `request` (the window's own scroll action code). A window reports
    /// every scroll it performs, including this one, back through ListCtrl::scrolled.
    virtual void scroll(int request) = 0;
};

/// A report list of rows. SetRoot does nothing; AddChild, InsertAfter and AddItem add rows at the end or
/// after a row; an unknown id gives E_FAIL with "An internal error has occurred." and changes nothing.
class ListCtrl final : public platform::ComObject<IHalyardListSink, IHalyardRowSink> {
  public:
    ~ListCtrl() override;

    HRESULT SetRoot(std::int32_t status, const char16_t* name) override;
    HRESULT AddItem(std::int32_t id, const char16_t* label, std::int32_t status) override;
    /// A list has no levels: the row goes at the end.
    HRESULT AddChild(std::int32_t parentId, std::int32_t id, const char16_t* label,
                     std::int32_t status) override;
    HRESULT SetItem(std::int32_t id, const char16_t* label, std::int32_t status) override;
    HRESULT InsertAfter(std::int32_t afterId, std::int32_t id, const char16_t* label,
                        std::int32_t status) override;
    HRESULT RemoveItem(std::int32_t id) override;
    HRESULT Clear() override;
    /// A row of a source with columns; its first cell is the label.
    HRESULT AddRow(std::int32_t id, const char16_t* const* cells, std::int32_t count,
                   std::int32_t status) override;

    ItemTree& rows() { return rows_; }
    const ItemTree& rows() const { return rows_; }
    /// The name the source gave as its root (the file's path).
    const std::u16string& rootName() const { return rootName_; }

    /// Column titles, from a source's tab-separated GetColumns text (null: one untitled column).
    void setColumns(const char16_t* columns);
    const std::vector<std::u16string>& columns() const { return columns_; }
    /// The column widths for a client area of width x height: width / count each, the last one more.
    /// Given once, on the first sizing where both are positive; nullopt before and after.
    std::optional<std::vector<int>> columnWidthsOnFirstSizing(int width, int height);

    /// The selected rows, by line id, as the window reports them.
    void setSelection(std::vector<std::int32_t> ids) { selected_ = std::move(ids); }
    const std::vector<std::int32_t>& selection() const { return selected_; }
    /// Sorts the rows with `comparer` by its first column.
    HRESULT sortRows(IHalyardSortCompare* comparer);

    /// Pairs two lists so that a vertical scroll of one scrolls the other; either may be unpaired with null.
    static void pair(ListCtrl* first, ListCtrl* second);
    void setScrollView(ListScrollView* view) { view_ = view; }
    /// The window performed the vertical scroll `request`: the partner performs the same one, unless this
    /// scroll is itself one passed on from the partner.
    void scrolled(int request);

  private:
    HRESULT append(std::int32_t id, std::u16string label, std::vector<std::u16string> cells,
                   std::int32_t status);

    ItemTree rows_;
    std::u16string rootName_;
    std::vector<std::u16string> columns_{u""};
    std::vector<std::int32_t> selected_;
    bool sized_ = false;
    ListCtrl* partner_ = nullptr;
    ListScrollView* view_ = nullptr;
};

/// How many scrolls are being passed on between partner lists right now (process-wide).
int scrollsBeingPassedOn();

}  // namespace Halyard
