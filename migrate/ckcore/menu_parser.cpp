// Runs the generated parser over a character source, one parse at a time in the process.
#include "migrate/ckcore/menu_parser.h"

#include <mutex>

#include "migrate/ckcore/menu_parse_context.h"

int mnuparse();

namespace Halyard {
namespace {
std::mutex g_parseMutex;
MenuParseContext* g_current = nullptr;
}  // namespace

MenuParseContext& currentParse() {
    return *g_current;
}

int parseMenu(CharSource& source, LeadBytes leadBytes, std::ostream& diagnostics) {
    std::lock_guard lock(g_parseMutex);
    source.rewind();
    Diagnostics diag(diagnostics);
    MenuScanner scanner(source, leadBytes, diag);
    MenuParseContext context(scanner, source, diag);
    struct Current {
        explicit Current(MenuParseContext& c) { g_current = &c; }
        ~Current() { g_current = nullptr; }
    } current(context);
    return mnuparse() == 0 ? 0 : 1;
}

}  // namespace Halyard
