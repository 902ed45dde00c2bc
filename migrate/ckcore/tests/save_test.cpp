// Saving: byte-exact, read-only targets refused, failing saves leave the old file, the one-time backup,
// the registry walk, and listeners told of a new name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "migrate/ckcore/mnu_file.h"
#include "migrate/ckcore/tests/test_support.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/scripted_ui.h"
#include "migrate/testing/child_run.h"

namespace Halyard {
namespace {

using platform::ComPtr;
using testing::TempFolder;

// CRLF line endings throughout. change() removes the last line, the Exit item.
const char kMenu[] =
    "***MENUGROUP=VEXA\r\n"
    "***POP1\r\n"
    "[&File]\r\n"
    "[&New]^C^C_new\r\n"
    "[E&xit]^C^C_quit\r\n";

// Uses EXPECT, since gtest's ASSERT macros only work in functions returning void.
ComPtr<MnuFile> openMenu(const std::string& path) {
    auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
    EXPECT_EQ(file->open(path).code, platform::S_OK);
    return file;
}

// Removes the last item, so that there is something to save.
void change(const ComPtr<MnuFile>& file) {
    ComPtr<IHalyardEnvSource> menus;
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_MENUS, testing::out(menus)), platform::S_OK);
    // Takes the lineId of the image's last line; IsUnchanged 0 then confirms there is an edit
    // waiting to be saved.
    ASSERT_EQ(menus->Remove(file->image().lines.back().lineId), platform::S_OK);
    ASSERT_EQ(file->IsUnchanged(), 0);
}

// Lists folder entries whose names start with "hly". Tests use it to check that no temporary file
// is left after a save.
std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("hly")) names.push_back(entry.path().string());
    }
    return names;
}

