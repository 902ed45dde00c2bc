// kvz-scan: the compatibility search over whole code bases, from the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "migrate/kvz/scan_run.h"
#include "migrate/kvz/search_rule.h"
#include "migrate/platform/process.h"

namespace {

// Prints the help to stderr and returns 2, the error status, for every malformed command line.
int usage() {
    std::fputs(
        "usage: kvz-scan [--rules FILE] [--json | --sarif] [-j THREADS] PATH...\n"
        "Searches Morlang sources (files, and folders for .lsp and .mnl files) for the enabled rules of the\n"
        "rules file (default: rules.kvz beside kvz-scan) and prints every stop as path:line:column: title,\n"
        "as one JSON object per line (--json), or as one SARIF 2.1.0 log (--sarif).\n"
        "Exit status: 0 nothing found, 1 something found, 2 error.\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kvz::ScanRequest request;
    // The rules file defaults to kRulesFileName in the program's folder, and --rules replaces it.
    request.rulesPath = platform::programFolder() + kvz::kRulesFileName;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // After "--" every argument is a path, even one that starts with "-".
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--json") {
            request.json = true;
        } else if (options && arg == "--sarif") {
            request.sarif = true;
        } else if (options && (arg == "--rules" || arg == "-j" || arg == "--threads")) {
            // All three options need a value after them.
            if (i + 1 >= argc) return usage();
            const std::string value = argv[++i];
            if (arg == "--rules") {
                request.rulesPath = value;
                continue;
            }
            char* end = nullptr;
            const long threads = std::strtol(value.c_str(), &end, 10);
            // The whole value must be a base-10 number from 1 to 256; "4x" or "0" gives the usage.
            if (*end != '\0' || threads < 1 || threads > 256) return usage();
            request.threads = static_cast<unsigned>(threads);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            request.paths.push_back(arg);
        }
    }
    // At least one path is required, and --json and --sarif exclude each other.
    if (request.paths.empty() || (request.json && request.sarif)) return usage();
    // runScan's result becomes the exit status.
    return kvz::runScan(request, stdout, stderr);
}
