// tallyrun-project: project files from the command line, for scripts and headless use.
#include <iostream>

#include "migrate/tallyrun/tr_project_cli.h"

int main(int argc, char** argv) {
    return tallyrun::runProjectCli({argv + 1, argv + argc}, std::cout, std::cerr);
}
