// kvz: the Morlang compatibility analyzer, one window over the analyzer's logic.
#include <QApplication>
#include <clocale>

#include "migrate/kvz/settings.h"
#include "migrate/kvz/ui/analyzer_dlg.h"
#include "migrate/platform/process.h"
#include "migrate/platform/qt/qt_ui.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    QApplication::setApplicationName("KVZ");
    platform::QtUi ui("kvz.hlp");
    platform::setUi(&ui);
    // The editor values are seeded before the window exists.
    platform::Registry registry = platform::Registry::user();
    kvz::seedEditorValues(registry);
    kvz::CAnalyzerDlg window(registry, kvz::kRulesFileName, platform::programFolder() + "lsp.ini");
    ui.setParentWindow(&window);
    // A missing rules file ends the program after its message.
    const bool started = window.start();
    if (started) window.exec();
    platform::setUi(nullptr);
    return started ? 0 : 1;
}
