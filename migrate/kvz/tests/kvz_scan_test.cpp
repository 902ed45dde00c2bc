// Tests of the kvz-scan program: the same stops as the interactive search, output, exit codes, bad input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "migrate/kvz/testing/analyzer_fixture.h"
#include "migrate/kvz/tests/search_cases.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace kvz {
namespace {

using migrate::testing::TempFolder;

using migrate::testing::ProgramRun;

// Each test gets its own fresh TempFolder `dir`; `file` writes inputs into it and `scan` runs the
// built kvz-scan on them, so tests never share files.
class KvzScanTest : public ::testing::Test {
  protected:
    /// Runs kvz-scan; `output` is where its standard output goes (default: the run's `out`). With
    /// `asAnotherUser` a privileged test runs it as the user "nobody", so that permissions hold.
    ProgramRun scan(std::vector<std::string> args, const std::string& output = {},
                    bool asAnotherUser = false) {
        std::string program = migrate::testing::builtProgram("kvz-scan");
        // Only a root run switches user. Root passes permission checks, so a folder set to mode 0
        // would still be readable. As non-root the program runs directly and the modes already
        // take effect.
        if (asAnotherUser && ::geteuid() == 0) {
            ::chmod(dir.path().c_str(), 0755);
            // setpriv's own options go first, then the scanner's path, so setpriv runs kvz-scan
            // with the unchanged argument list after dropping to uid and gid 65534 with no
            // supplementary groups.
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
            program = "setpriv";
        }
        // With no output path the helper captures both streams into the returned run.
        if (output.empty()) return migrate::testing::runProgram(program, args);
        // With an output path (for example /dev/full), standard output goes to that file and `out`
        // stays empty. Standard error goes to err.txt in the folder and is read back once the
        // program has ended.
        platform::ProcessStart how;
        how.stdoutFile = output;
        how.stderrFile = dir / "err.txt";
        migrate::testing::RunningProgram scanner(program, args, how);
        ProgramRun run;
        run.exitCode = scanner.exitCode();
        // If the process never started there is no err.txt to read, so the start error is reported
        // in its place.
        run.err = scanner.started() ? migrate::testing::readFile(dir / "err.txt") : scanner.error();
        return run;
    }
    std::string file(const std::string& name, const std::string& text) {
        migrate::testing::writeFile((dir / name), text);
        // The full path is returned so it can be passed straight on as a program argument.
        return (dir / name);
    }
    TempFolder dir;
};

/// The stops of JSON output as "line:column:length:title", 0-based like the interactive search's.
std::vector<std::string> stopsOfJson(const std::string& out) {
    std::vector<std::string> stops;
    auto number = [](const std::string& line, const std::string& key) {
        // Finds `"key":`; the value starts key.size()+3 characters later, past two quotes and the
        // colon. For `"line":12,` that is 4+3=7 characters in, and stol reads 12, stopping at the
        // comma.
        const auto at = line.find("\"" + key + "\":");
        return std::stol(line.substr(at + key.size() + 3));
    };
    for (std::size_t start = 0; start < out.size();) {
        const auto end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        // The 9 characters skipped are `"title":"`; the title runs to the next double quote.
        const auto title = line.find("\"title\":\"") + 9;
        stops.push_back(std::to_string(number(line, "line") - 1) + ":" +
                        std::to_string(number(line, "column") - 1) + ":" +
                        std::to_string(number(line, "length")) + ":" +
                        line.substr(title, line.find('"', title) - title));
        start = end + 1;
    }
    return stops;
}

// Runs every row of the shared case table through the program. Exit 1 is expected when the row has
// stops and 0 when it has none, and the stops must match in order.
TEST_F(KvzScanTest, SameStopsAsTheInteractiveSearchOnTheCaseTable) {
    for (const auto& c : testing::searchCases()) {
        SCOPED_TRACE(c.name);
        const ProgramRun run =
            scan({"--rules", file("rules.kvz", c.rules), "--json", file("case.lsp", c.source)});
        EXPECT_EQ(run.exitCode, c.stops.empty() ? 0 : 1) << run.err;
        EXPECT_EQ(stopsOfJson(run.out), c.stops);
    }
}

TEST_F(KvzScanTest, FoldersAreWalkedLikeTheFolderScanAndPrintedInListOrder) {
    // Two rules. The first description holds a `\n` escape, which shows up in the JSON below as CR
    // LF.
    const std::string rules = file("rules.kvz", "1|\\(foo\\)|Foo|Foo\\ndesc\n1|bar|Bar|d\n");
    file("src/B.lsp", "(foo)\n(x) bar\n");
    file("src/a/deep.MNL", "\n\n  (FOO)\n");
    // A name with no dot is still scanned, while skip.txt is left out. empty.lsp gives nothing,
    // and locked.lsp is only reported on standard error.
    file("src/helplsp", "bar");
    file("src/skip.txt", "(foo)");
    file("src/empty.lsp", "");
    file("src/locked.lsp", "; Vexa PROTECTED LISP file\n(foo)\n");
    const std::string root = dir / "src";
    // B.lsp's second line "(x) bar" puts bar at 0-based column 4, printed 1-based as 2:5. The
    // expected list places a/deep.MNL ahead of B.lsp, which is not plain byte order.
    const std::string expected = root + "/a/deep.MNL:3:3: Foo\n" + root + "/B.lsp:1:1: Foo\n" + root +
                                 "/B.lsp:2:5: Bar\n" + root + "/helplsp:1:1: Bar\n";
    // The output must be identical for 1, 2 and 7 threads, so the order cannot depend on which
    // worker finishes first.
    for (const char* threads : {"1", "2", "7"}) {
        const ProgramRun run = scan({"--rules", rules, "-j", threads, root});
        // A protected file that is left out only writes a notice. With findings present, the exit
        // code stays 1 rather than 2.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "kvz-scan: protected Morlang file left out: " + root + "/locked.lsp\n");
    }
    // Length 5 is "(foo)". The description's escape became CR LF and is written JSON-escaped as
    // \r\n.
    const ProgramRun json = scan({"--rules", rules, "--json", root + "/B.lsp"});
    EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
              "{\"path\":" + std::string("\"") + root +
                  "/B.lsp\",\"line\":1,\"column\":1,\"length\":5,\"title\":\"Foo\","
                  "\"description\":\"Foo\\r\\ndesc\"}");
}

