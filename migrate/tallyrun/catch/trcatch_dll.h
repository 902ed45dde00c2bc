// The public interface of the trCatch2 component library: the class a host creates by the programmatic
// name "trCatch2_dll.trCatch_dll_cls" to post events to the runner that started it.
//
// A host creates it with platform::createInstance(kTrCatchProgId, _trCatch_dll_cls::iid, ...) after the
// library was registered (migrate-regsvr libtrCatch2.so). Strings cross as UTF-16; a returned string is
// the caller's to free with platform::freeString.
#pragma once

#include "migrate/platform/com.h"

namespace trcatch {

inline constexpr const char* kTrCatchProgId = "trCatch2_dll.trCatch_dll_cls";
inline constexpr platform::CLSID kTrCatchClsid = platform::guid("{3F6A2C1E-8B47-4D2A-9E51-6C0B7D4E2A91}");

/// The default interface of trCatch_dll_cls. Its methods follow the three reference-counting slots in
/// this order.
class _trCatch_dll_cls : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{3F6A2C1E-8B47-4D2A-9E51-6C0B7D4E2A92}");

    /// Posts a message of type `msgtype` with text `msg` (each cut to 255 characters) into this process's
    /// block, retrying with a random 1 to 100 ms pause for up to 30 s while the block is full or busy.
    /// `*posted` says whether it arrived.
    virtual platform::HRESULT PostEvent(const char16_t* msgtype, const char16_t* msg, bool* posted) = 0;
    /// This (host) process's id in decimal.
    virtual platform::HRESULT CurrentProcID(char16_t** id) = 0;
    /// The system temporary folder (ending in '/', or empty when it cannot be had) + "Tallyrun" + the
    /// process id + ".scr". The object remembers the name and deletes that file when it is destroyed.
    virtual platform::HRESULT TmpScrFilename(char16_t** name) = 0;
    /// Ends this process at once with exit code 0.
    virtual platform::HRESULT LaterDude() = 0;

  protected:
    ~_trCatch_dll_cls() = default;
};

}  // namespace trcatch
