// Command alias files: the line rules and their messages, the two sources, and lines written back.
#include <gtest/gtest.h>

#include <filesystem>

#include "migrate/ckcore/alias_entry.h"
#include "migrate/ckcore/pgp_file.h"
#include "migrate/ckcore/tests/test_support.h"
#include "migrate/platform/registry.h"
#include "migrate/platform/scripted_ui.h"

namespace Halyard {
namespace {

using platform::ComPtr;
using testing::TempFolder;

// outcome holds the message unformatted, with its %d, because parseAliasLine returns the format
// string and not the text shown.
struct LineCase {
    std::string line;
    std::string
        outcome;  // "alias NAME COMMAND", "external NAME|COMMAND|MEMORY|PROMPT|CODE", "none", or the message
};

class AliasLines : public ::testing::TestWithParam<LineCase> {};

// An error sets outcome first, and an entry then overrides it.
TEST_P(AliasLines, AreReadByTheRules) {
    AliasLineResult r = parseAliasLine(GetParam().line);
    std::string outcome = "none";
    if (r.error) outcome = r.error;
    // The expected values show that names and alias commands come back upper-cased and with the
    // asterisk dropped ("ls, *list" gives "LS LIST"), while external commands and prompts keep
    // their case and lose trailing blanks.
    if (r.entry && r.entry->kind == kAliasLine) outcome = "alias " + r.entry->name + " " + r.entry->command;
    if (r.entry && r.entry->kind == kExternalCommandLine) {
        outcome = "external " + r.entry->name + "|" + r.entry->command + "|" +
                  std::to_string(r.entry->memory) + "|" + r.entry->prompt + "|" +
                  std::to_string(r.entry->returnCode);
    }
    EXPECT_EQ(outcome, GetParam().outcome) << GetParam().line;
}

// Cases of note: blanks and a tab around fields are trimmed; a prompt may begin with '*'; empty
// prompt and code fields give an empty prompt and code 0; code 2 needs a prompt while code 6 takes
// one; non-numeric memory or code fields are rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, AliasLines,
    ::testing::Values(
        LineCase{"ls, *list", "alias LS LIST"}, LineCase{"  3a ,\t*3darray  ", "alias 3A 3DARRAY"},
        LineCase{"x, *zoom extents", "Error at line %d: the aliased command must be a single word."},
        LineCase{"x, *zoom;", "Error at line %d: the aliased command must be a single word."},
        LineCase{"x, *", "Error at line %d: the aliased command must be a single word."},
        LineCase{"x, *zoom, e", "Error at line %d: alias entries have only two fields."},
        LineCase{"x", "Error at line %d: unable to discern first field"},
        LineCase{" , *zoom", "Error at line %d: unable to discern first field"},
        LineCase{"x, zoom", "Error at line %d: Prefix command name with an asterisk (*)"},
        LineCase{"dir, ls -l, 0, Files to list: , 0", "external DIR|ls -l|0|Files to list:|0"},
        LineCase{"sh, sh, 1, *OS Command: ", "external SH|sh|1|*OS Command:|0"},
        LineCase{"edit, vi, 0,,", "external EDIT|vi|0||0"},
        LineCase{"ext, cmd, 0, , 2", "Error at line %d: prompt missing for block input mode"},
        LineCase{"ext, cmd, 0, Name: , 6", "external EXT|cmd|0|Name:|6"},
        LineCase{"ext, cmd, lots", "Error at line %d: bad memory size specification"},
        LineCase{"ext, cmd, 0, p, two", "Error at line %d: bad return type specification"},
        LineCase{"ext, cmd, 0, p, 0, more", "Error at line %d: too many fields"},
        LineCase{"; a comment, *with commas", "none"}, LineCase{"   \t", "none"}, LineCase{"", "none"},
        // Only 99 characters are read: the second field lies beyond them.
        LineCase{std::string(99, 'a') + ", *line", "Error at line %d: unable to discern first field"}));

// CR LF line ends, comments, blank lines and padded columns, with the external commands before the
// aliases, so round trips and inserted lines can be checked against the file's own style.
const char kPgp[] =
    ";  Command aliases of Vexa\r\n"
    "\r\n"
    "CATALOG,  DIR /W, 0,Files to list: ,0\r\n"
    "EDIT,     EDIT,   0,File to edit: ,4\r\n"
    "\r\n"
    "A,        *ARC\r\n"
    "C,        *CIRCLE\r\n"
    "; end\r\n";

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value; a
// failure is recorded and the helper still returns.
ComPtr<IHalyardEnvFile> openPgp(const std::string& path) {
    ComPtr<IHalyardEnvFile> file;
    EXPECT_EQ(HalyardCreatePgpFile(testing::out(file)), platform::S_OK);
    EXPECT_EQ(file->Open(platform::toUtf16(path).c_str()), platform::S_OK);
    return file;
}

// The copy must match byte for byte, CR LF line ends included.
TEST(PgpFile, CommentsAndBlankLinesAreWrittenBackUnchanged) {
    TempFolder folder;
    testing::writeFile(folder / "vexa.pgp", kPgp);
    auto file = openPgp(folder / "vexa.pgp");
    ASSERT_EQ(file->SaveAs(platform::toUtf16(folder / "out.pgp").c_str()), platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "out.pgp"), kPgp);
}

