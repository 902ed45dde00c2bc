// The pop-up menus of a menu file: listed as trees, copied in from another file, replaced, moved, removed.
#pragma once

#include <vector>

#include "migrate/ckcore/menu_outline.h"
#include "migrate/ckcore/source_base.h"

namespace Halyard {

class MenuSource final : public SourceBase {
  public:
    /// A new source with one reference.
    static MenuSource* create(std::shared_ptr<FileImage> image) { return new MenuSource(std::move(image)); }

    platform::HRESULT GetColumns(char16_t** columns) override;
    platform::HRESULT Fill(IHalyardListSink* sink) override;
    platform::HRESULT GetSortCompare(std::int32_t itemId, IHalyardSortCompare** comparer) override;
    platform::HRESULT Replace(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t toItem) override;
    platform::HRESULT Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t position,
                          std::int32_t flags) override;
    platform::HRESULT AddInto(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t intoItem,
                              std::int32_t flags) override;
    platform::HRESULT Remove(std::int32_t item) override;

    // The operations behind the interface, on images (also used by the tests).
    Status addMenu(const FileImage& from, std::size_t fromIndex, std::int32_t flags);
    Status addItems(const FileImage& from, std::size_t fromIndex, std::size_t targetIndex, bool asChild,
                    std::int32_t flags);
    Status addMenuAfter(const FileImage& from, std::size_t fromIndex, std::size_t targetIndex,
                        std::int32_t flags);
    Status replaceFrom(const FileImage& from, std::size_t fromIndex, std::size_t toIndex);
    Status move(std::size_t fromIndex, std::size_t afterIndex);
    Status remove(std::size_t index);

  private:
    explicit MenuSource(std::shared_ptr<FileImage> image) : SourceBase(std::move(image)) {}

    /// How the first of a run of reported items is placed in the tree.
    struct Placement {
        enum Kind { Top, ChildOf, After } kind = Top;
        std::int32_t id = 0;
    };
    /// Reports `items` (indices, in file order, the first at the shallowest depth) to `sink`: the first by
    /// `placement`, the others as children of the opener before them or after their sibling.
    void report(IHalyardListSink* sink, const std::vector<std::size_t>& items, Placement placement,
                bool copied) const;
    /// Reports the items of lines [begin, end) by `placement` to the kept sink.
    void reportRange(std::size_t begin, std::size_t end, Placement placement, bool copied) const;
    /// Where an item placed at `index` goes in the tree: after its previous sibling, else below its parent.
    Placement placementOf(std::size_t index) const;
    std::int32_t lastItemId(const PopupMenu& menu) const;
    /// Copies the items of `from` starting at `fromIndex` (a title becomes a submenu opener) with their
    /// depths moved so that the first is at `depth`.
    std::vector<FileLine> copyItemBlock(const FileImage& from, std::size_t fromIndex, int depth);
    /// Gives every pop-up header numbered 1 to 16 the numbers they had, ascending in file order.
    void renumberInFileOrder();
};

/// Orders the items of a menu source by their position in the file.
class MenuSort final : public platform::ComObject<IHalyardSortCompare> {
  public:
    static MenuSort* create(std::shared_ptr<FileImage> image) { return new MenuSort(std::move(image)); }
    platform::HRESULT Compare(std::int32_t first, std::int32_t second, std::int32_t column,
                              std::int32_t* result) override;

  private:
    explicit MenuSort(std::shared_ptr<FileImage> image) : image_(std::move(image)) {}
    std::shared_ptr<FileImage> image_;
};

}  // namespace Halyard
