// The page layout of printing: lines per page, and where the rule and the "Page: %d" footer go.
#pragma once

#include <string>
#include <vector>

namespace kvz {

/// One printed page, in device units from the top of the printable area.
struct PrintedPage {
    int number = 1;
    int firstLine = 0;  // index of the document's first line on this page
    int lineCount = 0;
    bool rule = false;  // a horizontal rule half a line below the text
    int ruleY = 0;
    bool footer = false;  // "Page: %d" below the rule
    int footerY = 0;      // top of the footer's line
    std::string footerText;
};

/// Lays out `documentLines` lines of height `lineHeight` on pages whose printable height is `pageHeight`.
/// A page holds as many lines as leave a line and a half below them for the rule and the footer; when not
/// even one line fits that way, it holds what fits and the rule and footer appear only where there is room
/// (the rule needs half a line below the text, the footer a line and a half). At least one page, and at
/// least one line per page. Non-positive metrics give one page per line without rule or footer.
std::vector<PrintedPage> layoutPages(int documentLines, int pageHeight, int lineHeight);

}  // namespace kvz