TEST(PgpFile, EachErrorIsShownWithItsLineAndCancelStopsReading) {
    TempFolder folder;
    testing::writeFile(folder / "bad.pgp", "A, *ARC\nx, *zoom extents\nB, *BOX\nq, cmd\nC, *CIRCLE\n");
    platform::ScriptedUi ui;
    platform::setUi(&ui);
    ui.queueAnswer(platform::IDOK);
    ui.queueAnswer(platform::IDCANCEL);
    auto file = openPgp(folder / "bad.pgp");
    platform::setUi(nullptr);
    auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Error at line 2: the aliased command must be a single word.");
    EXPECT_EQ(messages[0].caption, "PGP Porter");
    EXPECT_EQ(messages[0].flags, platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    EXPECT_EQ(messages[1].text, "Error at line 4: Prefix command name with an asterisk (*)");

    ComPtr<IHalyardEnvSource> aliases;
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_ALIASES, testing::out(aliases)), platform::S_OK);
    auto sink = testing::RecordingSink::make();
    ASSERT_EQ(aliases->Fill(sink.get()), platform::S_OK);
    // The entries read before Cancel stay; C was not read.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"SetRoot 1 " + (folder / "bad.pgp"), "AddItem 4 A 8",
                                                     "AddItem 12 B 8"}));
}

/// A list sink with columns.
class RowSink final : public platform::ComObject<IHalyardListSink, IHalyardRowSink> {
  public:
    // Only SetRoot, RemoveItem, Clear and AddRow succeed; the expected rows show that the sources
    // list through AddRow when the sink also offers IHalyardRowSink.
    platform::HRESULT SetRoot(std::int32_t, const char16_t*) override { return platform::S_OK; }
    platform::HRESULT AddItem(std::int32_t, const char16_t*, std::int32_t) override {
        return platform::E_FAIL;
    }
    platform::HRESULT AddChild(std::int32_t, std::int32_t, const char16_t*, std::int32_t) override {
        return platform::E_FAIL;
    }
    platform::HRESULT SetItem(std::int32_t, const char16_t*, std::int32_t) override {
        return platform::E_FAIL;
    }
    platform::HRESULT InsertAfter(std::int32_t, std::int32_t, const char16_t*, std::int32_t) override {
        return platform::E_FAIL;
    }
    platform::HRESULT RemoveItem(std::int32_t id) override {
        rows.push_back("removed " + std::to_string(id));
        return platform::S_OK;
    }
    platform::HRESULT Clear() override { return platform::S_OK; }
    platform::HRESULT AddRow(std::int32_t id, const char16_t* const* cells, std::int32_t count,
                             std::int32_t status) override {
        // Each row is recorded as "id:" followed by each cell and '|' in turn, then the status,
        // for example "24:A|ARC|8".
        std::string row = std::to_string(id) + ":";
        for (int i = 0; i < count; ++i) row += platform::toAnsi(platform::stringView(cells[i])) + "|";
        rows.push_back(row + std::to_string(status));
        return platform::S_OK;
    }
    std::vector<std::string> rows;
};

