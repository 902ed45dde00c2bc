// The command line of `vexa`: "drawing" /nologo /b "script", plus options for tests and plug-ins.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class Host;

struct Options {
    std::string drawing;  // opened at start; empty: a new unnamed drawing
    std::string script;   // /b: run at start-up, before standard input
    bool nologo = false;
    std::vector<std::pair<std::string, std::string>> setvars;  // --setvar NAME=VALUE
    std::vector<std::string> support;                          // --support FOLDER
    std::vector<std::string> plugins;                          // --load PLUGIN.vxp
};

/// Usage text for errors and --help.
std::string usage();

/// Parses the arguments after the program name. Switches are not case-sensitive ("/b", "/B").
/// False with `error` filled on an unknown switch or a missing value.
bool parseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

/// Prepares a host from its options: forced variables, support folders, the drawing, plug-ins, then the
/// command stream (the start-up script on top of `in`). Failures are printed and the host carries on, as a
/// host does when a drawing cannot be opened.
void startHost(Host& host, const Options& options, std::istream& in);

}  // namespace vexa
