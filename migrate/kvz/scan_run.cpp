// kvz-scan's run: file collection, worker threads with one scanner each, output in file order.
#include "migrate/kvz/scan_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "migrate/kvz/batch_scanner.h"
#include "migrate/kvz/sarif_output.h"
#include "migrate/kvz/scan_output.h"
#include "migrate/kvz/source_files.h"
#include "migrate/platform/text.h"

namespace kvz {

namespace {

/// Reads a regular file into `buffer` (reused between files). Empty on success, else the reason.
std::string readInto(const std::string& path, std::string& buffer) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before fstat turns it away;
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    // One byte more than the size lets a file that did not grow reach end of file (read returns 0)
    // without another resize.
    buffer.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        // A file that grew while being read fills the buffer; doubling it keeps the reading going
        // to the real end.
        if (filled == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        // A read interrupted by a signal is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is taken before close, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return reason;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The size shrinks to the bytes read; the buffer's storage stays for the next file.
    buffer.resize(filled);
    return {};
}

// Filled by a worker, moved into `results` under the mutex and taken out by the printing loop;
// `ready` tells that loop the slot holds the file's result.
struct FileResult {
    std::string text;    // the stops, formatted
    std::string notice;  // for standard error
    bool found = false;
    bool failed = false;
    bool ready = false;
};

}  // namespace

std::vector<std::string> collectSourceFiles(const std::vector<std::string>& paths,
                                            std::vector<std::string>& errors) {
    std::vector<std::string> files;
    for (const auto& path : paths) {
        struct stat st {};
        // stat follows symbolic links, so a link to a folder is scanned as a folder.
        if (::stat(path.c_str(), &st) != 0) {
            errors.push_back("kvz-scan: cannot open " + path + ": " + std::strerror(errno));
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            files.push_back(path);
            continue;
        }
        std::vector<ScannedFile> found;
        std::vector<std::string> unreadable;
        // stat fails on an empty path, so `path` has at least one character here and back() is
        // valid.
        ScanFolder(path + (path.back() == '/' ? "" : "/") + "*.*", found, &unreadable);
        for (const auto& folder : unreadable) errors.push_back("kvz-scan: cannot read the folder " + folder);
        // Case-insensitive by listed name; the stable sort keeps equal names in the order the
        // folder scan found them.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return platform::icompare(a.listed, b.listed) < 0;
        });
        for (auto& f : found) files.push_back(std::move(f.path));
    }
    return files;
}

