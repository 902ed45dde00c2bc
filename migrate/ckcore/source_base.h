// What every source of a file shares: the file image, the list sink it reports changes to, the private
// interface through which one source reaches another's image, and the guard at the library boundary.
#pragma once

#include <memory>
#include <new>
#include <string_view>

#include "migrate/ckcore/code_page.h"
#include "migrate/ckcore/file_image.h"
#include "migrate/ckcore/halyard.h"
#include "migrate/ckcore/messages.h"
#include "migrate/ckcore/status.h"

namespace Halyard {

/// Private interface of this library's sources: the image behind a source passed back in by the caller.
class IImageSource : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{4E3B2A71-0C5D-4F59-9A1E-6B2D8C47F310}");
    virtual FileImage& image() = 0;

  protected:
    ~IImageSource() = default;
};

/// Runs an interface operation: an exception never crosses the boundary; running out of memory gives
/// E_OUTOFMEMORY and anything else unexpected E_FAIL, each with its text as error information.
template <class F>
platform::HRESULT guarded(F&& operation) noexcept {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return Status::fail(platform::E_OUTOFMEMORY, msg::kOutOfMemory).report();
    } catch (...) {
        return Status::fail(platform::E_FAIL, msg::kInternalError).report();
    }
}

/// The lead bytes of the process's active code page.
LeadBytes activeLeadBytes();
/// Parses the changed parts of the image again, so that every line's marks follow its text (diagnostics of
/// the file were shown when it was opened and are not repeated).
void remark(FileImage& image);
/// Text for the list sink.
std::u16string wide(std::string_view text);

class SourceBase : public platform::ComObject<IHalyardEnvSource, IImageSource> {
  public:
    platform::HRESULT SetListSink(IHalyardListSink* sink) override;
    platform::HRESULT ReleaseListSink() override;
    std::int32_t IsUnchanged() override { return image_->modified ? 0 : 1; }
    FileImage& image() override { return *image_; }

  protected:
    explicit SourceBase(std::shared_ptr<FileImage> image) : image_(std::move(image)) {}

    /// The image behind `source` when it is one of this library's sources, else null.
    static FileImage* imageOf(IHalyardEnvSource* source);
    /// Index of the line `id`, or npos.
    std::size_t indexOf(std::int32_t id) const { return image_->indexOf(id); }

    std::shared_ptr<FileImage> image_;
    platform::ComPtr<IHalyardListSink> sink_;
};

}  // namespace Halyard
