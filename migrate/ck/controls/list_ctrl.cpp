// The list control of the Toolbars page.
#include "migrate/ck/controls/list_ctrl.h"

#include <algorithm>

#include "migrate/ck/controls/status_images.h"
#include "migrate/ck/tiles/tile.h"

namespace Halyard {

using platform::failed;
using platform::S_OK;

namespace {

/// Scrolls passed on to a partner list and not yet finished; a list does not pass on a scroll while one
/// is under way, so that the partner's echo of it goes no further.
std::atomic<int> g_passingOn{0};

}  // namespace

// Back at 0 once every passed-on scroll has returned.
int scrollsBeingPassedOn() {
    return g_passingOn.load();
}

// Clears the partner's link back here, so a later scroll of the partner never reaches this
// destroyed control.
ListCtrl::~ListCtrl() {
    if (partner_) partner_->partner_ = nullptr;
}

HRESULT ListCtrl::append(std::int32_t id, std::u16string label, std::vector<std::u16string> cells,
                         std::int32_t status) {
    // The new row comes back through `added` and gets its cells only after success. A status that
    // keeps the icon gets image 0, as a new row has no icon to keep.
    Item* added = nullptr;
    HRESULT hr =
        rows_.append(nullptr, id, std::move(label), StatusImageList::imageFor(status).value_or(0), &added);
    if (failed(hr)) return hr;
    added->cells = std::move(cells);
    return S_OK;
}

HRESULT ListCtrl::SetRoot(std::int32_t, const char16_t* name) {
    rootName_ = platform::stringView(name);
    return S_OK;
}

HRESULT ListCtrl::AddItem(std::int32_t id, const char16_t* label, std::int32_t status) {
    return append(id, shownLabel(label), {}, status);
}

HRESULT ListCtrl::AddChild(std::int32_t, std::int32_t id, const char16_t* label, std::int32_t status) {
    return AddItem(id, label, status);
}

HRESULT ListCtrl::SetItem(std::int32_t id, const char16_t* label, std::int32_t status) {
    // The row is looked up first, so an unknown id fails before any change and a keep-icon status
    // can fall back to the row's current image.
    const Item* row = rows_.find(id);
    if (!row) return internalError();
    return rows_.set(id, shownLabel(label), StatusImageList::imageFor(status).value_or(row->image));
}

HRESULT ListCtrl::InsertAfter(std::int32_t afterId, std::int32_t id, const char16_t* label,
                              std::int32_t status) {
    if (afterId == 0) return AddItem(id, label, status);
    return rows_.insertAfter(afterId, id, shownLabel(label), StatusImageList::imageFor(status).value_or(0));
}

HRESULT ListCtrl::RemoveItem(std::int32_t id) {
    HRESULT hr = rows_.remove(id);
    // The selection forgets the id only when the row was really removed; std::erase drops every
    // copy of it.
    if (!failed(hr)) std::erase(selected_, id);
    return hr;
}

HRESULT ListCtrl::Clear() {
    rows_.clear();
    selected_.clear();
    return S_OK;
}

HRESULT ListCtrl::AddRow(std::int32_t id, const char16_t* const* cells, std::int32_t count,
                         std::int32_t status) {
    // At least one cell is needed for the label. Cells {LS, LIST} with count 2 give label LS and
    // cells {LIST}.
    if (!cells || count < 1) return internalError();
    std::vector<std::u16string> rest;
    for (std::int32_t i = 1; i < count; ++i) rest.push_back(shownLabel(cells[i]));
    return append(id, shownLabel(cells[0]), std::move(rest), status);
}

void ListCtrl::setColumns(const char16_t* columns) {
    columns_.clear();
    std::u16string_view text = platform::stringView(columns);
    // Text after the last tab is one more title, so A\tB\tC gives three titles and null text gives
    // one untitled column; columns_ is never left empty.
    while (true) {
        const std::size_t tab = text.find(u'\t');
        columns_.emplace_back(text.substr(0, tab));
        if (tab == std::u16string_view::npos) break;
        text.remove_prefix(tab + 1);
    }
}

std::optional<std::vector<int>> ListCtrl::columnWidthsOnFirstSizing(int width, int height) {
    // Zero sizes leave sized_ unset, so the widths wait for a real sizing, and count is at least
    // 1. Width 301 over three columns gives 100, 100 and 101.
    if (sized_ || width <= 0 || height <= 0) return std::nullopt;
    sized_ = true;
    const int count = static_cast<int>(columns_.size());
    std::vector<int> widths(columns_.size(), width / count);
    widths.back() += 1;
    return widths;
}

HRESULT ListCtrl::sortRows(IHalyardSortCompare* comparer) {
    // A null parent sorts the top level, which holds every row of a list.
    return sortWithComparer(rows_, nullptr, comparer);
}

void ListCtrl::pair(ListCtrl* first, ListCtrl* second) {
    // Each side is linked only when it is non-null, so pair(a, nullptr) clears a's link and leaves
    // its old partner's link as it was.
    if (first) first->partner_ = second;
    if (second) second->partner_ = first;
}

void ListCtrl::scrolled(int request) {
    // A nonzero counter marks the partner's echo of a passed-on scroll, which stops here.
    // Otherwise the counter stays raised while the partner's window scrolls and reports back.
    if (!partner_ || !partner_->view_ || g_passingOn.load() > 0) return;
    ++g_passingOn;
    partner_->view_->scroll(request);
    --g_passingOn;
}

}  // namespace Halyard
