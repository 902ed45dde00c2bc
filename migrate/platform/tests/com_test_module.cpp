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

class GreeterFactory final : public ComObject<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto greeter = ComPtr<comtest::IGreeter>::adopt(new Greeter);
        return greeter->QueryInterface(iid, object);
    }
    HRESULT LockServer(bool) override { return S_OK; }
};

}  // namespace

extern "C" HRESULT comTestModuleFail(const char* text) {
    return failWith(E_ACCESSDENIED, text);
}

extern "C" char16_t* comTestModuleGreeting() {
    return allocString(u"Grüße aus dem Modul");
}

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != comtest::kGreeterClsid) return CLASS_E_CLASSNOTAVAILABLE;
    auto factory = ComPtr<IClassFactory>::adopt(new GreeterFactory);
    return factory->QueryInterface(iid, object);
}

extern "C" HRESULT DllRegisterServer() {
    return registerClass(comtest::kGreeterClsid, comtest::kGreeterProgId, "Greeter for tests",
                         modulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

extern "C" HRESULT DllUnregisterServer() {
    return unregisterClass(comtest::kGreeterClsid, comtest::kGreeterProgId);
}
