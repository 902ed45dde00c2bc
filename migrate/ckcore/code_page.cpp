// Lead-byte ranges of the code pages the menu scanner knows.
#include "migrate/ckcore/code_page.h"

#include <cctype>

namespace Halyard {

// Drops '-' and '_' and upper-cases the name before comparing, so "Shift_JIS" matches as
// "SHIFTJIS" and "utf-8" as "UTF8". An empty name counts as UTF-8.
LeadBytes LeadBytes::forCodePage(const std::string& name) {
    std::string n;
    for (char c : name) {
        if (c != '-' && c != '_') n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (n.empty() || n == "UTF8") return LeadBytes(Kind::Utf8);
    if (n == "CP932" || n == "SHIFTJIS" || n == "SJIS" || n == "WINDOWS31J" || n == "MSKANJI")
        return LeadBytes(Kind::ShiftJis);
    if (n == "CP936" || n == "GBK" || n == "GB2312" || n == "EUCCN" || n == "GB18030")
        return LeadBytes(Kind::Gbk);
    if (n == "CP949" || n == "UHC" || n == "EUCKR") return LeadBytes(Kind::Korean);
    if (n == "CP950" || n == "BIG5" || n == "BIG5HKSCS") return LeadBytes(Kind::Big5);
    return LeadBytes(Kind::SingleByte);
}

// Returns the trail-byte count from each kind's lead-byte ranges; in UTF-8, 0xC2..0xDF gives 1,
// 0xE0..0xEF gives 2 and 0xF0..0xF4 gives 3, so 0xE3 expects two trail bytes. Any byte outside
// these ranges counts as a character of its own, and that includes 0x80..0xC1 in UTF-8.
int LeadBytes::trailCount(unsigned char b) const {
    switch (kind_) {
        case Kind::SingleByte:
            return 0;
        case Kind::Utf8:
            if (b >= 0xC2 && b <= 0xDF) return 1;
            if (b >= 0xE0 && b <= 0xEF) return 2;
            if (b >= 0xF0 && b <= 0xF4) return 3;
            return 0;
        case Kind::ShiftJis:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 1 : 0;
        case Kind::Gbk:
        case Kind::Korean:
        case Kind::Big5:
            return b >= 0x81 && b <= 0xFE ? 1 : 0;
    }
    return 0;
}

bool LeadBytes::acceptsTrail(unsigned char b) const {
    if (kind_ == Kind::Utf8) return b >= 0x80 && b <= 0xBF;
    return true;
}

}  // namespace Halyard
