// The console user-interface services and the process-wide services slot.
#include "migrate/platform/ui_services.h"

#include <atomic>
#include <iostream>

#include "migrate/platform/clock.h"
#include "migrate/platform/scripted_ui.h"

namespace platform {
namespace {

/// For programs without windows: messages go to standard error, a box takes its default button.
class ConsoleUi final : public UiServices {
  public:
    int messageBox(const std::string& text, const std::string& caption, unsigned flags) override {
        std::cerr << (caption.empty() ? "" : caption + ": ") << text << '\n';
        return defaultAnswer(flags);
    }
    std::vector<std::string> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void showHelp(const std::string&, const std::string&) override {}
    void setWaitCursor(bool) override {}
    void processEvents() override {}
    void pauseMs(int ms) override { clock().sleepMs(ms); }
};

ConsoleUi g_console;
std::atomic<UiServices*> g_ui{&g_console};

}  // namespace

UiServices& ui() {
    return *g_ui.load();
}
void setUi(UiServices* services) {
    g_ui.store(services ? services : &g_console);
}

std::string buttonSetName(unsigned flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return "OK/Cancel";
        case MB_ABORTRETRYIGNORE:
            return "Abort/Retry/Ignore";
        case MB_YESNOCANCEL:
            return "Yes/No/Cancel";
        case MB_YESNO:
            return "Yes/No";
        case MB_RETRYCANCEL:
            return "Retry/Cancel";
        default:
            return "OK";
    }
}

int defaultAnswer(unsigned flags) {
    static const int sets[][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const unsigned set = flags & 0xF;
    if (set > 5) return IDOK;
    const unsigned which = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    return sets[set][which];
}

}  // namespace platform
