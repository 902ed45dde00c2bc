// Conversion between UTF-16 and the active code page (UTF-8 unless a program chose another).
#include <iconv.h>

#include <cerrno>
#include <mutex>

#include "migrate/platform/com.h"
#include "migrate/platform/text.h"

namespace platform {
namespace {

// Guards g_codePage; readers take a copy under it, so a conversion keeps one code page even if
// another thread changes it midway.
std::mutex g_codePageMutex;
std::string g_codePage = "UTF-8";

bool isUtf8(const std::string& name) {
    return iequals(name, "UTF-8") || iequals(name, "UTF8");
}

// Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD800
// + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Length of the valid UTF-8 sequence at `p` and its code point; 0 when the bytes there are not one.
std::size_t decodeUtf8(std::string_view s, std::size_t p, char32_t& cp) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = b(p);
    std::size_t len;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        len = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        // A continuation byte (0x80–0xBF) or 0xF8 and above cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (p + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((b(p + i) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b(p + i) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past U+10FFFF
    // and encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, so the output never exceeds the input
    // length.
    out.reserve(s.size());
    for (std::size_t p = 0; p < s.size();) {
        char32_t cp;
        std::size_t len = decodeUtf8(s, p, cp);
        if (len == 0) {
            // Only bytes of 0x80 and above can fail to decode, so this yields U+DC80–U+DCFF (0xFF
            // becomes U+DCFF), the range utf16ToUtf8 turns back into the same byte.
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(s[p]));
            ++p;
        } else {
            appendUtf16(out, cp);
            p += len;
        }
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // A high surrogate followed by a low one is rejoined into one code point and both units
        // are consumed.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00);  // a byte kept from invalid input
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Any other lone surrogate has no UTF-8 form.
            out += '?';
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// Converts with iconv; an input unit that cannot be converted becomes `replacement` and is skipped.
template <class Out, class In>
Out convert(const std::string& to, const std::string& from, const In& in, std::size_t unit,
            typename Out::value_type replacement) {
    Out out;
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // A converter that cannot be opened yields empty output.
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    // iconv takes a non-const pointer, but it only reads the input.
    auto* src = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    std::size_t srcLeft = in.size() * sizeof(typename In::value_type);
    char buf[256];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        // Output goes through a 256-byte buffer; E2BIG only means the buffer filled, and the loop
        // drains it and goes on.
        std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Whatever was converted before a stop is kept before the error is handled.
        out.append(reinterpret_cast<typename Out::value_type*>(buf),
                   static_cast<std::size_t>(dst - buf) / sizeof(typename Out::value_type));
        // On an invalid or incomplete unit, one unit is skipped (1 byte from a code page, 2 from
        // UTF-16LE) and the replacement is written.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            std::size_t skip = std::min(unit, srcLeft);
            src += skip, srcLeft -= skip;
            out += replacement;
        }
    }
    iconv_close(cd);
    return out;
}

std::string currentCodePage() {
    std::lock_guard lock(g_codePageMutex);
    return g_codePage;
}

}  // namespace

std::string activeCodePage() {
    return currentCodePage();
}

bool setActiveCodePage(const std::string& name) {
    // A name other than UTF-8 is accepted only if iconv can open a converter from it to UTF-16LE;
    // otherwise the active page stays as it was.
    if (!isUtf8(name)) {
        iconv_t cd = iconv_open("UTF-16LE", name.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        iconv_close(cd);
    }
    std::lock_guard lock(g_codePageMutex);
    // Any spelling of UTF-8 is stored as "UTF-8", so later checks take the built-in path rather
    // than iconv.
    g_codePage = isUtf8(name) ? "UTF-8" : name;
    return true;
}

std::u16string toUtf16(std::string_view text) {
    std::string cp = currentCodePage();
    if (isUtf8(cp)) return utf8ToUtf16(text);
    // Bytes the code page cannot map become U+FFFD.
    return convert<std::u16string>("UTF-16LE", cp, text, 1, u'\uFFFD');
}

std::string toAnsi(std::u16string_view text) {
    std::string cp = currentCodePage();
    if (isUtf8(cp)) return utf16ToUtf8(text);
    // Unit 2 is one UTF-16 code unit.
    return convert<std::string>(cp, "UTF-16LE", text, 2, '?');
}

}  // namespace platform
