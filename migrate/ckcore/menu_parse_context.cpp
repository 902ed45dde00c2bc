// Builds the parse event of each line from the parts the grammar recognises, and delivers it.
#include "migrate/ckcore/menu_parse_context.h"

#include <algorithm>
#include <string>

namespace Halyard {
namespace {
constexpr std::size_t kMaxIconName = 63;
}

void MenuParseContext::deliverCommonLines() {
    // Works only at a line boundary: once a token of the current line has been read, the grammar
    // owns that line. Each event reaches the source before endCommonLine reads past the line,
    // since its texts may view the piece just read.
    if (lineBegun_) return;
    ParseEvent event;
    while (scanner_.readCommonLine(event)) {
        source_.acceptEvent(event);
        scanner_.endCommonLine();
    }
}

void MenuParseContext::tokenRead(int token, const TokenValue& value) {
    lastTokenLine_ = value.line;
    // Token 0 is end of input and begins no line. The line of the first real token becomes the
    // event's line.
    if (!lineBegun_ && token != 0) {
        lineStart_ = value.line;
        lineBegun_ = true;
    }
}

void MenuParseContext::header(int token, const TokenValue& v) {
    event_.kind = static_cast<std::uint16_t>(token);
    label_ = v;
}

void MenuParseContext::subSection(int token, const TokenValue& v) {
    event_.kind = static_cast<std::uint16_t>(token);
    label_ = v;
    // Only a SubSectionLine carries a number; a bare sub-section gets 0.
    event_.subSectionNumber = token == tok::SubSectionLine ? v.number : 0;
}

void MenuParseContext::endHier() {
    event_.itemFlags |= itemflag::EndHier;
    // Each `<-` adds one, so `[<-<-Exit]` counts 2.
    ++event_.endHierCount;
}

void MenuParseContext::mark(const TokenValue& v) {
    event_.itemFlags |= itemflag::Mark;
    event_.markChar = static_cast<char>(v.number);
}

void MenuParseContext::mnemonic(const TokenValue& v) {
    event_.itemFlags |= itemflag::Mnemonic;
    event_.mnemonic = static_cast<char>(v.number);
}

void MenuParseContext::icon(const TokenValue& v) {
    event_.itemFlags |= itemflag::Icon;
    icon_ = v;
    // Names longer than 63 characters are cut to 63.
    icon_->length = std::min<std::uint32_t>(icon_->length, kMaxIconName);
}

void MenuParseContext::imageEntry(const TokenValue& slide, const TokenValue* label) {
    // A slide given alone serves as its own label.
    label_ = label ? *label : slide;
}

void MenuParseContext::accelerator(const TokenValue& key) {
    event_.subtype = ItemSubtype::Accelerator;
    label_ = key;
    event_.accelKey = key.number;
}

void MenuParseContext::endLabel(const TokenValue& v) {
    // For accelerators, the EndLabel value holds the modifier and KeyName flags the scanner
    // gathered. Other lines ignore it.
    if (event_.subtype == ItemSubtype::Accelerator) event_.accelFlags = static_cast<std::uint32_t>(v.number);
}

void MenuParseContext::toolSeparator() {
    event_.subtype = ItemSubtype::ToolSeparator;
    separatorLabel_ = true;
}

void MenuParseContext::toolField(int token, const TokenValue& v) {
    // ToolbarLineFields decides whether this field's text becomes the line's label.
    if (toolbarFields_.take(event_, token, v.number)) label_ = v;
}

void MenuParseContext::deliver(int kind) {
    // A kind already set by header or subSection outlasts the grammar's kind.
    if (event_.kind == 0) event_.kind = static_cast<std::uint16_t>(kind);
    event_.line = lineStart_;
    // The texts are read out of the scanner only now, when the line is complete; discardLine then
    // clears every part for the next line.
    event_.nameTag = text(nameTag_);
    event_.label = separatorLabel_ ? std::string_view("--") : text(label_);
    event_.macro = text(macro_);
    event_.icon = text(icon_);
    source_.acceptEvent(event_);
    discardLine();
}

void MenuParseContext::discardLine() {
    event_ = ParseEvent{};
    nameTag_.reset();
    label_.reset();
    macro_.reset();
    icon_.reset();
    separatorLabel_ = false;
    toolbarFields_ = ToolbarLineFields{};
    lineBegun_ = false;
}

void MenuParseContext::syntaxErrorLine(const TokenValue& newline) {
    diag_.report(newline.line, "\nSyntax Error Line: " + std::to_string(newline.line));
    discardLine();
}

}  // namespace Halyard
