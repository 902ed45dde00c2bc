// The library as its callers see it: the two factories, status codes, error information and strings
// that cross the boundary.
#include <gtest/gtest.h>

#include "migrate/ckcore/halyard.h"
#include "migrate/ckcore/tests/test_support.h"

namespace {

using Halyard::testing::out;
using Halyard::testing::TempFolder;
using platform::ComPtr;

// Open takes a UTF-16 path, so the narrow test paths are converted first.
std::u16string u16(const std::string& s) {
    return platform::toUtf16(s);
}

TEST(Exports, MenuFileOpensReportsItsPathAndHandsOutCachedSources) {
    TempFolder folder;
    Halyard::testing::writeFile(folder / "m.mnu", "***POP1\n[&File]\n[&New]\n");
    ComPtr<IHalyardEnvFile> file;
    ASSERT_EQ(HalyardCreateMnuFile(out(file)), platform::S_OK);
    // A newly created file with nothing opened reports itself as unchanged.
    EXPECT_EQ(file->IsUnchanged(), 1);
    ASSERT_EQ(file->Open(u16(folder / "m.mnu").c_str()), platform::S_OK);

    // Counts the outstanding task-memory blocks before GetPath: the path is one new block that the
    // caller owns and frees with freeString, after which the count is back where it started.
    std::size_t blocks = platform::taskMemOutstanding();
    char16_t* path = nullptr;
    ASSERT_EQ(file->GetPath(&path), platform::S_OK);
    EXPECT_EQ(platform::toAnsi(platform::stringView(path)), folder / "m.mnu");
    EXPECT_EQ(platform::taskMemOutstanding(), blocks + 1);
    platform::freeString(path);
    EXPECT_EQ(platform::taskMemOutstanding(), blocks);

    ComPtr<IHalyardEnvSource> first, second;
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_MENUS, out(first)), platform::S_OK);
    // Two requests for the same kind give the same object.
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_MENUS, out(second)), platform::S_OK);
    EXPECT_EQ(first.get(), second.get());
    // The pointer starts non-null, so the check proves that GetColumns writes null for the menu
    // source.
    char16_t* columns = reinterpret_cast<char16_t*>(1);
    EXPECT_EQ(first->GetColumns(&columns), platform::S_OK);
    EXPECT_EQ(columns, nullptr);

    ComPtr<IHalyardSortCompare> sort;
    ASSERT_EQ(first->GetSortCompare(0, out(sort)), platform::S_OK);
    EXPECT_TRUE(sort.as<IHalyardSortCompare>());
    // The interface id a caller queries with must be this fixed GUID.
    EXPECT_EQ(platform::guid("{9193DB0F-6C61-11D1-AC97-0060B03C11D8}"), IHalyardSortCompare::iid);
}

TEST(Exports, FailuresCarryTheirText) {
    TempFolder folder;
    ComPtr<IHalyardEnvFile> file;
    ASSERT_EQ(HalyardCreateMnuFile(out(file)), platform::S_OK);
    ComPtr<IHalyardEnvSource> source;
    // Kind 2 fails with the generic internal error text and leaves the out pointer null.
    EXPECT_EQ(file->GetSource(2, out(source)), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "An internal error has occurred.");
    EXPECT_FALSE(source);

    Halyard::testing::writeFile(folder / "m.mnu", "***POP1\n[&File]\n");
    ASSERT_EQ(file->Open(u16(folder / "m.mnu").c_str()), platform::S_OK);
    // A failed Open reports the system's own reason.
    EXPECT_EQ(file->Open(u16(folder / "gone.mnu").c_str()), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "No such file or directory");
    char16_t* path = nullptr;
    ASSERT_EQ(file->GetPath(&path), platform::S_OK);
    EXPECT_EQ(platform::toAnsi(platform::stringView(path)), folder / "m.mnu");  // the previous file stays
    platform::freeString(path);

    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(HalyardCreateMnuFile(nullptr), platform::E_POINTER);
    ComPtr<IHalyardEnvFile> empty;
    ASSERT_EQ(HalyardCreateMnuFile(out(empty)), platform::S_OK);
    // Saving a file that was never opened fails with the generic text.
    EXPECT_EQ(empty->Save(), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "An internal error has occurred.");
}

TEST(Exports, AliasFileHasTheAliasSourcesOnly) {
    ComPtr<IHalyardEnvFile> file;
    // The alias factory gives a file whose only sources are aliases and external commands; asking
    // it for menus fails.
    ASSERT_EQ(HalyardCreatePgpFile(out(file)), platform::S_OK);
    ComPtr<IHalyardEnvSource> aliases, shell, menus;
    EXPECT_EQ(file->GetSource(HALYARD_SOURCE_ALIASES, out(aliases)), platform::S_OK);
    EXPECT_EQ(file->GetSource(HALYARD_SOURCE_EXTERNAL_COMMANDS, out(shell)), platform::S_OK);
    EXPECT_EQ(file->GetSource(HALYARD_SOURCE_MENUS, out(menus)), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "An internal error has occurred.");
}

TEST(Exports, SourcesOfOtherImplementationsAreRefused) {
    TempFolder folder;
    Halyard::testing::writeFile(folder / "m.mnu", "***POP1\n[&File]\n[&New]\n");
    ComPtr<IHalyardEnvFile> file;
    ASSERT_EQ(HalyardCreateMnuFile(out(file)), platform::S_OK);
    ASSERT_EQ(file->Open(u16(folder / "m.mnu").c_str()), platform::S_OK);
    ComPtr<IHalyardEnvSource> menus;
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_MENUS, out(menus)), platform::S_OK);
    // A list sink is no source: the query for the library's own interface fails and so does the call.
    auto sink = Halyard::testing::RecordingSink::make();
    EXPECT_EQ(menus->AddInto(reinterpret_cast<IHalyardEnvSource*>(sink.get()), 8, 0, 0), platform::E_FAIL);
    // The refused call leaves the target file unchanged.
    EXPECT_EQ(file->IsUnchanged(), 1);
}

}  // namespace
