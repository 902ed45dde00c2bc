// Class registration in the registry store and creation of objects by class or programmatic name.
#include "migrate/platform/com_registration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "migrate/platform/registry.h"

namespace platform {
namespace {

const std::string kClassesRoot = "HKEY_CLASSES_ROOT\\";

std::string classKey(const CLSID& clsid) {
    // For example "HKEY_CLASSES_ROOT\CLSID\{...}" in upper-case hex, the same key that ProgID
    // lookups lead to.
    return kClassesRoot + "CLSID\\" + clsid.toString();
}

std::string lastDlError() {
    const char* e = dlerror();
    // dlerror can return null, so a fallback text is given.
    return e ? e : "unknown error";
}

// Loads a library for good (components stay loaded for the life of the process).
HRESULT loadLibrary(const std::string& path, void** handle) {
    // Clears any earlier loader error so that lastDlError reports this call's cause.
    dlerror();
    *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!*handle)
        return failWith(CO_E_DLLNOTFOUND, "Could not load the library " + path + ": " + lastDlError());
    return S_OK;
}

HRESULT findEntry(void* handle, const std::string& path, const char* name, void** entry) {
    dlerror();
    *entry = dlsym(handle, name);
    // The entry is looked up in the handle of the library just loaded, by its C-linkage name.
    if (!*entry) return failWith(CO_E_ERRORINDLL, "The library " + path + " has no entry point " + name);
    return S_OK;
}

}  // namespace

HRESULT registerClass(const CLSID& clsid, const std::string& progId, const std::string& description,
                      const std::string& libraryPath) {
    Registry reg = Registry::user();
    std::string key = classKey(clsid);
    // The chain stops at the first write that fails; keys written before it remain in the store.
    bool ok = reg.setValue(kClassesRoot + progId, "", RegValue::str(description)) &&
              reg.setValue(kClassesRoot + progId + "\\CLSID", "", RegValue::str(clsid.toString())) &&
              reg.setValue(key, "", RegValue::str(description)) &&
              reg.setValue(key + "\\InprocServer32", "", RegValue::str(libraryPath)) &&
              reg.setValue(key + "\\ProgID", "", RegValue::str(progId));
    if (!ok)
        return failWith(SELFREG_E_CLASS, "Could not write the registration of " + progId +
                                             " to the registry store " + reg.folder());
    return S_OK;
}

HRESULT unregisterClass(const CLSID& clsid, const std::string& progId) {
    Registry reg = Registry::user();
    // Both deletions run as separate statements; S_FALSE only when deleteKey reported false for
    // both.
    bool hadName = reg.deleteKey(kClassesRoot + progId);
    bool hadClass = reg.deleteKey(classKey(clsid));
    return hadName || hadClass ? S_OK : S_FALSE;
}

HRESULT clsidFromProgId(const std::string& progId, CLSID* clsid) {
    // A missing key gives the empty default, which parseGuid rejects, so an unregistered name ends
    // in CO_E_CLASSSTRING.
    std::string text = Registry::user().getString(kClassesRoot + progId + "\\CLSID", "");
    auto parsed = parseGuid(text);
    if (!parsed) return failWith(CO_E_CLASSSTRING, "Class not registered: " + progId);
    *clsid = *parsed;
    return S_OK;
}

HRESULT inprocServerPath(const CLSID& clsid, std::string* libraryPath) {
    *libraryPath = Registry::user().getString(classKey(clsid) + "\\InprocServer32", "");
    if (libraryPath->empty())
        return failWith(REGDB_E_CLASSNOTREG, "Class not registered: " + clsid.toString());
    return S_OK;
}

HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::string path;
    void* handle = nullptr;
    void* entry = nullptr;
    HRESULT hr = inprocServerPath(clsid, &path);
    // Each step runs only after the previous one succeeded, so the first failure's code and error
    // text are what the caller gets.
    if (succeeded(hr)) hr = loadLibrary(path, &handle);
    if (succeeded(hr)) hr = findEntry(handle, path, "DllGetClassObject", &entry);
    // The library handle is never closed; the class factory code must stay mapped while its
    // objects live.
    if (failed(hr)) return hr;
    ComPtr<IClassFactory> factory;
    // put() receives the factory's reference; ComPtr releases it on return, while the created
    // object keeps its own reference.
    hr = reinterpret_cast<DllGetClassObjectFn>(entry)(clsid, IClassFactory::iid, factory.put());
    if (failed(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, object);
}

HRESULT createInstance(const std::string& progId, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    CLSID clsid;
    HRESULT hr = clsidFromProgId(progId, &clsid);
    // The CO_E_CLASSSTRING from the name lookup is reported as REGDB_E_CLASSNOTREG; the error text
    // it set, naming the progid, stays.
    if (failed(hr)) return REGDB_E_CLASSNOTREG;
    hr = createInstance(clsid, iid, object);
    // Replaces the text that names the class identifier with one naming the progid the caller
    // used.
    if (hr == REGDB_E_CLASSNOTREG) setErrorInfo("Class not registered: " + progId);
    return hr;
}

HRESULT registerServer(const std::string& libraryPath, bool unregister) {
    // A bare name would be searched on the library path; the user means the file they named.
    char full[PATH_MAX];
    // When realpath fails (for example, the file does not exist), the name is passed on as given
    // and dlopen's error explains why.
    std::string path = realpath(libraryPath.c_str(), full) ? std::string(full) : libraryPath;
    const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    void* handle = nullptr;
    void* entry = nullptr;
    HRESULT hr = loadLibrary(path, &handle);
    if (succeeded(hr)) hr = findEntry(handle, path, name, &entry);
    if (failed(hr)) return hr;
    // Both entry points share the DllRegisterServerFn signature, so one cast serves either name.
    return reinterpret_cast<DllRegisterServerFn>(entry)();
}

std::string modulePath(const void* address) {
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object.
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    char full[PATH_MAX];
    // Resolves relative names and symbolic links; when that fails, the name the loader recorded is
    // returned.
    return realpath(info.dli_fname, full) ? std::string(full) : std::string(info.dli_fname);
}

}  // namespace platform
