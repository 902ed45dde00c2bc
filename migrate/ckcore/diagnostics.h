// Diagnostics of the menu scanner and parser: "<line>: <message>" on a stream (standard error by default).
#pragma once

#include <ostream>
#include <string_view>

namespace Halyard {

class Diagnostics {
  public:
    explicit Diagnostics(std::ostream& out) : out_(out) {}
    /// Writes "%d: " (when `line` is nonzero), the message and a newline.
    void report(int line, std::string_view message) {
        if (line != 0) out_ << line << ": ";
        out_ << message << '\n';
        ++count_;
    }
    int count() const { return count_; }

  private:
    std::ostream& out_;
    int count_ = 0;
};

}  // namespace Halyard
