// Tests of the runner's registry operations: key paths, reads with default, typed writes, file types.
#include "migrate/tallyrun/tr_registry.h"

#include "migrate/platform/registry.h"
#include "migrate/tallyrun/tests/tr_test_support.h"
#include "migrate/testing/child_run.h"

namespace tallyrun {
namespace {

using testing::IsolatedTest;

// Every test here reaches the `ui` message recorder and the `tmp` folder through IsolatedTest;
// this fixture adds nothing of its own.
class TrRegistry : public IsolatedTest {};

// The separator style, a doubled leading separator, a trailing separator and lower-case root names
// are all normalised. The root comes back upper-case in `root`, the rest joins with backslashes
// and has no outer separators, and a bare root gives an empty sub-key.
TEST_F(TrRegistry, KeyPathsSplitIntoRootAndSubKey) {
    struct Case {
        const char* path;
        const char* root;
        const char* sub;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Korvel", "HKEY_CURRENT_USER", "Software\\Korvel"},
        {"\\\\hkey_current_user/Software/Korvel/", "HKEY_CURRENT_USER", "Software\\Korvel"},
        {"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE", ""},
        {"HKEY_CLASSES_ROOT\\.scp", "HKEY_CLASSES_ROOT", ".scp"},
        {"hkey_current_config/System", "HKEY_CURRENT_CONFIG", "System"},
    };
    for (const Case& c : cases) {
        // Seeding `root` with "stale" proves that hkeyPathFormat overwrites it in each case rather
        // than leaving it untouched.
        std::string root = "stale";
        EXPECT_EQ(hkeyPathFormat(c.path, root), c.sub) << c.path;
        EXPECT_EQ(root, c.root) << c.path;
    }
    // A path that parses must not raise any message box.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(TrRegistry, UnusableKeyPathsAreShownAndYieldNothing) {
    std::string root = "stale";
    // HKEY_USERS is not an accepted root, so the sub-key is empty, `root` is cleared, and one box
    // names the root.
    EXPECT_EQ(hkeyPathFormat("HKEY_USERS\\S-1", root), "");
    EXPECT_EQ(root, "");
    // A path made only of separators has no root at all, so it raises the second, generic box.
    EXPECT_EQ(hkeyPathFormat("//", root), "");
    auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "qzt_RegistryRead: Cannot find main registry key: HKEY_USERS");
    EXPECT_EQ(boxes[1].text, "Problem in hkeyPathFormat. keypath");
    // A read under an unknown root returns the caller's default. The boxes were copied before this
    // call, so any box it raises goes unchecked.
    EXPECT_EQ(qzt_RegistryRead("HKCX\\A", "v", "dflt"), "dflt");
}

// Key paths and value names match whatever the separators and letter case are; the third read uses
// an all-upper-case key and a lower-case value name.
TEST_F(TrRegistry, ReadsTheSameValueWhateverTheSlashes) {
    ASSERT_TRUE(qzt_RegistryWrite("HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun", "VexaStartDir", "/work/a",
                                  kRegString));
    EXPECT_EQ(qzt_RegistryRead("HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun", "VexaStartDir", ""),
              "/work/a");
    EXPECT_EQ(qzt_RegistryRead("\\HKEY_CURRENT_USER/Software/Korvel/Tallyrun", "VexaStartDir", ""),
              "/work/a");
    EXPECT_EQ(qzt_RegistryRead("HKEY_CURRENT_USER\\SOFTWARE\\KORVEL\\TALLYRUN", "vexastartdir", ""),
              "/work/a");
}

// A key that was never created and a missing value under an existing key both give back the
// caller's default, and an empty default comes back empty.
TEST_F(TrRegistry, MissingKeysAndValuesGiveTheDefault) {
    EXPECT_EQ(qzt_RegistryRead("HKEY_CURRENT_USER\\Software\\Nothing", "x", "45"), "45");
    qzt_RegistryWrite("HKEY_CURRENT_USER\\Software\\Some", "a", "1", kRegString);
    EXPECT_EQ(qzt_RegistryRead("HKEY_CURRENT_USER\\Software\\Some", "b", ""), "");
}

TEST_F(TrRegistry, WritesStringsAndNumbersOnly) {
    const std::string key = "HKEY_CURRENT_USER\\Software\\Korvel\\Test";
    // kRegNumber takes decimal text that fits in 32 bits: "-1" and 4294967295 are accepted, while
    // "abc" and 4294967296 (one past that range) are refused.
    EXPECT_TRUE(qzt_RegistryWrite(key, "LogFileOpen", "1", kRegNumber));
    EXPECT_TRUE(qzt_RegistryWrite(key, "Minus", "-1", kRegNumber));
    EXPECT_TRUE(qzt_RegistryWrite(key, "Big", "4294967295", kRegNumber));
    EXPECT_TRUE(qzt_RegistryWrite(key, "Text", "12", kRegString));
    EXPECT_FALSE(qzt_RegistryWrite(key, "Bad", "abc", kRegNumber));
    EXPECT_FALSE(qzt_RegistryWrite(key, "Huge", "4294967296", kRegNumber));
    // A type other than kRegString or kRegNumber is refused, yet the key is still made, as checked
    // below.
    EXPECT_FALSE(qzt_RegistryWrite(key + "\\Made", "Binary", "00", 3));

    auto store = platform::Registry::user();
    EXPECT_EQ(store.getValue(key, "LogFileOpen"), platform::RegValue::dword(1));
    EXPECT_EQ(store.getValue(key, "Text"), platform::RegValue::str("12"));
    EXPECT_EQ(qzt_RegistryRead(key, "Minus", ""), "-1");
    // 4294967295 and -1 share one 32-bit pattern, and the read renders the stored number as
    // signed, so "Big" reads back as "-1".
    EXPECT_EQ(qzt_RegistryRead(key, "Big", ""), "-1");
    EXPECT_FALSE(store.getValue(key, "Bad"));
    EXPECT_FALSE(store.getValue(key, "Huge"));
    // The key is still created when the value could not be written.
    EXPECT_TRUE(store.keyExists(key + "\\Made"));
    EXPECT_FALSE(store.getValue(key + "\\Made", "Binary"));
}

// Four child processes each write 15 distinct values under one key at the same time. Afterwards
// all 60 values must be present with their own numbers, so no write may drop or overwrite another
// process's.
TEST_F(TrRegistry, ConcurrentWritersFromSeveralProcessesLoseNothing) {
    const std::string key = "HKEY_CURRENT_USER\\Software\\Korvel\\Race";
    constexpr int kProcesses = 4, kValues = 15;
    std::vector<int> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(migrate::testing::startChild([&] {
            bool ok = true;
            for (int v = 0; v < kValues; ++v)
                ok &= qzt_RegistryWrite(key, "p" + std::to_string(p) + "v" + std::to_string(v),
                                        std::to_string(v), kRegNumber);
            return ok ? 0 : 1;
        }));
        // A pid of 0 means the child could not be started; stopping here avoids waiting on it.
        ASSERT_NE(children.back(), 0);
    }
    for (int pid : children) EXPECT_EQ(migrate::testing::waitForChild(pid), 0);
    // Exactly 4 × 15 = 60 values, no more and no fewer.
    EXPECT_EQ(platform::Registry::user().values(key).size(), std::size_t(kProcesses * kValues));
    for (int p = 0; p < kProcesses; ++p)
        for (int v = 0; v < kValues; ++v)
            EXPECT_EQ(qzt_RegistryRead(key, "p" + std::to_string(p) + "v" + std::to_string(v), ""),
                      std::to_string(v));
}

TEST_F(TrRegistry, RegistersAFileTypeForAnExistingProgram) {
    const std::string program = tmp / "tallyrun";
    testing::writeFile(program, "");
    // Registration checks that the program file exists; for a missing path it returns false and
    // writes nothing, not even the extension key.
    EXPECT_FALSE(qzt_RegisterFileType("scp", tmp / "missing", "Tallyrun.Project"));
    EXPECT_FALSE(platform::Registry::user().keyExists("HKEY_CLASSES_ROOT\\.scp"));

    EXPECT_TRUE(qzt_RegisterFileType("scp", program, "Tallyrun.Project"));
    // The extension key's unnamed value holds the type name, and the open command quotes both the
    // program path and "%1".
    EXPECT_EQ(qzt_RegistryRead("HKEY_CLASSES_ROOT\\.scp", "", ""), "Tallyrun.Project");
    EXPECT_EQ(qzt_RegistryRead("HKEY_CLASSES_ROOT\\Tallyrun.Project\\shell\\open\\command", "", ""),
              "\"" + program + "\" \"%1\"");
}

}  // namespace
}  // namespace tallyrun
