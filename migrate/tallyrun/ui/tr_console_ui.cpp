// Message boxes on standard error.
#include "migrate/tallyrun/ui/tr_console_ui.h"

#include <cstdio>

#include "migrate/platform/scripted_ui.h"

namespace tallyrun {

int trConsoleUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
    const int answer = platform::defaultAnswer(flags);
    const char* button = answer == platform::IDYES ? " [Yes]" : answer == platform::IDNO ? " [No]" : "";
    // A caption that ends in its own colon ("Unable to run project:") gets no second one.
    const char* separator = caption.empty() ? "" : caption.back() == ':' ? " " : ": ";
    std::fprintf(stderr, "%s%s%s%s\n", caption.c_str(), separator, text.c_str(),
                 (flags & 0xF) == platform::MB_OK ? "" : button);
    std::fflush(stderr);
    return answer;
}

}  // namespace tallyrun
