// The tree controls of the Menus page: TreeCtrl shows a source's items as a tree, CorbelTreeCtrl adds
// the root item that names the file.
#pragma once

#include "migrate/ck/controls/item_tree.h"
#include "migrate/ckcore/halyard.h"

namespace Halyard {

/// A tree of items filled through the list sink. SetRoot does nothing; the other operations name items
/// by line id, and an unknown id gives E_FAIL with "An internal error has occurred.".
class TreeCtrl : public platform::ComObject<IHalyardListSink> {
  public:
    HRESULT SetRoot(std::int32_t status, const char16_t* name) override;
    HRESULT AddItem(std::int32_t id, const char16_t* label, std::int32_t status) override;
    HRESULT AddChild(std::int32_t parentId, std::int32_t id, const char16_t* label,
                     std::int32_t status) override;
    HRESULT SetItem(std::int32_t id, const char16_t* label, std::int32_t status) override;
    HRESULT InsertAfter(std::int32_t afterId, std::int32_t id, const char16_t* label,
                        std::int32_t status) override;
    HRESULT RemoveItem(std::int32_t id) override;
    HRESULT Clear() override;

    ItemTree& items() { return items_; }
    const ItemTree& items() const { return items_; }

    /// The selected item's line id; nullopt when nothing (or only the root) is selected.
    std::optional<std::int32_t> selectedId() const;
    /// Selects the item of `id` and scrolls it into view; false when there is none.
    bool selectId(std::int32_t id);
    /// The line id of the selected item's previous or next sibling; nullopt when it has none.
    std::optional<std::int32_t> previousSibling() const;
    std::optional<std::int32_t> nextSibling() const;
    /// Sorts the children of the item `parentId` (0: the top level) with `comparer`'s order.
    HRESULT sortChildren(std::int32_t parentId, IHalyardSortCompare* comparer);
    /// The line id of the parent of `id`; 0 at the top level.
    std::int32_t parentOf(std::int32_t id) const;

  protected:
    /// Where top-level items go: the root item in a CorbelTreeCtrl, else the tree's top level.
    virtual Item* topParent() { return nullptr; }
    /// The icon for `status`, or `current` when the status keeps the icon.
    static int imageFor(std::int32_t status, int current);
    std::optional<std::int32_t> siblingOfSelection(int step) const;

    ItemTree items_;
};

/// The menu tree: a root item named after the file holds the pop-up menus.
class CorbelTreeCtrl final : public TreeCtrl {
  public:
    /// Creates the root item, or renames it; status 12 keeps its icon. The root is expanded.
    HRESULT SetRoot(std::int32_t status, const char16_t* name) override;
    /// Also forgets the root.
    HRESULT Clear() override;

    const Item* root() const { return root_; }
    /// The line id the root item carries (no line of a file has it).
    static constexpr std::int32_t kRootId = INT32_MIN;

  protected:
    Item* topParent() override { return root_; }

  private:
    Item* root_ = nullptr;
};

}  // namespace Halyard
