// The menu source's interface operations, and how it reports items to list sinks.
#include "migrate/ckcore/menu_source.h"

#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {
namespace {

// Every rejected argument or unknown item in these operations ends as this one generic failure.
// Inside the guarded lambdas, report() turns it into the HRESULT that the interface returns.
Status internalError() {
    return Status::fail(platform::E_FAIL, msg::kInternalError);
}

// A depth-1 line is a menu's title, a deeper line that opens a group is a submenu, and anything
// else is an item. A copied line reports the code right after its status, e.g.
// HALYARD_STATUS_SUBMENU + 1.
std::int32_t statusOf(const FileLine& line, bool copied) {
    std::int32_t status = line.depth == 1   ? HALYARD_STATUS_MENU_TITLE
                          : line.opensGroup ? HALYARD_STATUS_SUBMENU
                                            : HALYARD_STATUS_ITEM;
    return copied ? status + 1 : status;
}

}  // namespace

// The source has no columns: the out pointer is cleared and the call still succeeds.
platform::HRESULT MenuSource::GetColumns(char16_t** columns) {
    if (!columns) return platform::E_POINTER;
    *columns = nullptr;
    return platform::S_OK;
}

// The root is named after the image's path. Each counted pop-up menu's items are then reported at
// top level as not copied; menus that isCounted rejects never appear. A failing SetRoot stops
// before any item is reported.
platform::HRESULT MenuSource::Fill(IHalyardListSink* sink) {
    return guarded([&] {
        if (!sink) return internalError().report();
        platform::HRESULT hr = sink->SetRoot(HALYARD_STATUS_MENU_ROOT, wide(image_->path).c_str());
        if (platform::failed(hr)) return hr;
        for (const auto& menu : popupMenus(*image_)) {
            if (!isCounted(menu)) continue;
            report(sink, menuItems(*image_, menu), {}, false);
        }
        return platform::S_OK;
    });
}

// The column is ignored; the comparer is always built over this source's image.
platform::HRESULT MenuSource::GetSortCompare(std::int32_t, IHalyardSortCompare** comparer) {
    if (!comparer) return platform::E_POINTER;
    return guarded([&] {
        *comparer = MenuSort::create(image_);
        return platform::S_OK;
    });
}

// toItem is checked in this image before fromItem is looked up in the other source. When both
// sources share one image, the item is moved behind toItem; otherwise the copy from the other file
// replaces it.
platform::HRESULT MenuSource::Replace(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t toItem) {
    return guarded([&] {
        FileImage* source = imageOf(from);
        std::size_t to = indexOf(toItem);
        if (!source || !isPopItem(*image_, to)) return internalError().report();
        std::size_t fromIndex = source->indexOf(fromItem);
        if (!isPopItem(*source, fromIndex)) return internalError().report();
        if (source == image_.get()) return move(fromIndex, to).report();
        return replaceFrom(*source, fromIndex, to).report();
    });
}

// Position 0 adds a whole new pop-up menu. A title dropped on a title adds its menu after the
// target's menu. Anything else goes in beside the target, or under it when the target is a title:
// an item dropped on a title gives addItems asChild true.
platform::HRESULT MenuSource::Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t position,
                                  std::int32_t flags) {
    return guarded([&] {
        FileImage* source = imageOf(from);
        // For a null source the index stays npos, and the short-circuit check below rejects it
        // before it is used.
        std::size_t fromIndex = source ? source->indexOf(fromItem) : FileImage::npos;
        if (!source || !isPopItem(*source, fromIndex)) return internalError().report();
        if (position == 0) return addMenu(*source, fromIndex, flags).report();
        std::size_t target = indexOf(position);
        if (!isPopItem(*image_, target)) return internalError().report();
        bool fromTitle = source->lines[fromIndex].depth == 1;
        bool targetTitle = image_->lines[target].depth == 1;
        if (fromTitle && targetTitle) return addMenuAfter(*source, fromIndex, target, flags).report();
        return addItems(*source, fromIndex, target, targetTitle, flags).report();
    });
}

// Works like Add, but the target is a container. When it opens a group the copies become its
// children, and addItems also makes them children of a title. intoItem 0 adds a whole menu.
platform::HRESULT MenuSource::AddInto(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t intoItem,
                                      std::int32_t flags) {
    return guarded([&] {
        FileImage* source = imageOf(from);
        std::size_t fromIndex = source ? source->indexOf(fromItem) : FileImage::npos;
        if (!source || !isPopItem(*source, fromIndex)) return internalError().report();
        if (intoItem == 0) return addMenu(*source, fromIndex, flags).report();
        std::size_t into = indexOf(intoItem);
        if (!isPopItem(*image_, into)) return internalError().report();
        return addItems(*source, fromIndex, into, image_->lines[into].opensGroup, flags).report();
    });
}

