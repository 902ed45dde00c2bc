// Reading and rewriting the marker run of a pop-up item's label.
#include "migrate/ckcore/label_markers.h"

#include "migrate/ckcore/menu_chars.h"

namespace Halyard {
namespace {

using menuchars::isIdentChar;

constexpr std::size_t kMaxIconName = 63;

}  // namespace

std::size_t labelMarkerAt(std::string_view s, std::size_t p, LeadBytes lead, std::string_view* marker) {
    auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
    char c = at(p), d = at(p + 1);
    std::size_t length = 0;
    if ((c == '-' && (d == '-' || d == '>')) || (c == '<' && d == '-')) {
        length = 2;
    } else if (c == '~') {
        length = 1;
    } else if ((c == '!' || c == '/') && p + 1 < s.size() && d != ']' &&
               lead.trailCount(static_cast<unsigned char>(d)) == 0) {
        length = 2;
    } else if (c == '^') {
        std::size_t close = s.find_first_of("^]", p + 1);
        if (close != std::string_view::npos && s[close] == '^' && close > p + 1 &&
            close - p - 1 <= kMaxIconName)
            length = close - p + 1;
    }
    *marker = s.substr(p, length);
    return length;
}

std::optional<LabelMarkers> findLabelMarkers(std::string_view s, LeadBytes lead) {
    // As the scanner reads a line: a name tag at the very start, or blanks, then the `[`.
    std::size_t p = 0;
    if (!s.empty() && isIdentChar(s[0])) {
        while (p < s.size() && isIdentChar(s[p])) ++p;
    }
    while (p < s.size() && menuchars::isBlank(s[p])) ++p;
    if (p >= s.size() || s[p] != '[') return std::nullopt;

    LabelMarkers m;
    m.open = p++;
    std::string_view marker;
    while (std::size_t length = labelMarkerAt(s, p, lead, &marker)) {
        if (marker == "<-") ++m.endHierCount;
        if (marker == "->") m.beginHier = true;
        p += length;
    }
    m.runEnd = p;
    return m;
}

std::string withEndHierCount(std::string_view content, const LabelMarkers& m, int count) {
    std::string out(content.substr(0, m.open + 1));
    for (int i = 0; i < count; ++i) out += "<-";
    // Every other marker is kept in its order; the marker rules make each one end where it did.
    std::string_view marker;
    for (std::size_t p = m.open + 1; p < m.runEnd;) {
        std::size_t length = labelMarkerAt(content, p, LeadBytes(LeadBytes::Kind::SingleByte), &marker);
        if (length == 0) length = 1;
        if (marker != "<-") out += content.substr(p, length);
        p += length;
    }
    out += content.substr(m.runEnd);
    return out;
}

std::string withBeginHier(std::string_view content, const LabelMarkers& m) {
    std::string out(content);
    out.insert(m.open + 1, "->");
    return out;
}

}  // namespace Halyard
