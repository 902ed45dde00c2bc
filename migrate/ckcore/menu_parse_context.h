// The state one menu parse keeps between the grammar's actions: the scanner, and the event being built.
#pragma once

#include <optional>
#include <string>

#include "migrate/ckcore/char_source.h"
#include "migrate/ckcore/diagnostics.h"
#include "migrate/ckcore/menu_scanner.h"
#include "migrate/ckcore/toolbar_line_fields.h"

namespace Halyard {

class MenuParseContext {
  public:
    MenuParseContext(MenuScanner& scanner, CharSource& source, Diagnostics& diagnostics)
        : scanner_(scanner), source_(source), diag_(diagnostics) {}

    MenuScanner& scanner() { return scanner_; }
    Diagnostics& diagnostics() { return diag_; }

    /// Between two lines, delivers the common lines that follow, which the scanner reads whole.
    void deliverCommonLines();
    /// Called by the parser for every token it reads; remembers where a line begins.
    void tokenRead(int token, const TokenValue& value);
    /// The line of the token read last.
    int lastTokenLine() const { return lastTokenLine_; }

    // Parts of the current line, set by the grammar's actions as they are recognised.
    void header(int token, const TokenValue& v);
    void subSection(int token, const TokenValue& v);
    void nameTag(const TokenValue& v) { nameTag_ = v; }
    void macro(const TokenValue& v) { macro_ = v; }
    void label(const TokenValue& v) { label_ = v; }
    void flag(std::uint32_t f) { event_.itemFlags |= f; }
    void endHier();
    void mark(const TokenValue& v);
    void mnemonic(const TokenValue& v);
    void icon(const TokenValue& v);
    void imageEntry(const TokenValue& slide, const TokenValue* label);
    void accelerator(const TokenValue& key);
    void endLabel(const TokenValue& v);
    void toolType(ItemSubtype subtype) { event_.subtype = subtype; }
    void toolSeparator();
    void toolField(int token, const TokenValue& v);

    /// Hands the finished line to the character source as an event of `kind`, then starts a new line.
    void deliver(int kind);
    /// Starts a new line without an event (empty lines, lines in error).
    void discardLine();
    /// Reports the end of a line in error: "\nSyntax Error Line: %d".
    void syntaxErrorLine(const TokenValue& newline);

  private:
    /// A text of the line, kept as its place in the scanner's texts (which may move until the line ends).
    using Part = std::optional<TokenValue>;

    std::string_view text(const Part& part) const { return part ? scanner_.text(*part) : std::string_view(); }

    MenuScanner& scanner_;
    CharSource& source_;
    Diagnostics& diag_;
    ParseEvent event_;  // all but the texts
    Part nameTag_, label_, macro_, icon_;
    bool separatorLabel_ = false;  // a toolbar separator's label is "--"
    ToolbarLineFields toolbarFields_;
    bool lineBegun_ = false;
    int lineStart_ = 1;
    int lastTokenLine_ = 0;
};

/// The context of the parse running now; the grammar's actions and the scanner hook reach it here.
MenuParseContext& currentParse();

}  // namespace Halyard