platform::HRESULT MenuSource::Remove(std::int32_t item) {
    return guarded([&] {
        std::size_t index = indexOf(item);
        if (!isPopItem(*image_, index)) return internalError().report();
        return remove(index).report();
    });
}

// Take items at depths 2 (opener A), 3 (B), 3 (opener C), 4 (D), 2 (E). A is placed by
// `placement`; B and C become children of A; D becomes a child of C. E pops C and A, so it is
// inserted after A.
void MenuSource::report(IHalyardListSink* sink, const std::vector<std::size_t>& items, Placement placement,
                        bool copied) const {
    if (!sink) return;
    std::vector<std::pair<int, std::int32_t>> openers;  // depth and id of the submenus around an item
    std::int32_t previousTop = 0;
    for (std::size_t index : items) {
        const FileLine& line = image_->lines[index];
        while (!openers.empty() && openers.back().first >= line.depth) openers.pop_back();
        std::u16string label = wide(line.label());
        std::int32_t status = statusOf(line, copied);
        if (!openers.empty()) {
            sink->AddChild(openers.back().second, line.lineId, label.c_str(), status);
        } else {
            // Only the first top-level line uses the caller's placement; later ones go after the
            // previous top-level line.
            Placement::Kind kind = previousTop == 0 ? placement.kind : Placement::After;
            std::int32_t anchor = previousTop == 0 ? placement.id : previousTop;
            // For ChildOf, every top-level line goes under the anchor, so a run added as children
            // stays there instead of its later lines becoming the anchor's siblings.
            if (placement.kind == Placement::ChildOf) kind = Placement::ChildOf, anchor = placement.id;
            switch (kind) {
                case Placement::Top:
                    sink->AddItem(line.lineId, label.c_str(), status);
                    break;
                case Placement::ChildOf:
                    sink->AddChild(anchor, line.lineId, label.c_str(), status);
                    break;
                case Placement::After:
                    sink->InsertAfter(anchor, line.lineId, label.c_str(), status);
                    break;
            }
            previousTop = line.lineId;
        }
        // The opener is pushed only after it is reported, so a line is never made its own parent.
        if (line.opensGroup) openers.emplace_back(line.depth, line.lineId);
    }
}

// Only Item lines are reported, and `end` is clamped to the line count. Reports go to the kept
// sink; a null sink makes report() do nothing.
void MenuSource::reportRange(std::size_t begin, std::size_t end, Placement placement, bool copied) const {
    std::vector<std::size_t> items;
    for (std::size_t i = begin; i < end && i < image_->lines.size(); ++i) {
        if (image_->lines[i].lineKind == tok::Item) items.push_back(i);
    }
    report(sink_.get(), items, placement, copied);
}

// Scans backward, looking only at items of pop-up sections and skipping deeper lines, which belong
// to earlier siblings. A deeper item stops at its section's header, while a title can find the
// previous menu's title. When nothing matches, the default Top placement with id 0 comes back.
MenuSource::Placement MenuSource::placementOf(std::size_t index) const {
    const auto& lines = image_->lines;
    int depth = lines[index].depth;
    for (std::size_t i = index; i-- > 0;) {
        if (lines[i].lineKind == tok::PopSection && depth > 1) break;
        if (lines[i].lineKind != tok::Item || lines[i].sectionKind != tok::PopSection) continue;
        if (lines[i].depth == depth) return {Placement::After, lines[i].lineId};
        if (lines[i].depth < depth) return {Placement::ChildOf, lines[i].lineId};
    }
    return {};
}

// Gives 0 for a menu with no items. Callers take it before an edit and pass it to rebalanceMenuAt.
std::int32_t MenuSource::lastItemId(const PopupMenu& menu) const {
    auto items = menuItems(*image_, menu);
    return items.empty() ? 0 : image_->lines[items.back()].lineId;
}

// Indices are widened before subtracting, so the unsigned difference cannot wrap: a=3, b=7 gives
// -4, with the earlier line first. Ids not found in the image fail.
platform::HRESULT MenuSort::Compare(std::int32_t first, std::int32_t second, std::int32_t,
                                    std::int32_t* result) {
    if (!result) return platform::E_POINTER;
    return guarded([&] {
        std::size_t a = image_->indexOf(first), b = image_->indexOf(second);
        if (a == FileImage::npos || b == FileImage::npos) return internalError().report();
        *result = static_cast<std::int32_t>(static_cast<long long>(a) - static_cast<long long>(b));
        return platform::S_OK;
    });
}

}  // namespace Halyard