// External commands are listed with four cells (the memory field is not a column) and aliases with
// two; the string from GetColumns is released with freeString.
TEST(PgpFile, SourcesListTheirEntriesWithColumns) {
    TempFolder folder;
    testing::writeFile(folder / "vexa.pgp", kPgp);
    auto file = openPgp(folder / "vexa.pgp");
    ComPtr<IHalyardEnvSource> aliases, shell;
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_ALIASES, testing::out(aliases)), platform::S_OK);
    ASSERT_EQ(file->GetSource(HALYARD_SOURCE_EXTERNAL_COMMANDS, testing::out(shell)), platform::S_OK);

    char16_t* columns = nullptr;
    ASSERT_EQ(shell->GetColumns(&columns), platform::S_OK);
    EXPECT_EQ(platform::toAnsi(platform::stringView(columns)), "Alias\tCommand\tPrompt\tFlag");
    platform::freeString(columns);

    auto rows = platform::ComPtr<RowSink>::adopt(new RowSink);
    ASSERT_EQ(shell->Fill(rows.get()), platform::S_OK);
    ASSERT_EQ(aliases->Fill(rows.get()), platform::S_OK);
    EXPECT_EQ(rows->rows,
              (std::vector<std::string>{"12:CATALOG|DIR /W|Files to list:|0|8",
                                        "16:EDIT|EDIT|File to edit:|4|8", "24:A|ARC|8", "28:C|CIRCLE|8"}));

    // Column 0 compares names (CATALOG before EDIT gives -1) and column 3 compares codes (4 after
    // 0 gives 1). Id 13 is not a line, so Compare fails; copying between the alias and external
    // sources gives E_NOTIMPL.
    ComPtr<IHalyardSortCompare> sort;
    ASSERT_EQ(shell->GetSortCompare(0, testing::out(sort)), platform::S_OK);
    std::int32_t result = 0;
    ASSERT_EQ(sort->Compare(12, 16, 0, &result), platform::S_OK);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(sort->Compare(16, 12, 3, &result), platform::S_OK);  // "0004" after "0000"
    EXPECT_EQ(result, 1);
    EXPECT_EQ(sort->Compare(12, 13, 0, &result), platform::E_FAIL);
    EXPECT_EQ(aliases->AddInto(shell.get(), 12, 0, 0), platform::E_NOTIMPL);
}

/// The current release's alias file and an earlier one, each with its two sources.
struct PgpPair {
    // The GetSource results go unchecked here; the tests that use the pair check their later calls
    // instead.
    PgpPair(const TempFolder& folder, const std::string& current, const std::string& old) {
        testing::writeFile(folder / "vexa.pgp", current);
        testing::writeFile(folder / "old.pgp", old);
        target = openPgp(folder / "vexa.pgp");
        earlier = openPgp(folder / "old.pgp");
        target->GetSource(HALYARD_SOURCE_ALIASES, testing::out(to));
        earlier->GetSource(HALYARD_SOURCE_ALIASES, testing::out(from));
        target->GetSource(HALYARD_SOURCE_EXTERNAL_COMMANDS, testing::out(toShell));
        earlier->GetSource(HALYARD_SOURCE_EXTERNAL_COMMANDS, testing::out(fromShell));
    }
    ComPtr<IHalyardEnvFile> target, earlier;
    ComPtr<IHalyardEnvSource> to, from, toShell, fromShell;
};

// The entries at ids 4 ("ls,*list") and 8 (the sh line) of the earlier file are copied in. Each
// new line goes after the last line of its own kind, with an upper-cased name and CR LF like the
// target, even though the source used LF; LS is padded to the alias column of "A,        ".
TEST(PgpFile, NewLinesFollowTheFilesStyle) {
    TempFolder folder;
    PgpPair p(folder, kPgp, "ls,*list\nsh, bash, 0, Command: , 2\n");
    ASSERT_EQ(p.to->Add(p.from.get(), 4, 0, 0), platform::S_OK);
    ASSERT_EQ(p.toShell->Add(p.fromShell.get(), 8, 0, 0), platform::S_OK);
    EXPECT_EQ(p.target->IsUnchanged(), 0);
    EXPECT_EQ(p.toShell->IsUnchanged(), 0);
    ASSERT_EQ(p.target->Save(), platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "vexa.pgp"),
              ";  Command aliases of Vexa\r\n"
              "\r\n"
              "CATALOG,  DIR /W, 0,Files to list: ,0\r\n"
              "EDIT,     EDIT,   0,File to edit: ,4\r\n"
              "SH, bash, 0, Command:, 2\r\n"
              "\r\n"
              "A,        *ARC\r\n"
              "C,        *CIRCLE\r\n"
              "LS,       *LIST\r\n"
              "; end\r\n");

    // Replace keeps the replaced line's place; Remove takes the line away.
    ASSERT_EQ(p.to->Replace(p.from.get(), 4, 24), platform::S_OK);  // "A, *ARC"
    ASSERT_EQ(p.to->Remove(28), platform::S_OK);                    // "C, *CIRCLE"
    ASSERT_EQ(p.target->Save(), platform::S_OK);
    std::string now = testing::readFile(folder / "vexa.pgp");
    EXPECT_NE(now.find("\r\nLS,       *LIST\r\nLS,       *LIST\r\n; end"), std::string::npos) << now;
    EXPECT_EQ(now.find("*CIRCLE"), std::string::npos);
}

