// The runner's message routine: fills numbered texts and shows them with the status window kept clear.
#include "migrate/tallyrun/tr_messages.h"

#include "migrate/platform/text.h"
#include "migrate/tallyrun/tr_status_window.h"
#include "migrate/tallyrun/tr_strings.h"

namespace tallyrun {

std::string trMsgText(int id, const std::vector<std::string>& args) {
    return platform::fillArgs(trString(id), args);
}

int trMsgBoxText(const std::string& text, unsigned flags, const std::string& title) {
    // The please-wait window would sit over the box; it is emptied while the box is open.
    StatusScope cleared("");
    return platform::ui().messageBox(text, title.empty() ? kProgramTitle : title, flags);
}

int trMsgBox(int id, const std::vector<std::string>& args, unsigned flags, const std::string& title) {
    return trMsgBoxText(trMsgText(id, args), flags, title);
}

std::string trPrintable(const std::string& text, std::size_t maxLength) {
    std::string out = text.size() > maxLength ? text.substr(0, maxLength) + "..." : text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
    return out;
}

void trAppendError(std::string& errors, const std::string& message) {
    if (!errors.empty()) errors += '\n';
    errors += message;
}

void trAppendError(std::string& errors, int id, const std::vector<std::string>& args) {
    trAppendError(errors, trMsgText(id, args));
}

}  // namespace tallyrun
