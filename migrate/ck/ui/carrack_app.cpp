// The porter program.
#include "migrate/ck/ui/carrack_app.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "migrate/ck/app/locale_code_page.h"
#include "migrate/ck/ck_messages.h"
#include "migrate/ck/ui/carrack_view.h"
#include "migrate/platform/qt/qt_ui.h"

namespace Halyard {

int CarrackApp::run(int argc, char** argv) {
    // The locale is taken from the environment first, so applyLocaleCodePage sees the user's
    // locale rather than the C locale.
    std::setlocale(LC_ALL, "");
    applyLocaleCodePage();
    // Without a display the window lives on Qt's offscreen platform.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform variable above must be set before this, as QApplication chooses its platform
    // when it is built.
    QApplication app(argc, argv);
    QApplication::setApplicationName("ck");
    platform::QtUi ui(msg::kHelpFile);
    platform::setUi(&ui);
    // Stays 1 when start fails; the view's block ends before the services are unset.
    int code = 1;
    {
        CarrackView view;
        ui.setParentWindow(&view);
        if (view.start()) {
            view.show();
            code = QApplication::exec();
        }
    }
    platform::setUi(nullptr);
    return code;
}

}  // namespace Halyard
