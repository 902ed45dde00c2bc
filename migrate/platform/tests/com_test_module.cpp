// A small component library for the tests: fails with error information and hands out strings and objects.
#include "migrate/platform/tests/com_test_module.h"

#include "migrate/platform/com.h"

using namespace platform;

extern "C" HRESULT comTestModuleFail(const char* text) {
    return failWith(E_ACCESSDENIED, text);
}

extern "C" char16_t* comTestModuleGreeting() {
    return allocString(u"Grüße aus dem Modul");
}
