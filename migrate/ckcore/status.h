// Results of the core library's operations: a status code and, on failure, the text shown to the user.
#pragma once

#include <string>

#include "migrate/platform/com.h"

namespace Halyard {

using platform::HRESULT;

struct Status {
    HRESULT code = platform::S_OK;
    std::string message;  // empty unless the operation failed

    static Status ok() { return {}; }
    /// Nothing done, not found or no room (status 1).
    static Status nothingDone() { return {platform::S_FALSE, {}}; }
    static Status fail(HRESULT code, std::string message) { return {code, std::move(message)}; }

    bool failed() const { return platform::failed(code); }
    /// Hands the status across the library boundary: the message becomes the thread's error information.
    HRESULT report() const;
};

}  // namespace Halyard
