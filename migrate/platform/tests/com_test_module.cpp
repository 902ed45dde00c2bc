// A small component library for the tests: a registrable greeter class, and entry points that fail with
// error information and hand out strings.
#include "migrate/platform/tests/com_test_module.h"

#include "migrate/platform/com_registration.h"

using namespace platform;

namespace {

class Greeter final : public ComObject<comtest::IGreeter> {
  public:
    HRESULT Greet(const char16_t* name, char16_t** greeting) override {
        if (!greeting) return E_POINTER;
        *greeting = allocString(u"Hello, " + std::u16string(stringView(name)));
        return *greeting ? S_OK : E_OUTOFMEMORY;
    }
};

}  // namespace

extern "C" HRESULT comTestModuleFail(const char* text) {
    return failWith(E_ACCESSDENIED, text);
}

extern "C" char16_t* comTestModuleGreeting() {
    return allocString(u"Grüße aus dem Modul");
}

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    return getClassObject<Greeter>(clsid, comtest::kGreeterClsid, iid, object);
}

extern "C" HRESULT DllRegisterServer() {
    return registerClass(comtest::kGreeterClsid, comtest::kGreeterProgId, "Greeter for tests",
                         modulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

extern "C" HRESULT DllUnregisterServer() {
    return unregisterClass(comtest::kGreeterClsid, comtest::kGreeterProgId);
}
