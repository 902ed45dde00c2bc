// Tests of the host look-ups over a host registry tree set up in a private store.
#include "migrate/tallyrun/tr_host_lookup.h"

#include <filesystem>

#include "migrate/platform/registry.h"
#include "migrate/tallyrun/tests/tr_test_support.h"

namespace tallyrun {
namespace {

using platform::RegValue;

// Fixture giving each test its own registry store from IsolatedTest. The look-ups under test see
// what the tests write here, so each test builds exactly the host setup it needs.
class TrHostLookup : public testing::IsolatedTest {
  protected:
    // Needs a value before SetUp runs. SetUp replaces it with the user store once the base class
    // has set up the isolated test.
    platform::Registry store = platform::Registry("");
    void SetUp() override {
        IsolatedTest::SetUp();
        store = platform::Registry::user();
    }
    /// Installs release `release` with product "VX-1" located in `location`, profile "<<Unnamed>>".
    void install(const std::string& release, const std::string& location) {
        // A release spreads over two trees. The per-user key names the product (CurVer) and the
        // current profile. The machine-wide key holds the install location.
        // ExecutableProfileAndFolders deletes only the location to show the executable depends on
        // it.
        const std::string user = "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa\\" + release;
        store.setValue(user, "CurVer", RegValue::str("VX-1"));
        // The Profiles key itself records which profile is current. The profile then gets its own
        // key below it, which the profile-key look-up returns.
        store.setValue(user + "\\VX-1\\Profiles", "", RegValue::str("<<Unnamed>>"));
        store.createKey(user + "\\VX-1\\Profiles\\<<Unnamed>>");
        store.setValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel\\Vexa\\" + release + "\\VX-1", "VexaLocation",
                       RegValue::str(location));
    }
    // CurVer on the parent key picks the current release. install writes CurVer one level deeper
    // to pick the product within that release.
    void setCurrent(const std::string& release) {
        store.setValue("HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa", "CurVer", RegValue::str(release));
    }
};

// With an empty store every look-up gives an empty string, except the temp folder. It still yields
// a path ending in a slash.
TEST_F(TrHostLookup, NothingInstalledGivesEmptyLookups) {
    EXPECT_EQ(VexaCurrentRelease(), "");
    EXPECT_EQ(VexaCurrentProduct(), "");
    EXPECT_EQ(VexaExecutable(), "");
    EXPECT_EQ(VexaKitbagFolder(), "");
    EXPECT_EQ(VexaCurrentProfile(), "");
    EXPECT_EQ(VexaProfileKey(), "");
    // Only the last character is checked, since the fallback folder depends on the environment
    // rather than on the store.
    EXPECT_EQ(VexaTempFolder().back(), '/');
    // No message box is raised, so missing entries are not reported to the user.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TrHostLookup, OlderReleasesDeferToR16WhenItHasAProduct) {
    install("R14.0", "/opt/vexa14");
    install("R15.0", "/opt/vexa15");
    struct Case {
        const char* current;
        bool r16Installed;
        const char* expected;
    } cases[] = {
        {"R14.0", true, "R16.0"}, {"R14.0", false, "R14.0"}, {"R15.0", true, "R15.0"},
        {"R9", true, "R16.0"},    {"RX.1", true, "RX.1"},    {"R", true, "R"},
    };
    for (const Case& c : cases) {
        // R16.0 is removed from both trees before each case so that no case depends on the one
        // before it.
        store.deleteKey("HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa\\R16.0");
        store.deleteKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel\\Vexa\\R16.0");
        if (c.r16Installed) install("R16.0", "/opt/vexa16");
        setCurrent(c.current);
        EXPECT_EQ(VexaCurrentRelease(), c.expected) << c.current;
    }
    // Every look-up then follows R16.0.
    setCurrent("R14.0");
    // The last case left R16.0 installed, so the executable comes from R16.0's location
    // (/opt/vexa16) although R14.0 is current.
    EXPECT_EQ(VexaExecutable(), "/opt/vexa16/vexa.exe");
    EXPECT_EQ(VexaProfileKey(),
              "HKEY_CURRENT_USER\\SOFTWARE\\Korvel\\Vexa\\R16.0\\VX-1\\Profiles\\<<Unnamed>>");
}

TEST_F(TrHostLookup, ExecutableProfileAndFolders) {
    // The location keeps its trailing slash. The expected executable path shows the file name is
    // joined without doubling the separator.
    install("R16.0", tmp / "vexa/");
    setCurrent("R16.0");
    EXPECT_EQ(VexaCurrentProduct(), "VX-1");
    EXPECT_EQ(VexaExecutable(), tmp / "vexa/vexa.exe");
    EXPECT_EQ(VexaCurrentProfile(), "<<Unnamed>>");
    // The kitbag folder is reported only once the directory exists on disk, and then with a
    // trailing slash.
    EXPECT_EQ(VexaKitbagFolder(), "");
    std::filesystem::create_directories(tmp / "vexa/Kitbag");
    EXPECT_EQ(VexaKitbagFolder(), tmp / "vexa/Kitbag/");

    // The temp folder is read from the current profile's General Configuration key. The look-up
    // appends a slash to the stored path.
    store.setValue(VexaProfileKey() + "\\General Configuration", "TempDirectory",
                   RegValue::str(tmp / "htemp"));
    EXPECT_EQ(VexaTempFolder(), tmp / "htemp/");

    // Removing only the machine-wide location leaves product and profile in place but empties the
    // executable.
    store.deleteValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel\\Vexa\\R16.0\\VX-1", "VexaLocation");
    EXPECT_EQ(VexaExecutable(), "");
}

// Cleanup deletes a given path only if it is a regular file in the host's temp folder whose last
// extension is .VX$, in any letter case. keep.dwg has the wrong extension. keep.VX$.txt ends in
// .txt. sub.VX$ is a directory. elsewhere.VX$ lies outside the folder.
TEST_F(TrHostLookup, TempCleanupDeletesOnlyTheHostsTemporaryFiles) {
    install("R16.0", "/opt/vexa");
    setCurrent("R16.0");
    std::filesystem::create_directories(tmp / "htemp/sub.VX$");
    store.setValue(VexaProfileKey() + "\\General Configuration", "TempDirectory",
                   RegValue::str(tmp / "htemp"));
    for (const char* name : {"a.VX$", "b.vx$", "keep.dwg", "keep.VX$.txt"})
        testing::writeFile(tmp / (std::string("htemp/") + name), "x");
    testing::writeFile(tmp / "elsewhere.VX$", "x");
    std::vector<std::string> given;
    for (const char* name : {"htemp/a.VX$", "htemp/b.vx$", "htemp/keep.dwg", "htemp/keep.VX$.txt",
                             "htemp/sub.VX$", "elsewhere.VX$", "htemp/gone.VX$"})
        given.push_back(tmp / name);
    // The count is 2: a.VX$ and b.vx$. The absent gone.VX$ is neither counted nor treated as an
    // error.
    EXPECT_EQ(VexaTempCleanup(given), 2);
    EXPECT_TRUE(std::filesystem::exists(tmp / "elsewhere.VX$"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "htemp/a.VX$"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "htemp/b.vx$"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "htemp/keep.dwg"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "htemp/keep.VX$.txt"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "htemp/sub.VX$"));
}

}  // namespace
}  // namespace tallyrun
