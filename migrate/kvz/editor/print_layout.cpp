// The page layout of printing.
#include "migrate/kvz/editor/print_layout.h"

#include <algorithm>

#include "migrate/kvz/editor/edit_messages.h"

namespace kvz {

// An empty document still gets one page with one line slot.
std::vector<PrintedPage> layoutPages(int documentLines, int pageHeight, int lineHeight) {
    documentLines = std::max(documentLines, 1);
    const bool usable = pageHeight > 0 && lineHeight > 0;
    // With a non-positive height every page holds one line, and no rule or footer is set.
    int perPage = 1;
    if (usable) {
        // Twice the heights, so that half lines stay whole numbers.
        const long page2 = 2L * pageHeight, line2 = 2L * lineHeight;
        // This counts the lines that leave a line and a half below them: a page of 100 with lines
        // of 10 gives (200 - 30) / 20 = 8.
        perPage = static_cast<int>((page2 - 3L * lineHeight) / line2);
        if (perPage < 1) perPage = static_cast<int>(std::max(1L, page2 / line2));
    }
    std::vector<PrintedPage> pages;
    for (int first = 0; first < documentLines; first += perPage) {
        PrintedPage page;
        page.number = static_cast<int>(pages.size()) + 1;
        page.firstLine = first;
        page.lineCount = std::min(perPage, documentLines - first);
        if (usable) {
            const long textBottom = static_cast<long>(page.lineCount) * lineHeight;
            // The rule fits when the text's bottom plus half a line stays on the page, doubled so
            // the half stays exact.
            page.rule = 2 * textBottom + lineHeight <= 2L * pageHeight;
            page.ruleY = static_cast<int>(textBottom + lineHeight / 2);
            page.footer = 2 * textBottom + 3L * lineHeight <= 2L * pageHeight;
            // The footer's line starts where the rule is drawn.
            page.footerY = page.ruleY;
        }
        if (page.footer) page.footerText = editorMessage(IDS_SEC_PAGE, {}, page.number);
        pages.push_back(std::move(page));
    }
    return pages;
}

}  // namespace kvz
