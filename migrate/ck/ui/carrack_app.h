// The porter program: the code page of the user's locale, the user-interface services and the window.
#pragma once

namespace Halyard {

class CarrackApp {
  public:
    /// Runs the program until its window closes; the exit code.
    int run(int argc, char** argv);
};

}  // namespace Halyard
