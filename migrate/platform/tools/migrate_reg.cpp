// migrate-reg: sets up and inspects the registry store from the command line.
#include <iostream>

#include "migrate/platform/reg_tool.h"
#include "migrate/platform/registry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::Registry store = platform::Registry::user();
    return platform::runRegTool(args, store, std::cout, std::cerr);
}
