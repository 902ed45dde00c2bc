// Tests of the registry store: stored form, key names, import and export, damaged files, concurrent writers.
#include "migrate/platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "migrate/platform/process.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/temp_folder.h"

namespace platform {
namespace {

using migrate::testing::readFile;
using migrate::testing::TempFolder;
using migrate::testing::writeFile;

// The key path used by most tests, in long root form.
constexpr const char* kTally = "HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun";

/// A sub key path `levels` deep: "\k\k...".
std::string deepKey(int levels) {
    // Each step adds one "\k", so deepKey(3) is "\k\k\k", a key three levels below whatever root
    // it is appended to.
    std::string path;
    for (int i = 0; i < levels; ++i) path += "\\k";
    return path;
}

// Fixture with a store in a fresh folder. userFile is the file holding the HKEY_CURRENT_USER tree.
class RegistryTest : public ::testing::Test {
  protected:
    TempFolder dir;
    Registry store{dir.path()};
    std::string userFile() const { return dir / "HKEY_CURRENT_USER.reg"; }
};

TEST_F(RegistryTest, StoresOneRegFilePerRootWithEscapesAndCrLf) {
    ASSERT_TRUE(store.setValue(kTally, "VexaStartDir", RegValue::str("C:\\p \"q\"")));
    ASSERT_TRUE(store.setValue(kTally, "VexaStartDirMode", RegValue::dword(0x1e)));
    ASSERT_TRUE(store.setValue(kTally, "", RegValue::str("line1\nline2")));
    ASSERT_TRUE(store.createKey(std::string(kTally) + "\\Recent File List"));
    // Every ancestor key gets its own section even without values. Each line ends in CRLF, and a
    // blank line closes each section.
    EXPECT_EQ(readFile(userFile()),
              "Windows Registry Editor Version 5.00\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun]\r\n"
              "\"VexaStartDir\"=\"C:\\\\p \\\"q\\\"\"\r\n"  // backslash and quote escaped
              "\"VexaStartDirMode\"=dword:0000001e\r\n"     // eight hex digits
              "@=\"line1\\nline2\"\r\n"                     // default value, line break kept on one line
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun\\Recent File List]\r\n\r\n");
    // A second Registry over the same folder sees the data, so it was written to the file and not
    // only kept in memory.
    Registry again(dir.path());
    EXPECT_EQ(again.getValue(kTally, "VexaStartDir"), RegValue::str("C:\\p \"q\""));
    EXPECT_EQ(again.getValue(kTally, ""), RegValue::str("line1\nline2"));
    // getString gives a dword in decimal: 0x1e is 30.
    EXPECT_EQ(again.getString(kTally, "VexaStartDirMode"), "30");
    // Only a root that was written to gets a file.
    EXPECT_FALSE(std::filesystem::exists(dir / "HKEY_LOCAL_MACHINE.reg"));
}

TEST_F(RegistryTest, KeyNamesIgnoreCaseAndKeepTheirCase) {
    ASSERT_TRUE(
        store.setValue("HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\R16.0", "CurVer", RegValue::str("VX-1")));
    // The second write names the same key and value in other case, so it replaces the data rather
    // than adding a value. The names keep the spelling of the first write: "Korvel" for the sub
    // key, "CurVer" for the value.
    ASSERT_TRUE(store.setValue("hkcu\\SOFTWARE\\korvel\\VEXA\\r16.0", "curver", RegValue::str("VX-2")));
    EXPECT_EQ(store.subKeys("HKEY_CURRENT_USER\\software"), std::vector<std::string>{"Korvel"});
    EXPECT_EQ(store.subKeys("HKEY_CURRENT_USER\\Software\\Korvel\\Vexa"), std::vector<std::string>{"R16.0"});
    const auto values = store.values("HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\R16.0");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "CurVer");
    EXPECT_EQ(values[0].second, RegValue::str("VX-2"));
}

TEST_F(RegistryTest, KeyPathSpellingsReadTheSameValue) {
    ASSERT_TRUE(store.setValue(kTally, "VexaStartDirMode", RegValue::dword(2)));
    // Leading backslashes, forward slashes, a trailing separator, lowercase and the short root all
    // reach the same key. The value name is matched without regard to case.
    for (const char* spelling :
         {"HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun", "\\HKEY_CURRENT_USER/Software/Korvel/Tallyrun",
          "\\\\hkey_current_user\\software\\korvel\\tallyrun\\", "HKCU/Software/Korvel/Tallyrun"}) {
        EXPECT_EQ(store.getValue(spelling, "vexastartdirmode"), RegValue::dword(2)) << spelling;
    }
    // splitKey maps the short root to its long name, drops the leading separator, merges doubled
    // separators and returns the rest with backslashes.
    EXPECT_EQ(Registry::splitKey("/HKLM/A//B"),
              std::make_pair(std::string("HKEY_LOCAL_MACHINE"), std::string("A\\B")));
    // HKEY_USERS is not an accepted root, so splitting gives no result, and a write under an
    // unknown root fails.
    EXPECT_EQ(Registry::splitKey("HKEY_USERS\\A"), std::nullopt);
    EXPECT_FALSE(store.setValue("HKEY_NOWHERE\\A", "x", RegValue::dword(1)));
}

TEST_F(RegistryTest, DeletesKeysWithTheirSubKeysAndValues) {
    ASSERT_TRUE(store.setValue(kTally, "A", RegValue::str("1")));
    ASSERT_TRUE(store.setValue(kTally, "B", RegValue::str("2")));
    ASSERT_TRUE(store.setValue(std::string(kTally) + "\\Sub", "C", RegValue::str("3")));
    // Value names ignore case. The second delete finds nothing and returns false.
    EXPECT_TRUE(store.deleteValue(kTally, "a"));
    EXPECT_FALSE(store.deleteValue(kTally, "a"));
    EXPECT_EQ(store.getString(kTally, "B"), "2");
    // Deleting a key takes its sub keys and their values too, while the parent Software stays.
    EXPECT_TRUE(store.deleteKey("HKCU\\Software\\Korvel"));
    EXPECT_FALSE(store.keyExists(kTally));
    EXPECT_TRUE(store.keyExists("HKCU\\Software"));
    EXPECT_FALSE(store.deleteKey("HKCU\\Software\\Korvel"));
    // A root on its own cannot be deleted.
    EXPECT_FALSE(store.deleteKey("HKEY_CURRENT_USER"));
    // The third argument is returned when the value does not exist.
    EXPECT_EQ(store.getString(kTally, "B", "none"), "none");
}

TEST_F(RegistryTest, ExportThenImportRestoresTheTree) {
    const std::string settings = std::string(kTally) + "\\Application Window";
    // The value ends in a backslash just before the closing quote, which checks that escaping
    // survives export and import.
    ASSERT_TRUE(store.setValue(kTally, "VexaStartDir", RegValue::str("/p/\"x\"\\")));
    ASSERT_TRUE(store.setValue(settings, "Position", RegValue::str("1 2 3 4")));
    ASSERT_TRUE(store.setValue(settings, "Show", RegValue::dword(0xFFFFFFFF)));
    ASSERT_TRUE(store.setValue("HKCU\\Software\\Other", "Keep", RegValue::str("yes")));
    const std::string file = dir / "tally.reg";
    // The path is given in lowercase, but the export writes the key as stored, as the header check
    // below shows.
    ASSERT_TRUE(store.exportKey("hkcu\\software\\korvel\\tallyrun", file, nullptr));
    EXPECT_TRUE(readFile(file).starts_with(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun]\r\n"));
    ASSERT_TRUE(store.deleteKey(kTally));
    std::string error;
    ASSERT_TRUE(store.importFile(file, &error)) << error;
    EXPECT_EQ(store.getValue(kTally, "VexaStartDir"), RegValue::str("/p/\"x\"\\"));
    EXPECT_EQ(store.getValue(settings, "Show"), RegValue::dword(0xFFFFFFFF));
    EXPECT_EQ(store.subKeys(kTally), std::vector<std::string>{"Application Window"});
    // HKCU\Software\Other was not in the export, so it survives untouched.
    EXPECT_EQ(store.getString("HKCU\\Software\\Other", "Keep"), "yes");
    EXPECT_FALSE(store.exportKey("HKCU\\Software\\Missing", dir / "missing.reg", &error));
}

TEST_F(RegistryTest, ImportAppliesDeletionsAcrossRoots) {
    ASSERT_TRUE(store.setValue("HKCU\\Software\\Old", "x", RegValue::str("1")));
    ASSERT_TRUE(store.setValue(kTally, "Gone", RegValue::str("1")));
    ASSERT_TRUE(store.setValue(kTally, "Stays", RegValue::str("1")));
    const std::string file = dir / "in.reg";
    // The file has a UTF-8 BOM, LF endings and a ';' comment. It uses [-key] to delete a key and
    // "name"=- to delete a value, has spaces around '=' and an uppercase DWORD, and adds a section
    // under another root, so one import changes several roots.
    writeFile(file,
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
              "; a comment\n"
              "[-HKEY_CURRENT_USER\\Software\\Old]\n"
              "[HKEY_CURRENT_USER\\Software\\Korvel\\Tallyrun]\n"
              "\"Gone\"=-\n"
              "\"Count\" = DWORD:0000000A\n"
              "[HKEY_CLASSES_ROOT\\.scp]\n"
              "@=\"Tallyrun.Project\"\n");
    std::string error;
    ASSERT_TRUE(store.importFile(file, &error)) << error;
    EXPECT_FALSE(store.keyExists("HKCU\\Software\\Old"));
    EXPECT_EQ(store.getValue(kTally, "Gone"), std::nullopt);
    EXPECT_EQ(store.getString(kTally, "Stays"), "1");
    // DWORD:0000000A is hexadecimal for 10.
    EXPECT_EQ(store.getValue(kTally, "Count"), RegValue::dword(10));
    EXPECT_EQ(store.getString("HKEY_CLASSES_ROOT\\.scp", ""), "Tallyrun.Project");
}

TEST_F(RegistryTest, ImportsUtf16FilesWithByteOrderMark) {
    const std::string text =
        "Windows Registry Editor Version "
        "5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"N\"=\"\xC3\xA9t\xC3\xA9\"\r\n";
    // FF FE starts a little-endian UTF-16 file.
    std::string utf16 = "\xFF\xFE";
    // Only ASCII and U+00E9 here: widen byte by byte, with the two-byte sequence turned into one unit.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // 0xC3 leads the two-byte UTF-8 form of U+00E9. The unit E9 00 stands for it, and ++i
        // skips the second byte.
        if (static_cast<unsigned char>(text[i]) == 0xC3) {
            utf16 += static_cast<char>(0xE9);
            utf16 += '\0';
            ++i;
        } else {
            utf16 += text[i];
            utf16 += '\0';
        }
    }
    const std::string file = dir / "wide.reg";
    writeFile(file, utf16);
    std::string error;
    ASSERT_TRUE(store.importFile(file, &error)) << error;
    // The import turns the UTF-16 text back into UTF-8.
    EXPECT_EQ(store.getString("HKCU\\A", "N"), "\xC3\xA9t\xC3\xA9");
}

TEST_F(RegistryTest, BadImportGivesItsLineAndChangesNothing) {
    ASSERT_TRUE(store.setValue(kTally, "Keep", RegValue::str("1")));
    const std::string before = readFile(userFile());
    const std::string header = "Windows Registry Editor Version 5.00\n";
    const std::string good = "[HKEY_CURRENT_USER\\New]\n\"a\"=\"1\"\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"REGEDIT5\n" + good, "line 1: not a registry file"},
        {"", "line 1: not a registry file"},
        {header + good + "[HKEY_USERS\\X]\n", "line 4: unknown root key in \"HKEY_USERS\\X\""},
        {header + good + "[HKEY_CURRENT_USER\\X\n", "line 4: key name without its closing ']'"},
        {header + "\"a\"=\"1\"\n", "line 2: value outside of any key"},
        {header + good + "\"b\"=\"unterminated\n", "line 4: string value without its closing quote"},
        {header + good + "\"b\"=dword:123456789\n", "line 4: dword value must be 1 to 8 hexadecimal digits"},
        {header + good + "\"b\"=dword:xyz\n", "line 4: dword value must be 1 to 8 hexadecimal digits"},
        {header + good + "\"b\"=hex:01,02\n", "line 4: value type not supported"},
        {header + good + "\"b\"=\"x\" trailing\n", "line 4: unexpected text after the string value"},
        {header + good + "b=\"x\"\n", "line 4: expected a key in brackets"},
        {header + good + "\"b\" \"x\"\n", "line 4: expected '=' after the value name"},
        {header + "[-HKEY_CURRENT_USER\\X]\n\"a\"=\"1\"\n",
         "line 3: value under a key that is being deleted"},
        {header + "[-HKEY_CURRENT_USER]\n", "line 2: a root key cannot be deleted"},
        {header + good + std::string("\"b\"=\0\x01\xff\n", 8), "line 4: value data must be"},
        {header + good + "[HKEY_CURRENT_USER" + deepKey(100000) + "]\n",
         "line 4: key is more than 512 levels deep"},
        {header + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n",
         "line 2: key name longer than 255 characters"},
    };
    for (const auto& c : cases) {
        const std::string file = dir / "bad.reg";
        writeFile(file, c.text);
        std::string error;
        EXPECT_FALSE(store.importFile(file, &error)) << c.text;
        // The error starts with the file's path, then the line number and the reason.
        EXPECT_NE(error.find(file + ": " + c.error), std::string::npos) << error;
        // The store file is byte for byte as before, so even the good section ahead of the bad
        // line was not applied.
        EXPECT_EQ(readFile(userFile()), before) << c.text;
    }
    std::string error;
    EXPECT_FALSE(store.importFile(dir / "none.reg", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(RegistryTest, KeysBeyondThePlatformsLimitsAreRefused) {
    // 512 levels below the root is the deepest key accepted.
    ASSERT_TRUE(store.setValue("HKCU" + deepKey(512), "v", RegValue::str("deepest")));
    EXPECT_EQ(store.getString("HKCU" + deepKey(512), "v"), "deepest");
    // One level more is refused, and lastError says why.
    EXPECT_FALSE(store.setValue("HKCU" + deepKey(513), "v", RegValue::str("1")));
    EXPECT_EQ(store.lastError(), "key is more than 512 levels deep");
    EXPECT_FALSE(store.createKey("HKCU" + deepKey(100000)));
    EXPECT_FALSE(store.createKey("HKCU\\Software\\" + std::string(256, 'k')));
    EXPECT_EQ(store.lastError(), "key name longer than 255 characters");
    // A single key name of 255 characters is accepted, 256 is not.
    EXPECT_TRUE(store.createKey("HKCU\\Software\\" + std::string(255, 'k')));
    // The refused 100000-level key left nothing behind.
    EXPECT_FALSE(store.keyExists("HKCU" + deepKey(100000)));
}

TEST_F(RegistryTest, DamagedRootIsReportedNeverOverwrittenAndOtherRootsWork) {
    ASSERT_TRUE(store.setValue("HKLM\\Software\\Korvel", "Location", RegValue::str("/opt/vexa")));
    const std::string damaged =
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\A]\r\ngarbage\x01\r\n";
    writeFile(userFile(), damaged);
    EXPECT_EQ(store.getString(kTally, "x", "dflt"), "dflt");
    EXPECT_NE(store.lastError().find("damaged store file " + userFile() + ": line 3"), std::string::npos)
        << store.lastError();
    // A write to that root fails, and the file is left exactly as it was rather than replaced.
    EXPECT_FALSE(store.setValue(kTally, "x", RegValue::str("1")));
    EXPECT_NE(store.lastError().find("damaged"), std::string::npos);
    EXPECT_EQ(readFile(userFile()), damaged);
    EXPECT_EQ(store.getString("HKLM\\Software\\Korvel", "Location"), "/opt/vexa");
    // The other root still reads and writes, and the successful call leaves lastError empty.
    EXPECT_TRUE(store.setValue("HKLM\\Software\\Korvel", "Other", RegValue::dword(1)));
    EXPECT_TRUE(store.lastError().empty());
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNoValue) {
    // Four shells each add 25 values through the tool, all at once, into the same key.
    ::setenv("MIGRATE_REGISTRY", dir.path().c_str(), 1);
    const std::string tool = migrate::testing::builtProgram("migrate-reg");
    std::vector<ProcessId> writers;
    for (int w = 0; w < 4; ++w) {
        const std::string script = "i=0; while [ $i -lt 25 ]; do \"$0\" add 'HKCU\\Software\\Race' /v W" +
                                   std::to_string(w) +
                                   "_$i /t REG_DWORD /d $i >/dev/null || exit 1; i=$((i+1)); done";
        std::string error;
        // tool is passed after the script, so the shell sees it as $0. A failed add makes that
        // shell exit early and leaves values missing.
        const ProcessId pid = createProcess("/bin/sh", {"-c", script, tool}, "", &error);
        ASSERT_NE(pid, 0) << error;
        writers.push_back(pid);
    }
    for (ProcessId pid : writers) EXPECT_TRUE(waitForExit(pid, 60000, 10));
    ::unsetenv("MIGRATE_REGISTRY");
    const auto values = store.values("HKCU\\Software\\Race");
    // 4 writers times 25 values make 100. Any write lost between concurrent tool runs would show
    // up as a missing value below.
    EXPECT_EQ(values.size(), 100u);
    for (int w = 0; w < 4; ++w) {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(
                store.getValue("HKCU\\Software\\Race", "W" + std::to_string(w) + "_" + std::to_string(i)),
                RegValue::dword(static_cast<std::uint32_t>(i)));
        }
    }
}

}  // namespace
}  // namespace platform