int runScan(const ScanRequest& request, std::FILE* out, std::FILE* err) {
    RuleList rules;
    if (!LoadRules(request.rulesPath, rules)) {
        std::fprintf(err, "Unable to Open KVZ Rules File.\n");
        return 2;
    }
    bool failed = false;
    std::vector<std::pair<std::size_t, std::string>> broken;
    // Rules that cannot be used are reported and left out; the rest still run, but the exit status
    // becomes 2.
    const ScanRules scanRules(rules, &broken);
    for (const auto& [rule, error] : broken) {
        std::fprintf(err, "kvz-scan: the search rule \"%s\" cannot be used: %s; it is passed over\n",
                     rules[rule].title.c_str(), error.c_str());
        failed = true;
    }
    std::vector<std::string> errors;
    const std::vector<std::string> files = collectSourceFiles(request.paths, errors);
    for (const auto& e : errors) std::fprintf(err, "%s\n", e.c_str());
    failed = failed || !errors.empty();

    std::mutex mutex;
    std::condition_variable readyChanged;
    std::vector<FileResult> results(files.size());
    std::set<std::size_t> reportedFailures;  // a rule that failed on a line makes the run fail
    std::atomic<std::size_t> nextFile{0};
    auto onFailure = [&](std::size_t rule, const std::string& error) {
        std::lock_guard lock(mutex);
        // A rule that fails on many lines or files is reported only the first time.
        if (!reportedFailures.insert(rule).second) return;
        std::fprintf(
            err, "kvz-scan: the search rule \"%s\" could not be applied to a line: %s; passed over there\n",
            rules[rule].title.c_str(), error.c_str());
    };
    // Each worker owns its scanner and read buffer; the atomic counter hands out each file index
    // exactly once, and files finish in any order.
    auto work = [&] {
        FileScanner scanner(scanRules, onFailure);
        std::string buffer;
        // After the last file every further increment gives an index past the end, so each worker
        // leaves the loop.
        for (std::size_t i = nextFile++; i < files.size(); i = nextFile++) {
            FileResult result;
            const std::string& path = files[i];
            if (const std::string reason = readInto(path, buffer); !reason.empty()) {
                result.notice = "kvz-scan: cannot read " + path + ": " + reason + "\n";
                result.failed = true;
            } else {
                switch (examineFirstLine(buffer)) {
                    case FirstLine::Missing:
                        // A file with no first line produces neither output nor notice.
                        break;  // an empty file is left out silently
                    case FirstLine::Protected:
                        result.notice = "kvz-scan: protected Morlang file left out: " + path + "\n";
                        break;
                    case FirstLine::Accepted: {
                        const std::string_view content = buffer;
                        std::size_t line = 0, lineStart = 0;
                        for (const auto& stop : scanner.scan(buffer)) {
                            const SearchRule& rule = rules[stop.rule];
                            if (request.sarif) {
                                // Stops come in line order: the line's start is found by going on.
                                for (; line < stop.line; ++line)
                                    lineStart = content.find('\n', lineStart) + 1;
                                const std::size_t lineEnd =
                                    std::min(content.find('\n', lineStart), content.size());
                                result.text += sarifResult(
                                    path, content.substr(lineStart, lineEnd - lineStart), stop, rule);
                            } else {
                                result.text += request.json ? formatStopJson(path, stop, rule)
                                                            : formatStopText(path, stop, rule);
                            }
                            result.found = true;
                        }
                        break;
                    }
                }
            }
            // Setting `ready` and storing the result under the lock keeps the waiting printer from
            // seeing half a result; notify_all wakes it whichever index it waits on.
            std::lock_guard lock(mutex);
            result.ready = true;
            results[i] = std::move(result);
            readyChanged.notify_all();
        }
    };
    // hardware_concurrency may return 0, so at least one thread is used.
    unsigned threads = request.threads ? request.threads : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than files, but one even when there are no files.
    threads = std::min<unsigned>(threads, std::max<std::size_t>(files.size(), 1));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);

    bool found = false, outputFailed = false;
    auto write = [&](std::string_view text) {
        // After the first failed write nothing more is written; the failure is reported once at
        // the end.
        if (!outputFailed && std::fwrite(text.data(), 1, text.size(), out) != text.size())
            outputFailed = true;
    };
    if (request.sarif) write(sarifHead(rules));
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileResult result;
        {
            std::unique_lock lock(mutex);
            // The loop waits for file `i` itself, so output keeps file order whatever order the
            // workers finish in.
            readyChanged.wait(lock, [&] { return results[i].ready; });
            result = std::move(results[i]);
        }
        if (!result.notice.empty()) std::fputs(result.notice.c_str(), err);
        // The first result of a SARIF log has no comma in front.
        if (request.sarif && !found && !result.text.empty()) result.text.erase(0, 1);
        write(result.text);
        found = found || result.found;
        failed = failed || result.failed;
    }
    // Every result has been taken by now, so each worker has passed the end of the list and join
    // returns.
    for (auto& w : workers) w.join();
    if (request.sarif) write(sarifTail());
    // fflush makes buffered output that failed to reach the stream show up as an error.
    if (std::fflush(out) != 0 || std::ferror(out)) outputFailed = true;
    if (outputFailed) std::fprintf(err, "kvz-scan: cannot write the findings: %s\n", std::strerror(errno));
    failed = failed || outputFailed || !reportedFailures.empty();
    // An error outranks a finding: 2 if anything failed, else 1 if any stop was found, else 0.
    return failed ? 2 : found ? 1 : 0;
}

}  // namespace kvz
