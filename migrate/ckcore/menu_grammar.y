/* Grammar of menu files. Each rule that describes a line hands one event to the character source. */
%code top {
// The parser's state and value stacks hold 150 entries; pushing a 151st ends the parse.
#define YYINITDEPTH 151
#define YYMAXDEPTH 151
}

%code requires {
#include "migrate/ckcore/menu_scanner.h"
}

%code {
#include <cstring>

#include "migrate/ckcore/menu_parse_context.h"

namespace {
using Halyard::currentParse;
using Halyard::ItemSubtype;
namespace tok = Halyard::tok;
namespace itemflag = Halyard::itemflag;
}

int mnulex(Halyard::TokenValue* value);
void mnuerror(const char* message);
}

%define api.prefix {mnu}
%define api.pure full
%define api.value.type {Halyard::TokenValue}

%token COMMENT_SECTION 257 BUTTONS_SECTION 258 AUX_SECTION 259 POP_SECTION 260 IMAGE_SECTION 261
%token SCREEN_SECTION 262 TABLET_SECTION 263 MENUGROUP 264 USER_SECTION 265
%token SUB_SECTION_LINE 266 SUB_SECTION 267 NAME_TAG 268 BLANK_LINE 269 MACRO 270
%token ACCELERATORS_SECTION 271 HELPSTRINGS_SECTION 272 TOOLBARS_SECTION 273
%token BEGIN_LABEL 274 ITEM_SEPARATOR 275 BEGIN_HIER 276 END_HIER 277 ITEM_GRAY 278 ITEM_MARK 279
%token ITEM_MNEMONIC 280 ITEM_ICON 281 ITEM_DIESEL 282 ITEM_STRING 283 END_LABEL 284 HELP_STRING 285
%token SLIDE_NAME 286 ILABELTEXT 287 BLANK_ILABEL_TEXT 288 SLIDE_LIB 289 BLANK_ICON 290 ACCEL_CHAR 291
%token TOOL_TOOLBAR 297 TOOL_BUTTON 298 TOOL_FLYOUT 299 TOOL_CONTROL 300 TOOL_SEPARATOR 301
%token TOOL_LABEL_STRING 302 TOOL_LABEL_NUMERIC 303 TOOL_ATTRIBUTE 304 TOOL_ORIENTATION 305 CONTROL_KIND 306
%token SCAN_ERROR 307

%%

file:
    %empty
  | file line            { currentParse().scanner().recycleTexts(yychar == MNUEMPTY ? nullptr : &yylval); }
  ;

line:
    '\n'                 { currentParse().discardLine(); }
  | BLANK_LINE '\n'      { currentParse().deliver(tok::BlankLine); }
  | header '\n'          { currentParse().deliver(0); }
  | SUB_SECTION_LINE '\n' { currentParse().subSection(tok::SubSectionLine, $1); currentParse().deliver(0); }
  | SUB_SECTION '\n'     { currentParse().subSection(tok::SubSection, $1); currentParse().deliver(0); }
  | item '\n'            { currentParse().deliver(tok::Item); }
  | error '\n'           { currentParse().syntaxErrorLine($2); yyerrok; }
  ;

header:
    BUTTONS_SECTION      { currentParse().header(tok::ButtonsSection, $1); }
  | AUX_SECTION          { currentParse().header(tok::AuxSection, $1); }
  | POP_SECTION          { currentParse().header(tok::PopSection, $1); }
  | IMAGE_SECTION        { currentParse().header(tok::ImageSection, $1); }
  | SCREEN_SECTION       { currentParse().header(tok::ScreenSection, $1); }
  | TABLET_SECTION       { currentParse().header(tok::TabletSection, $1); }
  | MENUGROUP            { currentParse().header(tok::MenuGroup, $1); }
  | USER_SECTION         { currentParse().header(tok::UserSection, $1); }
  | ACCELERATORS_SECTION { currentParse().header(tok::AcceleratorsSection, $1); }
  | HELPSTRINGS_SECTION  { currentParse().header(tok::HelpStringsSection, $1); }
  | TOOLBARS_SECTION     { currentParse().header(tok::ToolbarsSection, $1); }
  ;

