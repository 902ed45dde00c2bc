// Text and JSON lines for kvz-scan's stops.
#include "migrate/kvz/scan_output.h"

#include <cstdio>

namespace kvz {

namespace {

/// The length of the valid UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    // Bytes are read as unsigned so the comparisons with 0x80 and above work.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The lead byte gives the length: C2–DF two bytes, E0–EF three, F0–F4 four; a continuation
    // byte or C0/C1 gives 0.
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    // A sequence cut off by the end of the text is invalid.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
    // For example F4 90 80 80 would encode U+110000, and F0 8F BF BF an overlong U+FFFF; both give
    // 0.
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
    return n;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char escape[8];
        // These five get short escapes; `continue` skips the handling below.
        switch (c) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (c >= 0x80) {
            // A valid sequence is copied whole; `i` moves to its last byte because the loop adds
            // one more.
            if (const std::size_t n = utf8Length(text, i)) {
                out.append(text.substr(i, n));
                i += n - 1;
                continue;
            }
        }
        if (c < 0x20 || c >= 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string formatStopText(const std::string& path, const ScanStop& stop, const SearchRule& rule) {
    // The stop's line and column are 0-based and printed 1-based; unlike the SARIF output, the
    // column here counts bytes.
    return path + ":" + std::to_string(stop.line + 1) + ":" + std::to_string(stop.column + 1) + ": " +
           rule.title + "\n";
}

std::string formatStopJson(const std::string& path, const ScanStop& stop, const SearchRule& rule) {
    // The length stays in bytes and is not made 1-based.
    return "{\"path\":" + jsonString(path) + ",\"line\":" + std::to_string(stop.line + 1) +
           ",\"column\":" + std::to_string(stop.column + 1) + ",\"length\":" + std::to_string(stop.length) +
           ",\"title\":" + jsonString(rule.title) +
           ",\"description\":" + jsonString(resolveEscapes(rule.description)) + "}\n";
}

}  // namespace kvz
