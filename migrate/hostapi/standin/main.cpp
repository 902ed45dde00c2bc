// vexa, the stand-in CAD host: parses its command line and runs the host's command loop.
#include <clocale>
#include <cstdio>
#include <iostream>

#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/host_options.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    vexa::Options options;
    std::string error;
    if (!vexa::parseOptions(args, &options, &error)) {
        std::fprintf(stderr, "vexa: %s\n%s", error.c_str(), vexa::usage().c_str());
        return 2;
    }
    vexa::Host host;
    vexa::startHost(host, options, std::cin);
    return host.runCommandLoop();
}
