// kvz-scan's run: collects the files of the given paths, scans them on several threads and prints the
// stops in order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kvz {

struct ScanRequest {
    std::string rulesPath;
    bool json = false;
    bool sarif = false;    // one SARIF 2.1.0 log in place of a line per stop
    unsigned threads = 0;  // 0: one per processor
    std::vector<std::string> paths;
};

/// The files to scan for the given paths, in order: a folder gives the files that the folder scan
/// finds, sorted as the file list sorts them; any other path is taken as it is. A path that does not
/// exist gives a message in `errors`.
std::vector<std::string> collectSourceFiles(const std::vector<std::string>& paths,
                                            std::vector<std::string>& errors);

/// Runs the scan; stops go to `out`, notices and errors to `err`. Returns 0 when nothing was found, 1 when
/// something was, 2 on an error (rules file unreadable, a rule that cannot be used, a path that cannot be
/// read), after scanning everything that could be scanned.
int runScan(const ScanRequest& request, std::FILE* out, std::FILE* err);

}  // namespace kvz
