// Entry points of the test component library (tests/com_test_module.cpp).
#pragma once

#include "migrate/platform/com.h"

/// Sets error information `text` and returns E_ACCESSDENIED.
extern "C" platform::HRESULT comTestModuleFail(const char* text);
/// A string on the task allocator, to be freed by the caller.
extern "C" char16_t* comTestModuleGreeting();