// The file is set to mode 0640 before opening and must still be 0640 after the save. Its content
// must be kMenu minus the Exit line, byte for byte, CRLF kept.
TEST(Save, WritesTheChangedFileAndClearsTheModifiedFlag) {
    TempFolder folder;
    testing::writeFile(folder / "m.mnu", kMenu);
    ::chmod((folder / "m.mnu").c_str(), 0640);
    auto file = openMenu(folder / "m.mnu");
    change(file);
    ASSERT_EQ(file->save().code, platform::S_OK);
    EXPECT_EQ(file->IsUnchanged(), 1);
    EXPECT_EQ(testing::readFile(folder / "m.mnu"),
              "***MENUGROUP=VEXA\r\n***POP1\r\n[&File]\r\n[&New]^C^C_new\r\n");
    struct stat st {};
    ::stat((folder / "m.mnu").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
}

// The file is made read-only after opening. Save must fail with the read-only text, leave the file
// as written and keep the object marked as changed.
TEST(Save, ReadOnlyFileIsRefusedAndLeftAsItWas) {
    TempFolder folder;
    testing::writeFile(folder / "m.mnu", kMenu);
    auto file = openMenu(folder / "m.mnu");
    change(file);
    ::chmod((folder / "m.mnu").c_str(), 0444);
    EXPECT_EQ(file->Save(), platform::E_ACCESSDENIED);
    EXPECT_EQ(platform::takeErrorText(),
              "That file is read-only.  Change the file's properties or save to a different file.");
    EXPECT_EQ(testing::readFile(folder / "m.mnu"), kMenu);
    EXPECT_EQ(file->IsUnchanged(), 0);
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
}

// Runs the open, edit and save under a file-size limit of 100. The lambda returns 0 only if save
// fails with "File too large", 1 for any other outcome and 2 if opening fails.
TEST(Save, WriteFailingMidwayLeavesTheOldFile) {
    TempFolder folder;
    std::string big = kMenu;
    // 200 extra items make the rewritten file far larger than the limit, so the write fails
    // partway.
    for (int i = 0; i < 200; ++i) big += "[Item " + std::to_string(i) + "]^C^C_line\r\n";
    testing::writeFile(folder / "m.mnu", big);
    int code = migrate::testing::runWithFileSizeLimit(100, [&] {
        auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
        if (file->open(folder / "m.mnu").failed()) return 2;
        ComPtr<IHalyardEnvSource> menus;
        file->GetSource(HALYARD_SOURCE_MENUS, testing::out(menus));
        menus->Remove(file->image().lines.back().lineId);
        Status s = file->save();
        return s.code == platform::E_FAIL && s.message == "File too large" ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    // The old file must survive byte for byte, with no temporary left behind.
    EXPECT_EQ(testing::readFile(folder / "m.mnu"), big);
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
}

// The target is a non-empty directory, so it cannot be replaced. The path, the directory's content
// and the folder must all stay as they were, and a target in a missing folder must also fail.
TEST(Save, TargetThatCannotBeReplacedLeavesEverythingInPlace) {
    TempFolder folder;
    testing::writeFile(folder / "m.mnu", kMenu);
    auto file = openMenu(folder / "m.mnu");
    std::filesystem::create_directory(folder / "taken");
    testing::writeFile(folder / "taken/inside", "x");
    Status s = file->saveAs(folder / "taken");
    EXPECT_EQ(s.code, platform::E_FAIL);
    EXPECT_FALSE(s.message.empty());
    EXPECT_EQ(file->image().path, folder / "m.mnu");
    EXPECT_EQ(testing::readFile(folder / "taken/inside"), "x");
    EXPECT_TRUE(temporaryFiles(folder.path()).empty());
    EXPECT_EQ(file->saveAs(folder / "missing/m.mnu").code, platform::E_FAIL);
}

// A recording listener must get exactly one SetRoot call carrying the new path, and the image must
// take that path.
TEST(Save, SaveAsTellsTheListenersTheNewName) {
    TempFolder folder;
    testing::writeFile(folder / "m.mnu", kMenu);
    auto file = openMenu(folder / "m.mnu");
    auto sink = testing::RecordingSink::make();
    ASSERT_EQ(file->AddListener(sink.get()), platform::S_OK);
    ASSERT_EQ(file->SaveAs(platform::toUtf16(folder / "new.mnu").c_str()), platform::S_OK);
    EXPECT_EQ(sink->calls, std::vector<std::string>{"SetRoot 2 " + (folder / "new.mnu")});
    EXPECT_EQ(testing::readFile(folder / "new.mnu"), kMenu);
    EXPECT_EQ(file->image().path, folder / "new.mnu");
}

// ---- Opening through the registry -----------------------------------------------------------------------

void installHost(const std::string& release, const std::string& root, const std::string& menuFile) {
    // Writes CurVer under the given root and release. The profile keys are always written under
    // the current user: the default profile name, and that profile's MenuFile value.
    platform::Registry store = platform::Registry::user();
    store.setValue(root + "\\Software\\Korvel\\Vexa\\" + release, "CurVer", platform::RegValue::str("VX-7"));
    std::string profiles = "HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\" + release + "\\VX-7\\Profiles";
    store.setValue(profiles, "", platform::RegValue::str("<<Drafting>>"));
    store.setValue(profiles + "\\<<Drafting>>\\General Configuration", "MenuFile",
                   platform::RegValue::str(menuFile));
}

// The registry value has no extension; opening resolves it to vexa.mnu and copies it to "Backup of
// vexa.mnu".
TEST(OpenFromRegistry, CurrentReleaseIsBackedUpOnce) {
    TempFolder folder;
    testing::writeFile(folder / "vexa.mnu", kMenu);
    installHost("R16.0", "HKEY_CURRENT_USER", folder / "vexa");  // the value has no extension

    auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
    int anything = 1;
    ASSERT_EQ(file->OpenFromRegistry(&anything), platform::S_OK);
    EXPECT_EQ(file->image().path, folder / "vexa.mnu");
    EXPECT_EQ(testing::readFile(folder / "Backup of vexa.mnu"), kMenu);

    // The file is rewritten and opened again, yet the backup must still hold the first content, so
    // an existing backup is not overwritten.
    testing::writeFile(folder / "vexa.mnu", "***POP1\n[&Changed]\n");
    ASSERT_EQ(file->OpenFromRegistry(&anything), platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "Backup of vexa.mnu"), kMenu);
}

// backupPathFor puts "Backup of " before the file name in its own spelling. Other names, or
// another extension, give an empty string.
TEST(OpenFromRegistry, BackupNameKeepsTheFilesSpelling) {
    EXPECT_EQ(MnuFile::backupPathFor("/p/VEXA.MNU"), "/p/Backup of VEXA.MNU");
    EXPECT_EQ(MnuFile::backupPathFor("/p/Vexa.mnu"), "/p/Backup of Vexa.mnu");
    EXPECT_EQ(MnuFile::backupPathFor("/p/custom.mnu"), "");
    EXPECT_EQ(MnuFile::backupPathFor("/p/vexa.mns"), "");
}

// The earlier release under the machine key opens with a null argument and makes no backup. A
// non-null argument finds nothing when only this release is installed.
TEST(OpenFromRegistry, EarlierReleaseIsReadFromTheMachineKeyWithoutBackup) {
    TempFolder folder;
    testing::writeFile(folder / "vexa.mnu", kMenu);
    installHost("R15.0", "HKEY_LOCAL_MACHINE", folder / "vexa");
    auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
    ASSERT_EQ(file->OpenFromRegistry(nullptr), platform::S_OK);
    EXPECT_EQ(file->image().content(), kMenu);
    EXPECT_FALSE(std::filesystem::exists(folder / "Backup of vexa.mnu"));
    int anything = 1;
    EXPECT_EQ(file->OpenFromRegistry(&anything), platform::S_FALSE);  // no current release installed
}

// Without keys, or with keys naming a file that doesn't exist, the result is S_FALSE and the
// object stays unchanged.
TEST(OpenFromRegistry, MissingKeysOrFileAreNotFound) {
    TempFolder folder;
    auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
    EXPECT_EQ(file->OpenFromRegistry(nullptr), platform::S_FALSE);
    installHost("R15.0", "HKEY_LOCAL_MACHINE", folder / "absent");
    EXPECT_EQ(file->OpenFromRegistry(nullptr), platform::S_FALSE);
    EXPECT_EQ(file->IsUnchanged(), 1);
}

// A machine store file holding text that is not a registry file makes the lookup fail with E_FAIL
// and the registry error text.
TEST(OpenFromRegistry, UnreadableStoreIsARegistryError) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "registry");
    testing::writeFile(folder / "registry/HKEY_LOCAL_MACHINE.reg", "this is no registry file\n");
    ComPtr<IHalyardEnvFile> file;
    ASSERT_EQ(HalyardCreateMnuFile(testing::out(file)), platform::S_OK);
    EXPECT_EQ(file->OpenFromRegistry(nullptr), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), "An error has occurred accessing the system registry.");
}

