// The local date and time as the runner writes it in run events, the run log and the console.
#pragma once

#include <string>

namespace tallyrun {

/// The current local time in strftime's `format`; empty when the text would not fit in 63 characters.
std::string trLocalTimeText(const char* format);

}  // namespace tallyrun
