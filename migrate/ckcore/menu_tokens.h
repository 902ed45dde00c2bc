// Token codes of the menu scanner and parser, item flags, and the parse event handed to the character source.
#pragma once

#include <cstdint>
#include <string_view>

namespace Halyard {

/// The parser's token codes. They double as the line and section kinds stored per line of a file image.
namespace tok {
constexpr int EndOfInput = 0;
constexpr int Newline = 10;
constexpr int Error = 256;  // the parser's own error token
constexpr int CommentSection = 257;
constexpr int ButtonsSection = 258;
constexpr int AuxSection = 259;
constexpr int PopSection = 260;
constexpr int ImageSection = 261;
constexpr int ScreenSection = 262;
constexpr int TabletSection = 263;
constexpr int MenuGroup = 264;
constexpr int UserSection = 265;
constexpr int SubSectionLine = 266;
constexpr int SubSection = 267;
constexpr int NameTag = 268;
constexpr int BlankLine = 269;
constexpr int Macro = 270;
constexpr int AcceleratorsSection = 271;
constexpr int HelpStringsSection = 272;
constexpr int ToolbarsSection = 273;
constexpr int BeginLabel = 274;
constexpr int ItemSeparator = 275;
constexpr int BeginHier = 276;
constexpr int EndHier = 277;
constexpr int ItemGray = 278;
constexpr int ItemMark = 279;
constexpr int ItemMnemonic = 280;
constexpr int ItemIcon = 281;
constexpr int ItemDiesel = 282;
constexpr int ItemString = 283;
constexpr int EndLabel = 284;
constexpr int HelpString = 285;
constexpr int SlideName = 286;
constexpr int ILabelText = 287;
constexpr int BlankILabelText = 288;
constexpr int SlideLib = 289;
constexpr int BlankIcon = 290;
constexpr int AccelChar = 291;
constexpr int ToolToolbar = 297;
constexpr int ToolButton = 298;
constexpr int ToolFlyout = 299;
constexpr int ToolControl = 300;
constexpr int ToolSeparator = 301;
constexpr int ToolLabelString = 302;
constexpr int ToolLabelNumeric = 303;
constexpr int ToolAttribute = 304;
constexpr int ToolOrientation = 305;
constexpr int ControlKind = 306;
constexpr int ScanError = 307;  // returned by the scanner after a lexical error

/// The kind of every item-like line (pop-up item, toolbar line, help string, accelerator, image entry,
/// macro).
constexpr int Item = ItemString;

/// True for the codes of section headers.
constexpr bool isSectionHeader(int kind) {
    return (kind >= CommentSection && kind <= UserSection) || kind == AcceleratorsSection ||
           kind == HelpStringsSection || kind == ToolbarsSection;
}
}  // namespace tok

/// Item flags of pop-up items, set by the label markers.
namespace itemflag {
constexpr std::uint32_t Gray = 0x1;
constexpr std::uint32_t Icon = 0x4;
constexpr std::uint32_t Mark = 0x8;
constexpr std::uint32_t BeginHier = 0x10;
constexpr std::uint32_t Separator = 0x800;
constexpr std::uint32_t EndHier = 0x10000;
constexpr std::uint32_t Mnemonic = 0x20000;
constexpr std::uint32_t Diesel = 0x40000;
}  // namespace itemflag

/// Accelerator modifier flags (the end-label value of an accelerator label).
namespace accelflag {
constexpr std::uint32_t Shift = 0x1;
constexpr std::uint32_t Control = 0x2;
constexpr std::uint32_t Alt = 0x4;
constexpr std::uint32_t KeyName = 0x1000;  // the key was given by name ("F1"), not as a character
constexpr std::uint32_t Toolbar = 0x10;
constexpr std::uint32_t Internal = 0x20;
}  // namespace accelflag

/// What kind of item line an event describes. Zero is reserved for toolbar definitions (`_Toolbar`).
enum class ItemSubtype : std::int32_t {
    ToolbarDefinition = 0,
    Button = 1,
    Flyout = 2,
    Control = 3,
    ToolSeparator = 4,
    Accelerator = 5,
    Plain = 6,  // pop-up, screen, image and help lines and macro-only lines
};

/// One recognised line construct, delivered by the parser in file order. Texts are valid only during
/// delivery; an absent part has a null data pointer.
struct ParseEvent {
    std::uint16_t kind = 0;  // a token code: section code, 266/267, 269, or 283 for an item
    int line = 0;            // number of the line the construct begins on, from 1
    std::string_view nameTag;
    std::string_view label;
    std::string_view macro;
    std::uint32_t itemFlags = 0;
    int endHierCount = 0;  // number of `<-` markers
    char mnemonic = 0;
    char markChar = 0;
    std::string_view icon;  // at most 63 characters
    ItemSubtype subtype = ItemSubtype::Plain;
    // Toolbar definition lines.
    int orientation = 0;
    int visibility = 0;
    int positionX = 0;
    int positionY = 0;
    int rows = 0;
    // Accelerator lines.
    int accelKey = 0;
    std::uint32_t accelFlags = 0;
    // Sub-section lines (`**name n`).
    int subSectionNumber = 0;
};

}  // namespace Halyard
