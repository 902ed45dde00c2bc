// The parts every source shares.
#include "migrate/ckcore/source_base.h"

#include <ostream>
#include <streambuf>

#include "migrate/ckcore/file_stream.h"

namespace Halyard {
namespace {

// overflow returns c rather than EOF, so every write counts as a success and is thrown away
// without the stream ever entering a failed state.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

}  // namespace

LeadBytes activeLeadBytes() {
    return LeadBytes::forCodePage(platform::activeCodePage());
}

// The diagnostics of the new parse go to the discarding stream, so they are never shown a second
// time.
void remark(FileImage& image) {
    NullBuffer nothing;
    std::ostream quiet(&nothing);
    FileStream::markChangedLines(image, activeLeadBytes(), quiet);
}

std::u16string wide(std::string_view text) {
    return platform::toUtf16(text);
}

// The AddRef before adopt gives sink_ its own reference; passing null leaves sink_ empty.
platform::HRESULT SourceBase::SetListSink(IHalyardListSink* sink) {
    return guarded([&] {
        if (sink) sink->AddRef();
        sink_ = platform::ComPtr<IHalyardListSink>::adopt(sink);
        return platform::S_OK;
    });
}

platform::HRESULT SourceBase::ReleaseListSink() {
    sink_.reset();
    return platform::S_OK;
}

// Sources from elsewhere fail the private QueryInterface and give null. The returned pointer
// outlives own's reference, so it stays usable only while the caller's source keeps its image
// alive.
FileImage* SourceBase::imageOf(IHalyardEnvSource* source) {
    if (!source) return nullptr;
    platform::ComPtr<IImageSource> own;
    if (platform::failed(source->QueryInterface(IImageSource::iid, own.put())) || !own) return nullptr;
    return &own->image();
}

}  // namespace Halyard
