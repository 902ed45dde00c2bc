// Telling a host event block left by a dead process from the block of the live process with its id.
#include "migrate/tallyrun/catch/leftover_block.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace trcatch {
namespace {

std::int64_t clockNs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::optional<std::int64_t> processStartNs(std::int32_t id) {
    if (id <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command name in parentheses may hold blanks; fields are counted from the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // After the name: state is field 3, the start time (ticks since boot) field 22.
    for (int n = 3; n <= 22; ++n) {
        if (!(fields >> field)) return std::nullopt;
    }
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return std::nullopt;
    std::int64_t ticks = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc())
        return std::nullopt;
    std::int64_t sinceBootNs = ticks * (1'000'000'000 / ticksPerSecond);
    std::int64_t bootNs = clockNs(CLOCK_REALTIME) - clockNs(CLOCK_BOOTTIME);
    return bootNs + sinceBootNs;
}

bool isLeftOver(const platform::NamedSharedMemory& block, std::int32_t id) {
    // Ids come round again only after many processes, so a block made just before the process started
    // is taken as its own: a clock step must not empty a live host's messages.
    constexpr std::int64_t kMarginNs = 2'000'000'000;
    auto started = processStartNs(id);
    std::int64_t made = block.modifiedNs();
    return started && made > 0 && made < *started - kMarginNs;
}

}  // namespace trcatch
