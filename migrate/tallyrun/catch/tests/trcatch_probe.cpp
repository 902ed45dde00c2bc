// Test equipment for the host event channel: a separate process that takes part in the channel.
//   trcatch_probe hold ID      obtains the mutex of ID, prints "held" and keeps it until killed
//   trcatch_probe post N       creates "trCatch2_dll.trCatch_dll_cls" by name and posts N messages
//                              ("log", "message <i>") through PostEvent, printing "posted <i>" after each
//   trcatch_probe laterdude    prints "ending", calls LaterDude, and would print "still here" after it
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "migrate/platform/com_registration.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"

namespace {

platform::ComPtr<trcatch::_trCatch_dll_cls> createChannel() {
    platform::ComPtr<trcatch::_trCatch_dll_cls> channel;
    platform::HRESULT hr =
        platform::createInstance(trcatch::kTrCatchProgId, trcatch::_trCatch_dll_cls::iid, channel.put());
    if (platform::failed(hr)) {
        std::fprintf(stderr, "trcatch_probe: %s: %s\n", platform::hresultText(hr).c_str(),
                     platform::takeErrorText().c_str());
        std::exit(3);
    }
    return channel;
}

int post(int count) {
    auto channel = createChannel();
    for (int i = 0; i < count; ++i) {
        std::u16string text = platform::toUtf16("message " + std::to_string(i));
        bool posted = false;
        if (platform::failed(channel->PostEvent(u"log", text.c_str(), &posted)) || !posted) {
            std::printf("failed %d\n", i);
            return 1;
        }
        std::printf("posted %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 3) {
        trcatch::trCatch2 channel;
        if (!channel.acquire(std::atoi(argv[2]), trcatch::kLockLimitMs)) return 1;
        std::printf("held\n");
        std::fflush(stdout);
        for (;;) pause();
    }
    if (command == "post" && argc == 3) return post(std::atoi(argv[2]));
    if (command == "laterdude") {
        auto channel = createChannel();
        std::printf("ending\n");
        channel->LaterDude();
        std::printf("still here\n");
        return 1;
    }
    std::fprintf(stderr, "usage: trcatch_probe hold ID | post N | laterdude\n");
    return 2;
}