// A copied entry that the file's style would push beyond the 99 characters read per line is written without
// blanks, so that the file reads it back as it was.
TEST(PgpFile, LongCopiedLinesStayWithinWhatIsRead) {
    // The target's alias column is 40 wide, so a padded "LONG," plus '*' and 80 Qs would need 121
    // characters; written unpadded it needs 86. The reread rows prove the whole command survives,
    // and that RUN lands after SH at id 16.
    TempFolder folder;
    const std::string command(80, 'Q'), prompt(44, 'p');
    PgpPair p(folder, "A,                                      *ARC\nsh, sh, 0, Go: , 0\n",
              "LONG,*" + command + "\nrun," + std::string(44, 'r') + ",0," + prompt + ",2\n");
    ASSERT_EQ(p.to->Add(p.from.get(), 4, 0, 0), platform::S_OK);
    ASSERT_EQ(p.toShell->Add(p.fromShell.get(), 8, 0, 0), platform::S_OK);
    ASSERT_EQ(p.target->Save(), platform::S_OK);

    std::string saved = testing::readFile(folder / "vexa.pgp");
    EXPECT_NE(saved.find("\nLONG,*" + command + "\n"), std::string::npos) << saved;
    auto reread = openPgp(folder / "vexa.pgp");
    ComPtr<IHalyardEnvSource> aliases, shell;
    reread->GetSource(HALYARD_SOURCE_ALIASES, testing::out(aliases));
    reread->GetSource(HALYARD_SOURCE_EXTERNAL_COMMANDS, testing::out(shell));
    auto rows = platform::ComPtr<RowSink>::adopt(new RowSink);
    ASSERT_EQ(aliases->Fill(rows.get()), platform::S_OK);
    ASSERT_EQ(shell->Fill(rows.get()), platform::S_OK);
    EXPECT_EQ(rows->rows,
              (std::vector<std::string>{"4:A|ARC|8", "8:LONG|" + command + "|8", "12:SH|sh|Go:|0|8",
                                        "16:RUN|" + std::string(44, 'r') + "|" + prompt + "|2|8"}));
}

// A "+" at the end of an alias line continues nothing: entries added after it follow it directly.
TEST(PgpFile, LineEndingInPlusIsFollowedDirectly) {
    // The copied "more+" line is written as it stands, and the next copied entry comes on the very
    // next line.
    TempFolder folder;
    PgpPair p(folder, "SH, sh, 0, Go: , 0\n", "a, cmd, 0, more+\nb, cmd2, 0\n");
    ASSERT_EQ(p.toShell->Add(p.fromShell.get(), 4, 0, 0), platform::S_OK);
    ASSERT_EQ(p.toShell->Add(p.fromShell.get(), 8, 0, 0), platform::S_OK);
    ASSERT_EQ(p.target->Save(), platform::S_OK);
    EXPECT_EQ(testing::readFile(folder / "vexa.pgp"), "SH, sh, 0, Go: , 0\nA, cmd, 0, more+\nB, cmd2, 0\n");
}

// The registry chain is the release's CurVer ("VX-7"), the default value of Profiles ("Default"),
// and then that profile's General value "VEXA" holding "empty;support". The empty folder is passed
// over, and the path comes back with the file's own upper case.
TEST(PgpFile, FoundAlongTheProfilesSupportPath) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "support");
    std::filesystem::create_directories(folder / "empty");
    testing::writeFile(folder / "support/VEXA.PGP", kPgp);
    platform::Registry store = platform::Registry::user();
    store.setValue("HKEY_LOCAL_MACHINE\\Software\\Korvel\\Vexa\\R15.0", "CurVer",
                   platform::RegValue::str("VX-7"));
    std::string profiles = "HKEY_CURRENT_USER\\Software\\Korvel\\Vexa\\R15.0\\VX-7\\Profiles";
    store.setValue(profiles, "", platform::RegValue::str("Default"));
    store.setValue(profiles + "\\Default\\General", "VEXA",
                   platform::RegValue::str(folder / "empty" + ";" + (folder / "support")));
    ComPtr<IHalyardEnvFile> file;
    ASSERT_EQ(HalyardCreatePgpFile(testing::out(file)), platform::S_OK);
    ASSERT_EQ(file->OpenFromRegistry(nullptr), platform::S_OK);
    char16_t* path = nullptr;
    ASSERT_EQ(file->GetPath(&path), platform::S_OK);
    EXPECT_EQ(platform::toAnsi(platform::stringView(path)), folder / "support/VEXA.PGP");
    platform::freeString(path);
    // With only the empty folder left on the path, OpenFromRegistry finds nothing and gives
    // S_FALSE instead of an error.
    store.setValue(profiles + "\\Default\\General", "VEXA", platform::RegValue::str(folder / "empty"));
    EXPECT_EQ(file->OpenFromRegistry(nullptr), platform::S_FALSE);
}

}  // namespace
}  // namespace Halyard
