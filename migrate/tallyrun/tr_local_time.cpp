// Local time through strftime.
#include "migrate/tallyrun/tr_local_time.h"

#include <ctime>

namespace tallyrun {

std::string trLocalTimeText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buffer[64];
    // strftime returns 0 when the text with its terminator exceeds the 64-byte buffer or when the
    // result is empty, and both give "".
    return std::strftime(buffer, sizeof buffer, format, &local) ? buffer : "";
}

}  // namespace tallyrun
