// The items a tree or list control shows, kept in order and found by line id.
#include "migrate/ck/controls/item_tree.h"

#include <algorithm>

#include "migrate/ck/tiles/tile.h"

namespace Halyard {

using platform::S_OK;

namespace {

// Returns siblings.size() when the item is not among them, so callers must pass an item found in
// its parent's list.
std::size_t indexIn(const std::vector<std::unique_ptr<Item>>& siblings, const Item* item) {
    auto found =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == item; });
    return static_cast<std::size_t>(found - siblings.begin());
}

}  // namespace

std::size_t ItemTree::indexOf(const Item& item) const {
    return indexIn(siblingsOf(item.parent), &item);
}

HRESULT ItemTree::append(Item* parent, std::int32_t id, std::u16string label, int image, Item** added) {
    // A duplicate id is refused before anything changes, so the map never names two items.
    if (byId_.count(id)) return internalError();
    try {
        auto item = std::make_unique<Item>();
        item->id = id;
        item->label = std::move(label);
        item->image = image;
        item->parent = parent;
        Item* raw = item.get();
        // The map entry is added before the push, so if push_back throws, the catch erases the
        // entry and the unique_ptr frees the item.
        byId_.emplace(id, raw);
        siblingsOf(parent).push_back(std::move(item));
        if (added) *added = raw;
        // The observer is told only once the item is in its place.
        if (observer_) observer_->inserted(*raw);
    } catch (const std::bad_alloc&) {
        byId_.erase(id);
        return outOfMemory();
    }
    return S_OK;
}

HRESULT ItemTree::insertAfter(std::int32_t afterId, std::int32_t id, std::u16string label, int image) {
    Item* after = find(afterId);
    if (!after || byId_.count(id)) return internalError();
    try {
        auto item = std::make_unique<Item>();
        item->id = id;
        item->label = std::move(label);
        item->image = image;
        item->parent = after->parent;
        Item* raw = item.get();
        byId_.emplace(id, raw);
        auto& siblings = siblingsOf(after->parent);
        // The new item goes at the index of `after` plus one; when `after` is last, this is the
        // end of the list.
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(indexIn(siblings, after)) + 1,
                        std::move(item));
        if (observer_) observer_->inserted(*raw);
    } catch (const std::bad_alloc&) {
        byId_.erase(id);
        return outOfMemory();
    }
    return S_OK;
}

HRESULT ItemTree::set(std::int32_t id, std::u16string label, int image) {
    Item* item = find(id);
    if (!item) return internalError();
    item->label = std::move(label);
    item->image = image;
    if (observer_) observer_->changed(*item);
    return S_OK;
}

void ItemTree::forget(const Item& item) {
    // Recurses first so that every id in the subtree leaves the map, and the selection is dropped
    // if it lay anywhere inside.
    for (const auto& child : item.children) forget(*child);
    byId_.erase(item.id);
    if (selection_ == &item) selection_ = nullptr;
}

HRESULT ItemTree::remove(std::int32_t id) {
    Item* item = find(id);
    if (!item) return internalError();
    // The observer is told before the delete, while the item and its children still exist.
    if (observer_) observer_->removing(*item);
    // Ids are forgotten before the erase, because the erase destroys the item and all its
    // children.
    forget(*item);
    auto& siblings = siblingsOf(item->parent);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(indexIn(siblings, item)));
    return S_OK;
}

void ItemTree::clear() {
    top_.clear();
    byId_.clear();
    // Clears the selection as well, since it pointed into the destroyed items.
    selection_ = nullptr;
    if (observer_) observer_->cleared();
}

Item* ItemTree::find(std::int32_t id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

void ItemTree::sortChildren(Item* parent, const std::function<bool(const Item&, const Item&)>& less) {
    auto& siblings = siblingsOf(parent);
    // stable_sort keeps items that compare equal in their order.
    std::stable_sort(siblings.begin(), siblings.end(),
                     [&](const auto& a, const auto& b) { return less(*a, *b); });
    if (observer_) observer_->reordered(parent);
}

void ItemTree::select(Item* item) {
    selection_ = item;
    if (observer_) observer_->selected(item);
}

void ItemTree::setExpanded(Item* item, bool expanded) {
    if (!item || item->expanded == expanded) return;
    item->expanded = expanded;
    if (observer_) observer_->changed(*item);
}

HRESULT sortWithComparer(ItemTree& items, Item* parent, IHalyardSortCompare* comparer) {
    if (!comparer) return internalError();
    HRESULT failure = S_OK;
    items.sortChildren(parent, [&](const Item& a, const Item& b) {
        // order starts at 0, so a failed call that writes nothing counts as equal; the last
        // failure is kept and the sort goes on.
        std::int32_t order = 0;
        if (HRESULT hr = comparer->Compare(a.id, b.id, 0, &order); platform::failed(hr)) failure = hr;
        return order < 0;
    });
    return failure;
}

std::u16string shownLabel(const char16_t* label) {
    std::u16string shown;
    // For example, "Open...", a tab and "Ctrl+O" become "Open...\tCtrl+O" with a real backslash,
    // as the tree labels in the tests show.
    for (std::u16string_view text = platform::stringView(label); char16_t c : text) {
        if (c == u'\t')
            shown += u"\\t";
        else
            shown += c;
    }
    return shown;
}

}  // namespace Halyard
