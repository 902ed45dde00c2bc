// The menu parser: reads a whole menu file from a character source and hands it one event per line.
#pragma once

#include <iostream>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/code_page.h"

namespace Halyard {

/// Parses everything `source` yields, delivering events in file order; diagnostics go to `diagnostics`
/// as "<line>: <message>". Returns 0 when the input was accepted, 1 when the parse was abandoned (parser
/// stack overflow, an error that could not be recovered from); either way every line that was recognised
/// before has had its event, and callers do not treat 1 as a failure to load.
/// Parses in several threads may run at once.
int parseMenu(CharSource& source, LeadBytes leadBytes, std::ostream& diagnostics = std::cerr);

/// How a parse ended.
struct MenuParseEnd {
    bool accepted = false;     // parseMenu gave 0
    bool atLineStart = false;  // the input ended where a line could begin afresh (nothing of a line, a
                               // comment or a continued macro pending)
};

/// parseMenu, telling how the parse ended.
MenuParseEnd parseMenuToEnd(CharSource& source, LeadBytes leadBytes, std::ostream& diagnostics);

}  // namespace Halyard
