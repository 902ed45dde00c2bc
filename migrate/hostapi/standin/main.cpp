// vexa, the stand-in CAD host: installs itself, or opens its windows, parses its command line and runs the
// host's command loop on its user-interface thread.
#include <clocale>
#include <cstdio>
#include <iostream>

#include "migrate/hostapi/standin/com_functions.h"
#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/host_desktop.h"
#include "migrate/hostapi/standin/host_options.h"
#include "migrate/hostapi/standin/host_profile.h"
#include "migrate/hostapi/standin/script_run.h"
#include "migrate/hostapi/standin/test_commands.h"

namespace {

int install(const std::vector<std::string>& args) {
    const std::string folder = args.size() > 1 ? args[1] : vexa::defaultInstallFolder();
    std::string error;
    if (!vexa::installHost(folder, &error)) {
        std::fprintf(stderr, "vexa: %s\n", error.c_str());
        return 1;
    }
    std::printf("vexa: installed in %s\n", folder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--install") return install(args);
    vexa::Options options;
    std::string error;
    if (!vexa::parseOptions(args, &options, &error)) {
        std::fprintf(stderr, "vexa: %s\n%s", error.c_str(), vexa::usage().c_str());
        return 2;
    }
    vexa::Host host;
    vexa::applyHostProfile(host, vexa::readHostProfile(), options.drawing);
    vexa::installComFunctions(host);
    vexa::installScriptFunctions(host);
    auto desktop = vexa::HostDesktop::start(host, &error);
    if (!desktop) std::fprintf(stderr, "vexa: no windows: %s\n", error.c_str());
    vexa::installTestCommands(host, desktop.get());
    // A host started with a script stays open until it is closed; otherwise it ends with its input.
    if (desktop) desktop->readStandardInput(options.script.empty());
    vexa::startHost(host, options, desktop ? desktop->commandLines() : std::cin);
    if (desktop) {
        const auto name = host.getVariable("DWGNAME");
        desktop->showDrawingName(name ? vexa::sysValueText(*name) : "");
    }
    return host.runCommandLoop();
}
