// The toolbars of a menu file: listed flat, copied in at the top of the toolbar section, removed whole.
#pragma once

#include "migrate/ckcore/source_base.h"

namespace Halyard {

/// The lines of one toolbar: the `**name` line before its definition (when there is one), the
/// definition line, and the item, blank and unrecognised lines that follow up to the next toolbar.
struct ToolbarLines {
    std::size_t begin = 0;
    std::size_t definition = 0;
    std::size_t end = 0;
};

/// The toolbar whose definition line is `definition`.
ToolbarLines toolbarAt(const FileImage& image, std::size_t definition);

class ToolbarSource final : public SourceBase {
  public:
    static ToolbarSource* create(std::shared_ptr<FileImage> image) {
        return new ToolbarSource(std::move(image));
    }

    platform::HRESULT GetColumns(char16_t** columns) override;
    platform::HRESULT Fill(IHalyardListSink* sink) override;
    platform::HRESULT GetSortCompare(std::int32_t itemId, IHalyardSortCompare** comparer) override;
    platform::HRESULT Replace(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t toItem) override;
    platform::HRESULT Add(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t position,
                          std::int32_t flags) override;
    platform::HRESULT AddInto(IHalyardEnvSource* from, std::int32_t fromItem, std::int32_t intoItem,
                              std::int32_t flags) override;
    platform::HRESULT Remove(std::int32_t item) override;

    /// Copies the toolbar defined on line `definition` of `from` to just after this file's ***TOOLBARS
    /// line, creating the section at the end of the file when there is none.
    Status add(const FileImage& from, std::size_t definition, std::int32_t flags);
    Status remove(std::size_t definition);

  private:
    explicit ToolbarSource(std::shared_ptr<FileImage> image) : SourceBase(std::move(image)) {}
};

}  // namespace Halyard
