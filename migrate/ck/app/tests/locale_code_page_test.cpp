// The code page chosen from the user's locale.
#include "migrate/ck/app/locale_code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "migrate/platform/com.h"

namespace Halyard {
namespace {

// Double-byte charsets map to their Windows code page whatever the spelling listed, including
// mixed case, hyphens and an @ modifier; every other locale gives UTF-8.
TEST(LocaleCodePage, DoubleByteLocalesSelectTheirCodePageAndEverythingElseUtf8) {
    const std::pair<const char*, const char*> table[] = {
        {"ja_JP.SJIS", "CP932"},
        {"ja_JP.Shift_JIS", "CP932"},
        {"ja_JP.shiftjis", "CP932"},
        {"zh_CN.GBK", "CP936"},
        {"zh_CN.gb2312", "CP936"},
        {"zh_TW.Big5", "CP950"},
        {"zh_HK.BIG5-HKSCS", "CP950"},
        {"ko_KR.EUC-KR", "CP949"},
        {"ko_KR.euckr@dict", "CP949"},
        {"ja_JP.UTF-8", "UTF-8"},
        {"de_DE.ISO-8859-1", "UTF-8"},
        {"C", "UTF-8"},
        {"", "UTF-8"},
        {"POSIX", "UTF-8"},
        {"ja_JP.eucJP", "UTF-8"},
    };
    // Streaming the locale names the row that failed.
    for (auto [locale, codePage] : table) EXPECT_EQ(codePageForLocale(locale), codePage) << locale;
}

TEST(LocaleCodePage, TheUsersLocaleBecomesTheActiveCodePage) {
    // The active code page is shared by the whole process, so it is saved here and restored at the
    // end.
    const std::string before = platform::activeCodePage();
    ::setenv("LC_ALL", "ja_JP.SJIS", 1);
    // applyLocaleCodePage reads LC_ALL, makes the chosen page active and returns its name.
    EXPECT_EQ(applyLocaleCodePage(), "CP932");
    EXPECT_EQ(platform::activeCodePage(), "CP932");
    // A Shift-JIS label keeps its double-byte characters whole.
    EXPECT_EQ(platform::toUtf16("\x83\x74\x83\x40\x83\x43\x83\x8b"), u"\u30d5\u30a1\u30a4\u30eb");
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    // A UTF-8 locale switches the process back.
    EXPECT_EQ(applyLocaleCodePage(), "UTF-8");
    ::unsetenv("LC_ALL");
    platform::setActiveCodePage(before);
}

}  // namespace
}  // namespace Halyard
