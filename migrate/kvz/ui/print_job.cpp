// Printing: the print dialog, then the lines in their colours with the rule and the page footer.
#include "migrate/kvz/ui/print_job.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "migrate/kvz/editor/line_colours.h"
#include "migrate/kvz/editor/print_layout.h"
#include "migrate/kvz/ui/sec_edit_view.h"

namespace kvz {

// If the painter cannot begin on the printer, this returns 0 and prints nothing. The font metrics
// are taken against the printer device, so the line height and text advances are in the same
// printer pixels as the page rectangle.
int printDocument(QPrinter& printer, SECEditView& view) {
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    QFont font = view.textFont();
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    // The minimum of 1 keeps the line height positive, because layoutPages divides the page height
    // by it.
    const int lineHeight = std::max(1, metrics.height());
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int pageWidth = page.width();
    EditDocument& doc = view.ctrl().document();
    const Colourer colourer(view.config());
    LineColours colours(doc, colourer);
    const int tab = std::max(1, view.config().editorOptions().tabSize);
    const auto pages = layoutPages(doc.lineCount(), page.height(), lineHeight);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const PrintedPage& printed = pages[p];
        // A new page is started only between pages, so the first page is never preceded by a blank
        // sheet.
        if (p > 0) printer.newPage();
        for (int i = 0; i < printed.lineCount; ++i) {
            const int line = printed.firstLine + i;
            const std::string_view text = doc.line(line);
            // drawText takes a baseline, so each row is placed at its top plus the font's ascent.
            const int baseline = i * lineHeight + metrics.ascent();
            // The column counts printed characters across the whole line rather than per run, so
            // tab stops stay aligned when a tab falls in a later colour run. Example: with a tab
            // size of 4 and column 6, 4 - 6 % 4 = 2 blanks are added, reaching column 8.
            int column = 0;
            int x = 0;
            for (const auto& run : colours.runs(line)) {
                // Tabs become the blanks up to the next tab stop.
                std::string shown;
                for (int c = run.start; c < run.start + run.length; ++c) {
                    if (text[c] == '\t') {
                        const int blanks = tab - column % tab;
                        shown.append(blanks, ' ');
                        column += blanks;
                    } else {
                        shown += text[c];
                        ++column;
                    }
                }
                const QString piece = QString::fromLocal8Bit(shown);
                painter.setPen(view.foreground(run.group));
                painter.drawText(x, baseline, piece);
                // Each run starts where the previous run's measured text ended, so runs in
                // different colours join without gaps.
                x += metrics.horizontalAdvance(piece);
            }
        }
        painter.setPen(Qt::black);
        // The rule and the footer are drawn in black whatever colour the last run of text used.
        if (printed.rule) painter.drawLine(0, printed.ruleY, pageWidth, printed.ruleY);
        if (printed.footer)
            painter.drawText(QRect(0, printed.footerY, pageWidth, lineHeight),
                             Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(printed.footerText));
    }
    painter.end();
    return static_cast<int>(pages.size());
}

// The printer uses high resolution. This returns false both when the dialog is cancelled and when
// printDocument printed no pages, including the case where the painter failed to start.
bool printWithDialog(SECEditView& view, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print");
    if (dialog.exec() != QDialog::Accepted) return false;
    return printDocument(printer, view) > 0;
}

}  // namespace kvz
