// The tree controls of the Menus page.
#include "migrate/ck/controls/tree_ctrl.h"

#include "migrate/ck/controls/status_images.h"
#include "migrate/ck/tiles/tile.h"

namespace Halyard {

using platform::failed;
using platform::S_OK;

// value_or(current) turns status 12's nullopt into the icon the caller passes: 0 for a new item,
// or the item's own image on SetItem.
int TreeCtrl::imageFor(std::int32_t status, int current) {
    return StatusImageList::imageFor(status).value_or(current);
}

HRESULT TreeCtrl::SetRoot(std::int32_t, const char16_t*) {
    return S_OK;
}

// topParent() is null here, putting the item at the top level. In a CorbelTreeCtrl it is the root
// once SetRoot has made one, and null before that.
HRESULT TreeCtrl::AddItem(std::int32_t id, const char16_t* label, std::int32_t status) {
    return items_.append(topParent(), id, shownLabel(label), imageFor(status, 0));
}

HRESULT TreeCtrl::AddChild(std::int32_t parentId, std::int32_t id, const char16_t* label,
                           std::int32_t status) {
    // The parent is checked first, so an unknown parentId fails without adding anything.
    Item* parent = items_.find(parentId);
    if (!parent) return internalError();
    return items_.append(parent, id, shownLabel(label), imageFor(status, 0));
}

HRESULT TreeCtrl::SetItem(std::int32_t id, const char16_t* label, std::int32_t status) {
    const Item* item = items_.find(id);
    if (!item) return internalError();
    return items_.set(id, shownLabel(label), imageFor(status, item->image));
}

HRESULT TreeCtrl::InsertAfter(std::int32_t afterId, std::int32_t id, const char16_t* label,
                              std::int32_t status) {
    // afterId 0 places the item at the end of the level AddItem uses.
    if (afterId == 0) return AddItem(id, label, status);
    return items_.insertAfter(afterId, id, shownLabel(label), imageFor(status, 0));
}

HRESULT TreeCtrl::RemoveItem(std::int32_t id) {
    return items_.remove(id);
}

HRESULT TreeCtrl::Clear() {
    items_.clear();
    return S_OK;
}

std::optional<std::int32_t> TreeCtrl::selectedId() const {
    const Item* item = items_.selection();
    // The root is not a line of the file, so selecting it counts as no selection.
    if (!item || item->id == CorbelTreeCtrl::kRootId) return std::nullopt;
    return item->id;
}

bool TreeCtrl::selectId(std::int32_t id) {
    Item* item = items_.find(id);
    if (!item) return false;
    items_.select(item);
    return true;
}

std::optional<std::int32_t> TreeCtrl::siblingOfSelection(int step) const {
    const Item* item = items_.selection();
    if (!item) return std::nullopt;
    // Top-level items have no parent and take their siblings from items_.top(). With the selection
    // at index 0, step -1 finds none; with two siblings and the selection at index 1, step +1
    // finds none.
    const auto& siblings = item->parent ? item->parent->children : items_.top();
    const std::size_t index = items_.indexOf(*item);
    if (step < 0 && index == 0) return std::nullopt;
    if (step > 0 && index + 1 >= siblings.size()) return std::nullopt;
    return siblings[step < 0 ? index - 1 : index + 1]->id;
}

std::optional<std::int32_t> TreeCtrl::previousSibling() const {
    return siblingOfSelection(-1);
}

std::optional<std::int32_t> TreeCtrl::nextSibling() const {
    return siblingOfSelection(+1);
}

std::int32_t TreeCtrl::parentOf(std::int32_t id) const {
    const Item* item = items_.find(id);
    // 0 also answers an unknown id.
    return item && item->parent ? item->parent->id : 0;
}

HRESULT TreeCtrl::sortChildren(std::int32_t parentId, IHalyardSortCompare* comparer) {
    // parentId 0 means the top level, passed on as a null parent; any other id must exist.
    Item* parent = parentId == 0 ? nullptr : items_.find(parentId);
    if (parentId != 0 && !parent) return internalError();
    return sortWithComparer(items_, parent, comparer);
}

HRESULT CorbelTreeCtrl::SetRoot(std::int32_t status, const char16_t* name) {
    // A second SetRoot renames the existing root in place. The first call appends it at the top
    // with kRootId, hands its pointer to root_ and expands it.
    if (root_) return items_.set(kRootId, shownLabel(name), imageFor(status, root_->image));
    HRESULT hr = items_.append(nullptr, kRootId, shownLabel(name), imageFor(status, 0), &root_);
    if (failed(hr)) return hr;
    items_.setExpanded(root_, true);
    return S_OK;
}

HRESULT CorbelTreeCtrl::Clear() {
    // root_ is dropped along with the items, so it never points at a freed item and the next
    // SetRoot makes a new root.
    root_ = nullptr;
    return TreeCtrl::Clear();
}

}  // namespace Halyard