item:
    name_tag_opt label macro_opt
  | MACRO                { currentParse().macro($1); }
  ;

name_tag_opt:
    %empty
  | NAME_TAG             { currentParse().nameTag($1); }
  ;

macro_opt:
    %empty
  | MACRO                { currentParse().macro($1); }
  ;

label:
    BEGIN_LABEL label_body END_LABEL { currentParse().endLabel($3); }
  ;

label_body:
    markers text_opt
  | HELP_STRING          { currentParse().label($1); }
  | image_body
  | ACCEL_CHAR           { currentParse().accelerator($1); }
  | tool_body
  ;

markers:
    %empty
  | markers marker
  ;

marker:
    ITEM_SEPARATOR       { currentParse().flag(itemflag::Separator); }
  | BEGIN_HIER           { currentParse().flag(itemflag::BeginHier); }
  | END_HIER             { currentParse().endHier(); }
  | ITEM_GRAY            { currentParse().flag(itemflag::Gray); }
  | ITEM_MARK            { currentParse().mark($1); }
  | ITEM_MNEMONIC        { currentParse().mnemonic($1); }
  | ITEM_ICON            { currentParse().icon($1); }
  | ITEM_DIESEL          { currentParse().flag(itemflag::Diesel); }
  ;

text_opt:
    %empty
  | ITEM_STRING          { currentParse().label($1); }
  ;

image_body:
    BLANK_ICON
  | BLANK_ILABEL_TEXT    { currentParse().label($1); }
  | SLIDE_LIB SLIDE_NAME { currentParse().imageEntry($2, nullptr); }
  | SLIDE_LIB SLIDE_NAME ILABELTEXT { currentParse().imageEntry($2, &$3); }
  | SLIDE_NAME           { currentParse().imageEntry($1, nullptr); }
  | SLIDE_NAME ILABELTEXT { currentParse().imageEntry($1, &$2); }
  ;

tool_body:
    TOOL_SEPARATOR       { currentParse().toolSeparator(); }
  | tool_type tool_fields
  ;

tool_type:
    TOOL_TOOLBAR         { currentParse().toolType(ItemSubtype::ToolbarDefinition); }
  | TOOL_BUTTON          { currentParse().toolType(ItemSubtype::Button); }
  | TOOL_FLYOUT          { currentParse().toolType(ItemSubtype::Flyout); }
  | TOOL_CONTROL         { currentParse().toolType(ItemSubtype::Control); }
  ;

tool_fields:
    %empty
  | tool_fields tool_field
  ;

tool_field:
    TOOL_LABEL_STRING    { currentParse().toolField(tok::ToolLabelString, $1); }
  | TOOL_LABEL_NUMERIC   { currentParse().toolField(tok::ToolLabelNumeric, $1); }
  | TOOL_ATTRIBUTE       { currentParse().toolField(tok::ToolAttribute, $1); }
  | TOOL_ORIENTATION     { currentParse().toolField(tok::ToolOrientation, $1); }
  | CONTROL_KIND         { currentParse().toolField(tok::ControlKind, $1); }
  ;

%%

static_assert(POP_SECTION == tok::PopSection && TOOLBARS_SECTION == tok::ToolbarsSection);
static_assert(ITEM_STRING == tok::ItemString && SCAN_ERROR == tok::ScanError && CONTROL_KIND == tok::ControlKind);
static_assert(ACCEL_CHAR == tok::AccelChar && TOOL_TOOLBAR == tok::ToolToolbar);

int mnulex(Halyard::TokenValue* value) {
    auto& parse = currentParse();
    // Between two lines every action has run, so the lines the scanner reads whole go straight through.
    parse.deliverCommonLines();
    int token = parse.scanner().next(*value);
    parse.tokenRead(token, *value);
    return token;
}

// Reported on the line of the token the parser could not take, the last one read.
void mnuerror(const char* message) {
    auto& parse = currentParse();
    bool exhausted = std::strcmp(message, "memory exhausted") == 0;
    parse.diagnostics().report(parse.lastTokenLine(), exhausted ? "Parser stack overflow" : "Syntax error");
}