// Exit 0 means nothing was found, 1 means stops were found, and 2 means something could not be
// done.
TEST_F(KvzScanTest, ExitCodesAndErrors) {
    const std::string rules = file("rules.kvz", "1|\\(foo\\)|Foo|d\n");
    EXPECT_EQ(scan({"--rules", rules, file("clean.lsp", "(bar)\n")}).exitCode, 0);
    EXPECT_EQ(scan({"--rules", rules, file("dirty.lsp", "(foo)\n")}).exitCode, 1);

    // When the rules file is missing, nothing is scanned: stdout is empty and only the message is
    // printed.
    const ProgramRun noRules = scan({"--rules", dir / "missing.kvz", dir / "dirty.lsp"});
    EXPECT_EQ(noRules.exitCode, 2);
    EXPECT_EQ(noRules.err, "Unable to Open KVZ Rules File.\n");
    EXPECT_EQ(noRules.out, "");

    // An unreadable input gives exit 2, but the files after it are still scanned and reported.
    const ProgramRun missing = scan({"--rules", rules, dir / "nope.lsp", dir / "dirty.lsp"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, dir / "dirty.lsp" + ":1:1: Foo\n");  // the rest is still scanned
    EXPECT_NE(missing.err.find("nope.lsp"), std::string::npos);

    // No arguments, an unknown option, --rules with no value and -j 0 are all usage errors.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{}, {"--bogus", "x"}, {"--rules"}, {"-j", "0", "x"}})
        EXPECT_EQ(scan(args).exitCode, 2);
}

TEST_F(KvzScanTest, WhatCouldNotBeDoneIsAnErrorWithExitTwo) {
    // The second rule nests repeats so that a long run of 'a' ending in 'b' makes the engine give
    // up on it.
    const std::string rules = file("rules.kvz", "1|\\(foo\\)|Foo|d\n1|^(a+)+$|Slow|d\n");
    const std::string found = dir / "tree/a.lsp" + ":1:1: Foo\n";
    file("tree/a.lsp", "(foo)\n");
    file("tree/locked/b.lsp", "(foo)\n");
    ::chmod((dir / "tree").c_str(), 0755);
    ::chmod((dir / "tree/a.lsp").c_str(), 0644);
    ::chmod((dir / "rules.kvz").c_str(), 0644);
    ::chmod((dir / "tree/locked").c_str(), 0);
    // Run as another user so that the mode-0 folder really cannot be read. Its mode is put back
    // right after the run, before the checks.
    const ProgramRun locked = scan({"--rules", rules, dir / "tree"}, {}, true);
    ::chmod((dir / "tree/locked").c_str(), 0755);
    // The readable file is still found and printed. The unreadable folder alone turns the exit
    // code into 2.
    EXPECT_EQ(locked.exitCode, 2);
    EXPECT_EQ(locked.out, found);
    EXPECT_NE(locked.err.find("kvz-scan: cannot read the folder " + (dir / "tree/locked/")),
              std::string::npos)
        << locked.err;

    // A line on which the engine gives up on a rule: the rule is passed over there, and the run says so.
    const ProgramRun failedRule =
        scan({"--rules", rules, file("slow.lsp", std::string(5000, 'a') + "b\n(foo)\n")});
    EXPECT_EQ(failedRule.exitCode, 2);
    EXPECT_EQ(failedRule.out, dir / "slow.lsp" + ":2:1: Foo\n");
    EXPECT_NE(failedRule.err.find("the search rule \"Slow\" could not be applied to a line"),
              std::string::npos)
        << failedRule.err;

    // Findings that cannot be written.
    const ProgramRun full = scan({"--rules", rules, dir / "tree/a.lsp"}, "/dev/full");
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_NE(full.err.find("kvz-scan: cannot write the findings"), std::string::npos) << full.err;
}

TEST_F(KvzScanTest, SarifLogHasOneRulePerSearchRuleAndOneResultPerStop) {
    const std::string rules =
        file("rules.kvz", "// kept\n1|\\(foo\\)|Foo|Old foo.\\nUse bar.\n0|zap|Zap \"off\"|d\n");
    const std::string a = file("dir/a b.lsp", "(foo)\n; (foo)\n\"\xc3\xa9\" (foo) (foo)\n");
    const ProgramRun run = scan({"--sarif", "--rules", rules, a, file("clean.lsp", "(bar)\n")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string& log = run.out;
    EXPECT_NE(log.find("\"version\": \"2.1.0\""), std::string::npos);
    EXPECT_NE(log.find("\"name\": \"kvz-scan\""), std::string::npos);
    // The kept line is no rule; the rules keep their place in the file as their id.
    EXPECT_NE(log.find("{\"id\": \"KVZ002\", \"name\": \"Foo\", \"shortDescription\": {\"text\": \"Foo\"}, "
                       "\"fullDescription\": {\"text\": \"Old foo.\\nUse bar.\"}, \"defaultConfiguration\": "
                       "{\"enabled\": true"),
              std::string::npos)
        << log;
    // Quotes inside a title are escaped in the log.
    EXPECT_NE(log.find("{\"id\": \"KVZ003\", \"name\": \"Zap \\\"off\\\"\""), std::string::npos) << log;
    // The disabled rule is still listed, with enabled set to false.
    EXPECT_NE(log.find("\"enabled\": false"), std::string::npos);
    EXPECT_EQ(log.find("KVZ001"), std::string::npos);
    std::size_t results = 0;
    for (auto at = log.find("\"ruleId\""); at != std::string::npos; at = log.find("\"ruleId\"", at + 1))
        ++results;
    EXPECT_EQ(results, 3u);
    // The space in the file name is written as %20 in the file URI.
    const std::string uri = "file://" + (dir / "dir/a%20b.lsp");
    // endColumn is one past the last character: (foo) at column 1 ends at 6.
    EXPECT_NE(log.find("{\"uri\": \"" + uri +
                       "\"}, \"region\": {\"startLine\": 1, \"startColumn\": 1, \"endColumn\": 6}"),
              std::string::npos)
        << log;
    // Columns count characters: the two bytes of the accented letter are one.
    EXPECT_NE(log.find("\"startLine\": 3, \"startColumn\": 5, \"endColumn\": 10}"), std::string::npos) << log;
    EXPECT_NE(log.find("\"startLine\": 3, \"startColumn\": 11, \"endColumn\": 16}"), std::string::npos)
        << log;
    // No list may start with a comma, and the log must end with the closing of the results list
    // and of the whole object.
    EXPECT_EQ(log.find("[,"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 4), "]\n}\n");

    // A run without findings is still a whole log, with an empty list of results.
    const ProgramRun clean = scan({"--sarif", "--rules", rules, dir / "clean.lsp"});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_NE(clean.out.find("\"results\": [\n      ]"), std::string::npos) << clean.out;
    // --sarif and --json together are refused with exit 2.
    EXPECT_EQ(scan({"--sarif", "--json", "--rules", rules, a}).exitCode, 2);
}

TEST_F(KvzScanTest, DefaultRulesFileLiesBesideTheProgram) {
    // Without --rules, the rules.kvz built next to the program is used. "(ver)" starts at 0-based
    // column 7, printed as 1:8.
    const ProgramRun run = scan({file("old.lsp", "(princ (ver))\n")});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, dir / "old.lsp" + ":1:8: Version text changed\n");
}

TEST_F(KvzScanTest, BrokenPatternIsReportedAndPassedOverWithExitTwo) {
    // The first pattern has an unclosed group and cannot compile; the second is valid. The line
    // "(foo(" would match both.
    const std::string rules = file("rules.kvz", "1|\\(foo(|Broken|d\n1|\\(foo|Foo|d\n");
    const ProgramRun run = scan({"--rules", rules, file("a.lsp", "(foo(\n")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, dir / "a.lsp" + ":1:1: Foo\n");
    // rfind(..., 0) == 0 checks that the error text starts with this message.
    EXPECT_EQ(
        run.err.rfind("kvz-scan: the search rule \"Broken\" cannot be used: missing closing parenthesis", 0),
        0u);
}

TEST_F(KvzScanTest, HostileFilesGiveStopsOrClearErrors) {
    const std::string rules = file("rules.kvz", "1|needle|N|d\n");
    std::string binary;
    // Because 7919 is odd, each 256 steps of i give every byte value once, NUL and line breaks
    // included. "needle" sits at the very end of this binary file.
    for (unsigned i = 0; i < 300000; ++i) binary += static_cast<char>((i * 7919u) % 256u);
    binary += "needle";
    file("bad/binary.lsp", binary);
    // A single 200006-byte line; the stop is at 1-based column 100001.
    file("bad/long.lsp", std::string(100000, 'a') + "needle" + std::string(100000, 'b'));
    // The link points at a file that never exists, so it is listed in the folder but cannot be
    // opened.
    std::filesystem::create_symlink(dir / "bad/gone.lsp",
                                    dir / "bad/vanished.lsp");  // listed, then missing
    ::mkfifo((dir / "bad/pipe.lsp").c_str(), 0600);
    const ProgramRun run = scan({"--rules", rules, dir / "bad"});
    // Both stops are still printed. The dangling link and the pipe each give an error line, which
    // makes the exit code 2.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find(dir / "bad/binary.lsp" + ":"), std::string::npos);
    EXPECT_NE(run.out.find(dir / "bad/long.lsp" + ":1:100001: N\n"), std::string::npos);
    EXPECT_NE(run.err.find("cannot read " + (dir / "bad/vanished.lsp")), std::string::npos);
    // The pipe is rejected as not a regular file.
    EXPECT_NE(run.err.find("cannot read " + (dir / "bad/pipe.lsp") + ": not a regular file"),
              std::string::npos);
}

}  // namespace
}  // namespace kvz
