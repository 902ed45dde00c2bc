// The items a tree or list control shows: labels, icons and line ids, kept in order, found by id, and
// watched by the window that draws them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "migrate/ckcore/halyard.h"
#include "migrate/platform/com.h"

namespace Halyard {

using platform::HRESULT;

/// One item: its line id (0 for a tree's root), the label as shown and its icon.
struct Item {
    std::int32_t id = 0;
    std::u16string label;
    int image = 0;
    bool expanded = false;
    std::vector<std::u16string> cells;  // a list row's further columns
    Item* parent = nullptr;             // null at the top level
    std::vector<std::unique_ptr<Item>> children;
};

/// What a window drawing an ItemTree is told; every call comes after the model changed.
class ItemTreeObserver {
  public:
    virtual ~ItemTreeObserver() = default;
    /// `item` was inserted at its place (parent and index).
    virtual void inserted(const Item& item) = 0;
    /// The label, icon or expansion of `item` changed.
    virtual void changed(const Item& item) = 0;
    /// `item` and its children are about to be deleted.
    virtual void removing(const Item& item) = 0;
    /// Every item was deleted.
    virtual void cleared() = 0;
    /// The children of `parent` (null: the top level) were put in a new order.
    virtual void reordered(const Item* parent) = 0;
    /// `item` became the selection and should be scrolled into view (null: nothing selected).
    virtual void selected(const Item* item) = 0;
};

/// The items of one control, with the map from line id to item. Operations naming an unknown id give
/// E_FAIL with "An internal error has occurred." and change nothing.
class ItemTree {
  public:
    void setObserver(ItemTreeObserver* observer) { observer_ = observer; }

    /// Adds an item as the last child of `parent` (null: the top level). An id already shown is an error,
    /// so that the map never names two items.
    HRESULT append(Item* parent, std::int32_t id, std::u16string label, int image, Item** added = nullptr);
    /// Inserts an item after the item `afterId`, among its siblings.
    HRESULT insertAfter(std::int32_t afterId, std::int32_t id, std::u16string label, int image);
    HRESULT set(std::int32_t id, std::u16string label, int image);
    /// Deletes the item and its children, and forgets their ids.
    HRESULT remove(std::int32_t id);
    void clear();

    /// The item of `id`; null when none.
    Item* find(std::int32_t id) const;
    /// The top-level items.
    const std::vector<std::unique_ptr<Item>>& top() const { return top_; }
    std::size_t size() const { return byId_.size(); }
    /// The item's position among its siblings.
    std::size_t indexOf(const Item& item) const;

    /// Sorts the children of `parent` (null: the top level) with `less`; keeps items that compare equal in
    /// their order.
    void sortChildren(Item* parent, const std::function<bool(const Item&, const Item&)>& less);

    /// Selects the item (null: none) and asks the window to show it.
    void select(Item* item);
    Item* selection() const { return selection_; }
    void setExpanded(Item* item, bool expanded);

  private:
    std::vector<std::unique_ptr<Item>>& siblingsOf(Item* parent) { return parent ? parent->children : top_; }
    const std::vector<std::unique_ptr<Item>>& siblingsOf(const Item* parent) const {
        return parent ? parent->children : top_;
    }
    void forget(const Item& item);

    std::vector<std::unique_ptr<Item>> top_;
    std::unordered_map<std::int32_t, Item*> byId_;
    Item* selection_ = nullptr;
    ItemTreeObserver* observer_ = nullptr;
};

/// Sorts the children of `parent` (null: the top level) in the order of the source's `comparer`. A failed
/// comparison counts as equal; its status is returned after the sort.
HRESULT sortWithComparer(ItemTree& items, Item* parent, IHalyardSortCompare* comparer);

/// The label as the controls show it: every tab becomes the two characters `\t`.
std::u16string shownLabel(const char16_t* label);

}  // namespace Halyard
