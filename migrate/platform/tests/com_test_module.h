// The test component library (tests/com_test_module.cpp): a greeter class and plain entry points.
#pragma once

#include "migrate/platform/com.h"

namespace comtest {

inline constexpr const char* kGreeterProgId = "Korvel.ComTestGreeter";
inline constexpr platform::CLSID kGreeterClsid = platform::guid("{7D0C2E4B-51A9-4E0E-8C1F-3A6B9E2D4C10}");

class IGreeter : public platform::IUnknown {
  public:
    static constexpr platform::IID iid = platform::guid("{7D0C2E4B-51A9-4E0E-8C1F-3A6B9E2D4C11}");
    /// "Hello, <name>" on the task allocator.
    virtual platform::HRESULT Greet(const char16_t* name, char16_t** greeting) = 0;

  protected:
    ~IGreeter() = default;
};

}  // namespace comtest

/// Sets error information `text` and returns E_ACCESSDENIED.
extern "C" platform::HRESULT comTestModuleFail(const char* text);
/// A string on the task allocator, to be freed by the caller.
extern "C" char16_t* comTestModuleGreeting();
