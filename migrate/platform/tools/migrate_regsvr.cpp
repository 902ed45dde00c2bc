// migrate-regsvr: registers (or with -u unregisters) the classes of a component library.
#include <cstdio>
#include <cstring>
#include <string>

#include "migrate/platform/com_registration.h"

int main(int argc, char** argv) {
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 || std::strcmp(argv[i], "/u") == 0) {
            unregister = true;
        } else if (library.empty() && argv[i][0] != '-') {
            library = argv[i];
        } else {
            library.clear();
            break;
        }
    }
    if (library.empty()) {
        std::fprintf(stderr, "usage: migrate-regsvr [-u] LIBRARY\n");
        return 2;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    platform::HRESULT hr = platform::registerServer(library, unregister);
    if (platform::failed(hr)) {
        std::string why = platform::takeErrorText();
        std::fprintf(stderr, "migrate-regsvr: %s in %s failed (%s)%s%s\n", entry, library.c_str(),
                     platform::hresultText(hr).c_str(), why.empty() ? "" : ": ", why.c_str());
        return 1;
    }
    std::printf("%s in %s succeeded.\n", entry, library.c_str());
    return 0;
}
