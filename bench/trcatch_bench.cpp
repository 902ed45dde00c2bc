// Throughput and post-to-read latency of the host event channel between two processes: a writer posting
// through the trCatch2 component as fast as PostEvent allows, and a reader here draining the block either
// in a loop or once a second as the runner does.
//   trcatch_bench [LOOP_MESSAGES [SECONDLY_MESSAGES]]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "migrate/platform/com_registration.h"
#include "migrate/tallyrun/catch/channel_cleanup.h"
#include "migrate/tallyrun/catch/trcatch2.h"
#include "migrate/tallyrun/catch/trcatch_dll.h"
#include "migrate/testing/built_files.h"
#include "migrate/testing/program_run.h"
#include "migrate/testing/temp_folder.h"

namespace {

// A clock both processes share.
std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The writer: posts `count` messages whose text is the time of posting.
int runWriter(int count) {
    platform::ComPtr<trcatch::_trCatch_dll_cls> channel;
    if (platform::failed(platform::createInstance(trcatch::kTrCatchProgId, trcatch::_trCatch_dll_cls::iid,
                                                  channel.put()))) {
        std::fprintf(stderr, "trcatch_bench writer: %s\n", platform::takeErrorText().c_str());
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        std::u16string stamp = platform::toUtf16(std::to_string(nowNs()));
        bool posted = false;
        if (platform::failed(channel->PostEvent(u"log", stamp.c_str(), &posted)) || !posted) return 1;
    }
    return 0;
}

// Reads `count` messages from the writer's block, pausing `pauseMs` between reads; prints the figures.
bool measure(const std::string& self, const char* title, int count, int pauseMs) {
    migrate::testing::RunningProgram writerProcess(self, {"--writer", std::to_string(count)});
    if (!writerProcess.started()) return false;
    const platform::ProcessId writer = writerProcess.pid();
    const std::int64_t start = nowNs();
    trcatch::trCatch2 reader;
    std::vector<double> latenciesMs;
    latenciesMs.reserve(count);
    long emptyReads = 0;
    while (static_cast<int>(latenciesMs.size()) < count) {
        std::vector<std::string> types, texts;
        int last = reader.MessageGet(writer, types, texts);
        const std::int64_t readAt = nowNs();
        for (int i = 0; i <= last; ++i) latenciesMs.push_back((readAt - std::stoll(texts[i])) / 1e6);
        if (pauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        } else {
            std::this_thread::yield();  // as an event loop would between reads
        }
        // Now and then, whether the writer gave up.
        if (last < 0 && ++emptyReads % 1000 == 0 && writerProcess.wait(0)) break;
    }
    const double seconds = (nowNs() - start) / 1e9;
    writerProcess.wait(-1);
    trcatch::removeHostChannel(writer);
    if (latenciesMs.empty()) return false;
    std::sort(latenciesMs.begin(), latenciesMs.end());
    std::printf(
        "%-34s %6zu messages in %6.2f s: %9.0f messages/s, post-to-read latency median %8.3f ms, "
        "90th percentile %8.3f ms\n",
        title, latenciesMs.size(), seconds, latenciesMs.size() / seconds, latenciesMs[latenciesMs.size() / 2],
        latenciesMs[latenciesMs.size() * 9 / 10]);
    return static_cast<int>(latenciesMs.size()) == count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--writer") return runWriter(std::atoi(argv[2]));
    const int loopMessages = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int secondlyMessages = argc > 2 ? std::atoi(argv[2]) : 500;

    // A private registry store with the component registered, inherited by the writer.
    const std::string self = migrate::testing::builtProgram("trcatch_bench");
    const migrate::testing::TempFolder store("korvel-trcatch-bench");
    setenv("MIGRATE_REGISTRY", store.path().c_str(), 1);
    const std::string library = migrate::testing::builtProgram("libtrCatch2.so");
    bool ok = platform::succeeded(platform::registerServer(library, false));
    if (!ok) std::fprintf(stderr, "trcatch_bench: %s\n", platform::takeErrorText().c_str());
    ok = ok && measure(self, "reader draining in a loop:", loopMessages, 0);
    ok = ok && measure(self, "reader draining once a second:", secondlyMessages, 1000);
    return ok ? 0 : 1;
}
