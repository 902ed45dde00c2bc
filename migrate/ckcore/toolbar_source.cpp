// Toolbars: found by their definition lines, copied and removed as runs of lines.
#include "migrate/ckcore/toolbar_source.h"

#include "migrate/ckcore/menu_edit.h"
#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {
namespace {

// This header is appended when the image has no toolbar section yet.
constexpr char kToolbarsHeader[] = "***TOOLBARS";

Status internalError() {
    return Status::fail(platform::E_FAIL, msg::kInternalError);
}

// The bounds check comes first, so an npos from a failed id lookup is rejected rather than used as
// an index.
bool isDefinition(const FileImage& image, std::size_t index) {
    return index < image.lines.size() && image.lines[index].isToolbarDefinition;
}

}  // namespace

// The toolbar is the half-open range [begin, end). It runs from the definition, or the `**` line
// just before it, over following non-definition items, blank lines and kind-0 lines, up to the
// next definition or any other line. For "**TB", "ID_T [_Toolbar…]", "[--]", "***HELPSTRINGS",
// begin is the "**TB" line and end is the header.
ToolbarLines toolbarAt(const FileImage& image, std::size_t definition) {
    const auto& lines = image.lines;
    ToolbarLines t;
    t.definition = definition;
    // The line before belongs to the toolbar when it names it; never the section header itself.
    t.begin = definition;
    if (definition > 0) {
        int kind = lines[definition - 1].lineKind;
        if (kind == tok::SubSection || kind == tok::SubSectionLine) t.begin = definition - 1;
    }
    t.end = definition + 1;
    while (t.end < lines.size()) {
        const FileLine& line = lines[t.end];
        bool member = (line.lineKind == tok::Item && !line.isToolbarDefinition) ||
                      line.lineKind == tok::BlankLine || line.lineKind == 0;
        if (!member) break;
        ++t.end;
    }
    return t;
}

// No columns are given: the out value is null and the call succeeds.
platform::HRESULT ToolbarSource::GetColumns(char16_t** columns) {
    if (!columns) return platform::E_POINTER;
    *columns = nullptr;
    return platform::S_OK;
}

// A failed SetRoot stops the fill, but the AddItem results are not checked.
platform::HRESULT ToolbarSource::Fill(IHalyardListSink* sink) {
    return guarded([&] {
        if (!sink) return internalError().report();
        platform::HRESULT hr = sink->SetRoot(HALYARD_STATUS_TOOLBAR, wide(image_->path).c_str());
        if (platform::failed(hr)) return hr;
        for (const auto& line : image_->lines) {
            if (line.isToolbarDefinition)
                sink->AddItem(line.lineId, wide(line.label()).c_str(), HALYARD_STATUS_TOOLBAR);
        }
        return platform::S_OK;
    });
}

// Sorting is not offered; the out value is cleared whenever a pointer is given.
platform::HRESULT ToolbarSource::GetSortCompare(std::int32_t, IHalyardSortCompare** comparer) {
    if (comparer) *comparer = nullptr;
    return platform::E_NOTIMPL;
}

platform::HRESULT ToolbarSource::Replace(IHalyardEnvSource*, std::int32_t, std::int32_t) {
    return platform::E_NOTIMPL;
}

// The item must name a toolbar definition line in the source image. The third argument plays no
// part, so the copy always goes where add places it.
platform::HRESULT ToolbarSource::Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t,
                                     std::int32_t flags) {
    return guarded([&] {
        FileImage* source = imageOf(from);
        std::size_t definition = source ? source->indexOf(fromItem) : FileImage::npos;
        if (!source || !isDefinition(*source, definition)) return internalError().report();
        return add(*source, definition, flags).report();
    });
}

platform::HRESULT ToolbarSource::AddInto(IHalyardEnvSource* from, std::int32_t fromItem,
                                         std::int32_t intoItem, std::int32_t flags) {
    return Add(from, fromItem, intoItem, flags);
}

platform::HRESULT ToolbarSource::Remove(std::int32_t item) {
    return guarded([&] {
        std::size_t definition = indexOf(item);
        if (!isDefinition(*image_, definition)) return internalError().report();
        return remove(definition).report();
    });
}

Status ToolbarSource::add(const FileImage& from, std::size_t definition, std::int32_t flags) {
    FileImage& image = *image_;
    ToolbarLines toolbar = toolbarAt(from, definition);
    std::vector<FileLine> copies = copyLines(from, toolbar.begin, toolbar.end, image);
    // The definition sits at offset 0 or 1 in the copies, depending on whether the `**` line came
    // with it.
    std::int32_t newId = copies[definition - toolbar.begin].lineId;
    if (!image.hasToolbarsSection) {
        appendLine(image, kToolbarsHeader);
        // The re-mark here refreshes hasToolbarsSection and toolbarSectionLine before insertLines
        // reads them.
        remark(image);
    }
    // A section header the parser cannot see (inside a comment left open at the end of the file) leaves the
    // toolbar at the end of the file.
    insertLines(image, image.hasToolbarsSection ? image.toolbarSectionLine + 1 : image.lines.size(),
                std::move(copies));
    // The new toolbar goes first in the section, right after its header. Marks are redone because
    // every later line has moved.
    remark(image);
    if (sink_) {
        // The line is looked up again by id, since insertion shifted the indices.
        const FileLine& line = image.lines[image.indexOf(newId)];
        // HALYARD_ADD_AS_READ keeps the plain status; any other flag value marks the toolbar as
        // copied.
        std::int32_t status =
            flags == HALYARD_ADD_AS_READ ? HALYARD_STATUS_TOOLBAR : HALYARD_STATUS_TOOLBAR_COPIED;
        sink_->AddItem(line.lineId, wide(line.label()).c_str(), status);
    }
    return Status::ok();
}

Status ToolbarSource::remove(std::size_t definition) {
    FileImage& image = *image_;
    // The id is read before the lines are erased, for the sink call afterwards.
    std::int32_t id = image.lines[definition].lineId;
    ToolbarLines toolbar = toolbarAt(image, definition);
    eraseLines(image, toolbar.begin, toolbar.end);
    remark(image);
    if (sink_) sink_->RemoveItem(id);
    return Status::ok();
}

}  // namespace Halyard
