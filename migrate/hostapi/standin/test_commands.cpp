// SETVAR and the stand-in host's test behaviours.
#include "migrate/hostapi/standin/test_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <thread>

#include "migrate/hostapi/standin/host.h"
#include "migrate/hostapi/standin/host_desktop.h"
#include "migrate/hostapi/standin/script_run.h"
#include "migrate/platform/text.h"

namespace vexa {

namespace {

/// Exit code of a crashed host.
constexpr int kCrashExitCode = 3;

/// `text` as a value of the type the variable has now; nullopt when it does not read as that type.
std::optional<SysValue> valueLike(const SysValue& current, const std::string& text) {
    // The type is chosen by the variable's current value. The whole text must parse: "12x" for an
    // integer fails, and "3.5" also fails because parsing stops at the '.'. Empty text is refused.
    // For a string variable the text is taken as it is.
    const char* end = text.data() + text.size();
    if (std::holds_alternative<std::int32_t>(current)) {
        std::int32_t i = 0;
        auto [p, ec] = std::from_chars(text.data(), end, i);
        if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
        return i;
    }
    if (std::holds_alternative<double>(current)) {
        double r = 0;
        auto [p, ec] = std::from_chars(text.data(), end, r);
        if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
        return r;
    }
    return text;
}

// A cancelled or otherwise abnormal reply at either prompt ends the command silently. setVariable
// returns an empty string on success, or the reason for refusal.
void setvarCommand(Host& host) {
    const PromptReply name = host.prompt("Enter variable name: ");
    if (name.status != PromptReply::Normal) return;
    const auto current = host.getVariable(name.text);
    if (!current) {
        host.print("Unknown variable name.\n");
        return;
    }
    const PromptReply value =
        host.prompt("Enter new value for " + name.text + " <" + sysValueText(*current) + ">: ");
    if (value.status != PromptReply::Normal) return;
    const auto typed = valueLike(*current, value.text);
    const std::string error = typed ? host.setVariable(name.text, *typed) : "the value is of the wrong type";
    if (!error.empty()) host.print("Cannot set " + name.text + ": " + error + ".\n");
}

void waitCommand(Host& host, HostDesktop* desktop) {
    const PromptReply seconds = host.prompt("Seconds to wait: ");
    const double wanted = std::atof(seconds.text.c_str()) * 1000;
    // The negated comparison also rejects NaN. Text that does not read as a number gives 0 from
    // atof, so it means no wait. "2.5" gives 2500 ms.
    if (seconds.status != PromptReply::Normal || !(wanted >= 0)) return;
    // Longer than a number of milliseconds holds is as good as for ever.
    const int ms =
        wanted < std::numeric_limits<int>::max() ? static_cast<int>(wanted) : std::numeric_limits<int>::max();
    // With windows present, messages are pumped while waiting so the user interface keeps
    // answering; without them the thread simply sleeps.
    if (desktop) {
        desktop->pumpFor(ms);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

void dialogCommand(Host& host, HostDesktop* desktop) {
    const PromptReply name = host.prompt("Dialog layout [" + dialogLayoutNames() + "]: ");
    if (name.status != PromptReply::Normal) return;
    std::string button;
    // The button is asked for only for the "closeby" layout, compared without case.
    if (platform::iequals(name.text, "closeby")) {
        const PromptReply b = host.prompt("Button that closes it: ");
        if (b.status != PromptReply::Normal) return;
        button = b.text;
    }
    const auto dwg = host.getVariable("DWGNAME");
    const auto layout = findDialogLayout(name.text, button, dwg ? sysValueText(*dwg) : "");
    // The layout is looked up before the desktop check, so an unknown name is reported even in a
    // host without windows.
    if (!layout) {
        reportHostError(host, "No dialog layout \"" + name.text + "\"");
        return;
    }
    if (!desktop) {
        reportHostError(host, "The host has no windows to show a dialog in");
        return;
    }
    const std::string pressed = desktop->runDialog(*layout);
    // An empty reply from runDialog is reported as closed by WM_CLOSE.
    host.print("Dialog closed by " + (pressed.empty() ? std::string("WM_CLOSE") : pressed) + ".\n");
}

}  // namespace

void installTestCommands(Host& host, HostDesktop* desktop) {
    host.addCommand("SETVAR", setvarCommand);
    host.addCommand("TESTWAIT", [desktop](Host& h) { waitCommand(h, desktop); });
    host.addCommand("TESTDIALOG", [desktop](Host& h) { dialogCommand(h, desktop); });
    // Output is flushed first because the process never returns from here. pause() is looped
    // because a handled signal would wake it.
    host.addCommand("TESTHANG", [desktop](Host&) {
        std::fflush(nullptr);
        if (desktop) desktop->hang();
        for (;;) ::pause();
    });
    host.addCommand("TESTCRASH", [](Host&) {
        std::fflush(nullptr);
        // _exit skips stdio flushing and exit handlers, which is why the flush comes first.
        _exit(kCrashExitCode);
    });
    host.addCommand("TESTERROR", [](Host& h) {
        const PromptReply text = h.prompt("Error text: ");
        reportHostError(h, text.text.empty() ? "test error" : text.text);
    });
    host.addCommand("TESTTEMPFILE", [](Host& h) {
        // Creates the file and holds it open for the rest of the host's life, as the host holds its own
        // temporary files.
        const PromptReply name = h.prompt("File: ");
        // The descriptor is never closed, so the file stays open until the process ends. O_CLOEXEC
        // keeps child processes from inheriting it.
        if (::open(name.text.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600) < 0)
            reportHostError(h, "Cannot create " + name.text);
    });
    host.addCommand("TESTIGNORECLOSE", [desktop](Host&) {
        if (desktop) desktop->ignoreClose();
    });
}

}  // namespace vexa
