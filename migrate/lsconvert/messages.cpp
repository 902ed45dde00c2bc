// The plug-in's messages, fetched from the string table of its resource library.
#include "migrate/lsconvert/messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "migrate/hostapi/vxed.h"
#include "migrate/lsconvert/string_table.h"
#include "migrate/platform/com.h"

namespace lsconvert {
namespace {
// Shared by the loader, the freer and message(); null while no library is loaded.
void* g_resources = nullptr;
}

bool loadResourceLibrary(const std::string& modulePath) {
    // The path is first cut to at most 1024 characters; one shorter than four characters cannot be
    // renamed and fails.
    std::string path = modulePath.substr(0, 1024);
    if (path.size() < 4) return false;
    // The last four characters are dropped, whatever they are, e.g. "/p/VxLSConvert.vxp" becomes
    // "/p/VxLSConvertRes.dll".
    path = path.substr(0, path.size() - 4) + "Res." + "dll";
    // With no '/' rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string bare = path.substr(path.rfind('/') + 1);
    g_resources = dlopen(bare.c_str(), RTLD_NOW | RTLD_LOCAL);
    return g_resources != nullptr;
}

void freeResourceLibrary() {
    if (g_resources) dlclose(g_resources);
    g_resources = nullptr;
}

void* resourceLibrary() {
    return g_resources;
}

/// Looks a text up in the string table of the current resource source.
static std::u16string loadString(void* library, unsigned id) {
    if (!library) return {};
    auto* table = static_cast<const VxResString*>(dlsym(library, VX_STRING_TABLE_SYMBOL));
    // A linear scan up to the entry with null text; the first matching id wins. A missing symbol
    // gives a null table and an empty text.
    for (; table && table->text; ++table)
        if (table->id == id) return table->text;
    return {};
}

std::string message(unsigned id) {
    // The resource library is made the current source only for the lookup, and the previous source
    // is put back afterwards.
    void* previous = vxrxSetResourceSource(g_resources);
    std::u16string text = loadString(vxrxCurrentResourceSource(), id);
    vxrxSetResourceSource(previous);
    return platform::toAnsi(text);
}

void printMessage(unsigned id, ...) {
    std::string format = message(id);
    va_list args;
    va_start(args, id);
    va_list copy;
    va_copy(copy, args);
    // A first pass on a copy of the arguments only measures; a negative count, a format error,
    // leaves the text empty.
    int n = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format.c_str(), args);
    va_end(args);
    vxutPrintf("%s", text.c_str());
}

}  // namespace lsconvert
