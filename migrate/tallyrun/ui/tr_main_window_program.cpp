// Starting the main window with the program's command line.
#include "migrate/tallyrun/ui/tr_main_window_program.h"

#include <QApplication>
#include <QTimer>

#include "migrate/platform/clock.h"
#include "migrate/platform/file_attrs.h"
#include "migrate/platform/qt/qt_ui.h"
#include "migrate/tallyrun/tr_paths.h"
#include "migrate/tallyrun/ui/tallyrun_form.h"

namespace tallyrun {

int trRunMainWindow(platform::QtUi& qtUi, const std::vector<std::string>& words,
                    const std::string& programPath) {
    const std::string program = trFullPath(QCoreApplication::applicationFilePath().toStdString());
    TallyrunForm form(platform::folderOf(program), platform::clock());
    qtUi.setParentWindow(&form);
    form.setOnUnloaded([] { QCoreApplication::quit(); });
    form.load(words, programPath.empty() ? program : programPath);
    form.show();
    // The first activation starts a run asked for on the command line.
    QTimer::singleShot(0, &form, [&form] { form.commands().AfterRun(); });
    const int code = QApplication::exec();
    qtUi.setParentWindow(nullptr);
    return code;
}

}  // namespace tallyrun
