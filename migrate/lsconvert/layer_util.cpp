// Shared helpers of the conversion.
#include "migrate/lsconvert/layer_util.h"

#include <locale.h>

#include <cstdio>
#include <cwctype>

#include "migrate/hostapi/vxed.h"
#include "migrate/platform/com.h"

namespace lsconvert {

namespace {
constexpr const char* kModuleName = "VxLSConvert";
constexpr const char* kUtilityName = "layer_util.h";

// True when every byte is below 0x80; an empty view counts as ASCII, so it takes the byte-by-byte
// paths below.
bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Only 'a' to 'z' move, to 'A' to 'Z'; every other byte, multibyte lead and trail bytes included,
// comes back unchanged.
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Character classes of Unicode, whatever locale the process runs in.
locale_t unicodeLocale() {
    // Made once, on the first call, and kept for the process. When "C.UTF-8" is not available it
    // stays null, and upperName falls back to the process locale's towupper.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}
}  // namespace

void alertHostError(int place, Vexa::ErrorStatus status) {
    char text[1024];
    std::snprintf(text, sizeof text, "!%s@%d: %s", kModuleName, place, vexaErrorStatusText(status));
    vxedAlert(text);
}

void internalError(int place, Vexa::ErrorStatus status) {
    vxrx_abort("!%s@%d: %s", kUtilityName, place, vexaErrorStatusText(status));
}

std::string upperName(std::string_view name) {
    if (isAscii(name)) {
        std::string out(name);
        for (char& c : out) c = asciiUpper(c);
        return out;
    }
    std::u16string wide = platform::toUtf16(name);
    locale_t loc = unicodeLocale();
    for (char16_t& c : wide) {
        // Each UTF-16 unit is upper-cased on its own, so a surrogate pair, and any character
        // outside the Basic Multilingual Plane, keeps its case.
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates and bytes kept from invalid sequences
        c = static_cast<char16_t>(loc ? towupper_l(c, loc) : std::towupper(c));
    }
    return platform::toAnsi(wide);
}

bool sameName(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        // In bytes, e.g. "ab" against "ABC" is false at once. A non-ASCII pair is compared
        // upper-cased, whatever its byte lengths.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
        return true;
    }
    return upperName(a) == upperName(b);
}

}  // namespace lsconvert
