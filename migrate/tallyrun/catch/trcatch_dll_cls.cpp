// The trCatch2 component library: the class trCatch_dll_cls, its class factory and the library's entry
// points.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>

#include "migrate/platform/clock.h"
#include "migrate/platform/com_registration.h"
#include "migrate/platform/process.h"
#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"

using namespace platform;

namespace trcatch {
namespace {

// Bounds the whole PostEvent retry loop, measured from its first try; each try also waits up to
// kLockLimitMs for the mutex, and the time is checked only after a try ends, so one call can run
// well past 30 s.
constexpr int kPostLimitMs = 30000;

// Objects and factory locks alive in this library; it may be unloaded when there are none.
std::atomic<int> g_liveObjects{0};

// Each thread seeds its own engine once and draws a pause of 1 to 100 ms inclusive, so several
// posters waiting on the same full block do not all retry at the same moment.
int randomBackOffMs() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 100)(engine);
}

// Gives the text as a newly allocated UTF-16 string that the caller frees with
// platform::freeString; a failed allocation leaves *out null and returns E_OUTOFMEMORY.
HRESULT returnString(const std::string& text, char16_t** out) {
    if (!out) return E_POINTER;
    *out = allocString(toUtf16(text));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Each instance is counted in g_liveObjects from construction to destruction, so DllCanUnloadNow
// answers S_FALSE while any instance lives.
class trCatch_dll_cls final : public ComObject<_trCatch_dll_cls> {
  public:
    trCatch_dll_cls() { ++g_liveObjects; }
    ~trCatch_dll_cls() override {
        // Only the last name handed out by TmpScrFilename is deleted, since each call overwrites
        // scriptName_; a failed std::remove, for instance because the file was never written, is
        // ignored.
        if (!scriptName_.empty()) std::remove(scriptName_.c_str());
        --g_liveObjects;
    }

    HRESULT PostEvent(const char16_t* msgtype, const char16_t* msg, bool* posted) override {
        if (!posted) return E_POINTER;
        const std::int32_t id = currentProcessId();
        const std::string type = toAnsi(stringView(msgtype)), text = toAnsi(stringView(msg));
        const std::int64_t start = platform::clock().nowMs();
        for (;;) {
            // A fresh channel each time, so that nothing is held open while waiting.
            *posted = trCatch2().MessagePost(id, type, text);
            // A timeout still returns S_OK; only *posted tells the caller that the message did not
            // arrive.
            if (*posted || platform::clock().nowMs() - start >= kPostLimitMs) return S_OK;
            ui().pauseMs(randomBackOffMs());
        }
    }

    HRESULT CurrentProcID(char16_t** id) override {
        return returnString(std::to_string(currentProcessId()), id);
    }

    HRESULT TmpScrFilename(char16_t** name) override {
        scriptName_ = tempFolder() + "Tallyrun" + std::to_string(currentProcessId()) + ".scr";
        return returnString(scriptName_, name);
    }

    // _exit skips stdio flushing, atexit handlers and destructors, so every C stream is flushed
    // first; otherwise output such as the probe's "ending" could be lost. The call never returns.
    HRESULT LaterDude() override {
        std::fflush(nullptr);
        _exit(0);
    }

  private:
    std::string scriptName_;
};

}  // namespace
}  // namespace trcatch

// The counter is handed over so that factory locks keep the library loaded in the same way that
// objects do.
extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    return getClassObject<trcatch::trCatch_dll_cls>(clsid, trcatch::kTrCatchClsid, iid, object,
                                                    &trcatch::g_liveObjects);
}

extern "C" HRESULT DllCanUnloadNow() {
    return trcatch::g_liveObjects.load() == 0 ? S_OK : S_FALSE;
}

// The library's own file path is found from the address of one of its functions and registered as
// the class's module.
extern "C" HRESULT DllRegisterServer() {
    return registerClass(trcatch::kTrCatchClsid, trcatch::kTrCatchProgId, trcatch::kTrCatchProgId,
                         modulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

extern "C" HRESULT DllUnregisterServer() {
    return unregisterClass(trcatch::kTrCatchClsid, trcatch::kTrCatchProgId);
}
