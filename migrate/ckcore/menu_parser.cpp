// Runs the generated parser over a character source; each thread may run a parse of its own.
#include "migrate/ckcore/menu_parser.h"

#include "migrate/ckcore/menu_parse_context.h"

int mnuparse();

namespace Halyard {
namespace {
thread_local MenuParseContext* g_current = nullptr;
}  // namespace

MenuParseContext& currentParse() {
    return *g_current;
}

int parseMenu(CharSource& source, LeadBytes leadBytes, std::ostream& diagnostics) {
    return parseMenuToEnd(source, leadBytes, diagnostics).accepted ? 0 : 1;
}

MenuParseEnd parseMenuToEnd(CharSource& source, LeadBytes leadBytes, std::ostream& diagnostics) {
    source.rewind();
    Diagnostics diag(diagnostics);
    MenuScanner scanner(source, leadBytes, diag);
    MenuParseContext context(scanner, source, diag);
    struct Current {
        explicit Current(MenuParseContext& c) { g_current = &c; }
        ~Current() { g_current = nullptr; }
    } current(context);
    const bool accepted = mnuparse() == 0;
    return {accepted, scanner.endedAtLineStart()};
}

}  // namespace Halyard
