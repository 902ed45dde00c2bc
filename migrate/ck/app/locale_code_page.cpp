// The active code page follows the user's locale.
#include "migrate/ck/app/locale_code_page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "migrate/platform/com.h"

namespace Halyard {

namespace {

/// Upper case without the '-' and '_' that the names of one character set are spelled with or without.
std::string folded(const std::string& name) {
    std::string out;
    // For example "Shift_JIS", "shift-jis" and "SHIFTJIS" all fold to SHIFTJIS; toupper receives
    // each char as unsigned char, so bytes above 127 are valid arguments.
    for (char c : name) {
        if (c != '-' && c != '_') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::string codePageForLocale(const std::string& locale) {
    std::string charset = locale;
    // For example "zh_CN.GBK@euro" keeps "GBK@euro" after the dot and then "GBK" before the '@'; a
    // name with no dot is taken whole as a character set name.
    if (auto dot = charset.find('.'); dot != std::string::npos) charset = charset.substr(dot + 1);
    if (auto at = charset.find('@'); at != std::string::npos) charset.resize(at);
    const std::string name = folded(charset);
    struct Family {
        const char* codePage;
        std::initializer_list<const char*> names;
    };
    static const Family families[] = {
        {"CP932", {"SJIS", "SHIFTJIS", "CP932", "WINDOWS31J", "MSKANJI"}},
        {"CP936", {"GBK", "GB2312", "CP936", "EUCCN"}},
        {"CP950", {"BIG5", "BIG5HKSCS", "CP950"}},
        {"CP949", {"EUCKR", "CP949", "UHC"}},
    };
    // Names are compared after folding, so the table lists only folded spellings, and no folded
    // name appears in more than one family.
    for (const Family& family : families) {
        if (std::any_of(family.names.begin(), family.names.end(), [&](const char* n) { return name == n; }))
            return family.codePage;
    }
    return "UTF-8";
}

std::string userLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        // A variable that is set but empty counts as unset, so the search moves on to the next
        // one.
        if (const char* value = std::getenv(variable); value && *value) return value;
    }
    return {};
}

std::string applyLocaleCodePage() {
    const std::string codePage = codePageForLocale(userLocaleName());
    if (platform::setActiveCodePage(codePage)) return codePage;
    // When the platform refuses the chosen page, UTF-8 is set instead; the result of that second
    // call is not checked.
    platform::setActiveCodePage("UTF-8");
    return "UTF-8";
}

}  // namespace Halyard
