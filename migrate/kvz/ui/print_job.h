// Printing the editor's text through Qt's printer, laid out by the engine's page layout.
#pragma once

class QPrinter;
class QWidget;

namespace kvz {

class SECEditView;

/// Prints every line of the view's document with the view's font and colours, page by page as
/// layoutPages says, with the rule and the "Page: %d" footer where there is room. Returns the number
/// of pages printed; 0 when the printer could not be started.
int printDocument(QPrinter& printer, SECEditView& view);

/// The Print button: the print dialog (with the printer's page set-up), then printing. False when the
/// user cancelled or nothing could be printed.
bool printWithDialog(SECEditView& view, QWidget* parent);

}  // namespace kvz
