// Per-thread error information: the text a failing library leaves for its caller.
#include "migrate/platform/com.h"

namespace platform {
namespace {
thread_local std::optional<std::u16string> t_errorInfo;
}

void setErrorInfo(std::u16string_view description) {
    t_errorInfo = std::u16string(description);
}

void setErrorInfo(std::string_view description) {
    t_errorInfo = toUtf16(description);
}

std::optional<std::u16string> getErrorInfo() {
    return std::exchange(t_errorInfo, std::nullopt);
}

std::string takeErrorText() {
    auto info = getErrorInfo();
    return info ? toAnsi(*info) : std::string();
}

HRESULT failWith(HRESULT hr, std::string_view description) {
    setErrorInfo(description);
    return hr;
}

}  // namespace platform
