// The active code page follows the user's locale: double-byte locales select their code page, every
// other locale UTF-8.
#pragma once

#include <string>

namespace Halyard {

/// The code page for a locale name ("ja_JP.SJIS", "zh_CN.GBK@euro") or a bare character set name
/// ("Shift_JIS"): CP932 for Shift-JIS, CP936 for GBK and GB2312, CP950 for Big5, CP949 for EUC-KR and
/// UHC; "UTF-8" for anything else, including an empty name.
std::string codePageForLocale(const std::string& locale);

/// The locale of the user's environment for character types: LC_ALL, else LC_CTYPE, else LANG.
std::string userLocaleName();

/// Makes the code page of the user's locale the active one, which the core library reads and writes
/// labels in. Returns the code page chosen ("UTF-8" when the one asked for is not available here).
std::string applyLocaleCodePage();

}  // namespace Halyard
