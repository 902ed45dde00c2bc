// Class registration in the registry store and creation of objects by class or programmatic name.
//
// A class is registered under HKEY_CLASSES_ROOT: "<progid>\CLSID" holds the class identifier,
// "CLSID\{...}\InprocServer32" the path of the library that serves it, "CLSID\{...}\ProgID" the name.
// Creation loads that library and asks its DllGetClassObject for the class factory. Libraries stay
// loaded for the life of the process. Every failure sets the thread's error information to a text
// that names the class or library and the cause.
#pragma once

#include <string>

#include "migrate/platform/com.h"

namespace platform {

/// The entry points of a component library, exported with C linkage under these names.
using DllGetClassObjectFn = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllRegisterServerFn = HRESULT (*)();
using DllCanUnloadNowFn = HRESULT (*)();

/// Writes the class's keys into the user's registry store (MIGRATE_REGISTRY). SELFREG_E_CLASS when the
/// store cannot be written.
HRESULT registerClass(const CLSID& clsid, const std::string& progId, const std::string& description,
                      const std::string& libraryPath);
/// Removes the class's keys; S_FALSE when they were not there.
HRESULT unregisterClass(const CLSID& clsid, const std::string& progId);

/// The class of a programmatic name; CO_E_CLASSSTRING when the name is not registered.
HRESULT clsidFromProgId(const std::string& progId, CLSID* clsid);
/// The registered library path of a class; REGDB_E_CLASSNOTREG when it has none.
HRESULT inprocServerPath(const CLSID& clsid, std::string* libraryPath);

/// Creates an object of a registered class and gives its interface `iid`. REGDB_E_CLASSNOTREG when the
/// class is not registered, CO_E_DLLNOTFOUND when its library cannot be loaded, CO_E_ERRORINDLL when the
/// library has no DllGetClassObject, or what the class factory answered.
HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object);
/// The same by programmatic name ("trCatch2_dll.trCatch_dll_cls").
HRESULT createInstance(const std::string& progId, const IID& iid, void** object);

/// Loads `libraryPath` and calls its DllRegisterServer (or DllUnregisterServer when `unregister`).
/// CO_E_DLLNOTFOUND / CO_E_ERRORINDLL as above, else what the entry point returned.
HRESULT registerServer(const std::string& libraryPath, bool unregister);

/// Full path of the loaded library (or program) that contains `address`; empty when unknown. A library
/// uses it in its DllRegisterServer to name itself.
std::string modulePath(const void* address);

}  // namespace platform
