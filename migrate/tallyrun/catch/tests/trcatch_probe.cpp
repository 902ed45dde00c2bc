// Test equipment for the host event channel: a separate process that takes part in the channel.
//   trcatch_probe hold ID   obtains the mutex of ID, prints "held" and keeps it until killed
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "migrate/tallyrun/catch/trcatch2.h"

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 3) {
        trcatch::trCatch2 channel;
        if (!channel.acquire(std::atoi(argv[2]), trcatch::kLockLimitMs)) return 1;
        std::printf("held\n");
        std::fflush(stdout);
        for (;;) pause();
    }
    std::fprintf(stderr, "usage: trcatch_probe hold ID\n");
    return 2;
}
