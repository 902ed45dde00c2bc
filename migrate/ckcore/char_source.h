// What the menu parser reads from: characters in, parse events out.
#pragma once

#include "migrate/ckcore/menu_tokens.h"

namespace Halyard {

class CharSource {
  public:
    static constexpr int kEnd = -1;

    virtual ~CharSource() = default;
    /// The next character (0..255); kEnd at end of input or when reading fails, and on every call after.
    virtual int readChar() = 0;
    /// Takes one parse event; events arrive in file order.
    virtual void acceptEvent(const ParseEvent& event) = 0;
    /// Goes back to the first character, before a parse.
    virtual void rewind() = 0;
};

}  // namespace Halyard
