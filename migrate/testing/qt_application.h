// The one QApplication that the window tests of a test program share.
#pragma once

#include <QApplication>

namespace migrate::testing {

/// Makes the process's QApplication when there is none yet; its platform is the environment's (the tests
/// run offscreen).
inline void ensureQApplication() {
    static int argc = 1;
    static char name[] = "korvel-window-tests";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

}  // namespace migrate::testing