// 4096 newlines make the file larger than the 1000 limit, so copying it for the backup fails.
// ScriptedUi records the warning box instead of showing it, and setUi(nullptr) is restored before
// the lambda returns.
TEST(OpenFromRegistry, FailedBackupIsReportedAndOpeningGoesOn) {
    TempFolder folder;
    std::string big(4096, '\n');
    testing::writeFile(folder / "vexa.mnu", big);
    installHost("R16.0", "HKEY_CURRENT_USER", folder / "vexa");
    int code = migrate::testing::runWithFileSizeLimit(1000, [&] {
        platform::ScriptedUi ui;
        platform::setUi(&ui);
        auto file = ComPtr<MnuFile>::adopt(MnuFile::create());
        Status opened = file->openFromRegistry(true);
        auto messages = ui.messages();
        platform::setUi(nullptr);
        bool boxShown =
            messages.size() == 1 && messages[0].caption == "Menu and Toolbar Porter" &&
            messages[0].flags == (platform::MB_OK | platform::MB_ICONWARNING) &&
            messages[0].text == "An attempt to back up \"" + (folder / "vexa.mnu") +
                                    "\" has failed.\nIt is highly recommended that you make a back-up "
                                    "copy of your VEXA.MNU before continuing.";
        // Opening still succeeds and reads all 4096 lines; only the failed backup is reported.
        return opened.code == platform::S_OK && boxShown && file->image().lines.size() == 4096 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "Backup of vexa.mnu"));  // no half copy
}

}  // namespace
}  // namespace Halyard
