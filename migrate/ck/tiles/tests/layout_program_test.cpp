// The layout program interpreter: each opcode, the failures, and the porter's three page layouts.
#include "migrate/ck/tiles/layout_program.h"

#include <gtest/gtest.h>

#include <deque>

#include "migrate/ck/ck_messages.h"
#include "migrate/ck/tiles/page_layouts.h"
#include "migrate/ck/tiles/single_child_tiles.h"
#include "migrate/ck/tiles/tests/fake_window.h"

namespace Halyard {
namespace {

using testing::FakeWindow;

// The place field names the slot of LayoutContext::tiles that also receives the built tile, as
// ARecordWithAPlaceAlsoStoresItsTile shows.
constexpr LayoutRecord rec(std::int32_t op, std::int32_t first = 0, std::int32_t second = 0,
                           std::int32_t place = kNoPlace) {
    return {op, first, second, place};
}
// kEnd closes the innermost open container, and a kEnd with nothing open fails; kEndProgram stops
// the build, and a program without it fails too.
constexpr LayoutRecord kEndRec = rec(kEnd);
constexpr LayoutRecord kStop = rec(kEndProgram);

struct Placed {
    int window;
    Rect rect;
};

struct OpcodeCase {
    const char* name;
    std::vector<LayoutRecord> program;
    // Only the windows worth checking are listed; the others are not compared.
    std::vector<Placed> expected;  // after a layout pass over 300 x 250
};

/// Windows 0 to 2: "OK", "Wider", "Box".
std::vector<OpcodeCase> opcodeCases() {
    // Fixed buttons take their width and height packed into the second operand.
    const auto size = [](int w, int h) { return packSize(w, h); };
    // The fake measures 8 x 16 a character and the zero margin is 12, so "OK" is 16 + 12 = 28
    // square and "Wider" 52 wide; two buttons with the same second operand share the wider 52. The
    // combo is 21 plus 3 lines of 16 high, Static 16 + 6, TextLine 16 * 4 / 3 = 21. "Box" insets
    // its child by 16 and 20, leaving 300 - 32 by 250 - 40. The spread puts 300 - 20 between its
    // buttons, and TripleVertical gives each outer frame (300 - 20) / 2 = 140.
    return {
        {"FixedButton", {rec(kFixedButton, 0, size(32, 20)), kStop}, {{0, {0, 0, 32, 20}}}},
        {"CaptionButton", {rec(kCaptionButton, 0, kNoPlace), kStop}, {{0, {0, 0, 28, 28}}}},
        {"CaptionButtonsSharingAWidth",
         {rec(kRow), rec(kCaptionButton, 0, 4), rec(kCaptionButton, 1, 4), kEndRec, kStop},
         {{0, {0, 0, 52, 28}}, {1, {52, 0, 52, 28}}}},
        {"CaptionButtonWithoutVerticalMargin",
         {rec(kCaptionButtonNoMargin, 0), kStop},
         {{0, {0, 0, 28, 16}}}},
        {"BottomStretch",
         {rec(kBottomStretch), rec(kFixedButton, 0, size(10, 20)), rec(kFrame, 1), kEndRec, kStop},
         {{0, {0, 0, 10, 20}}, {1, {0, 20, 300, 230}}}},
        {"Column",
         {rec(kColumn), rec(kFixedButton, 0, size(10, 20)), rec(kFixedButton, 1, size(10, 20)), kEndRec,
          kStop},
         {{1, {0, 20, 10, 20}}}},
        {"ComboBox", {rec(kComboBox, 0, 3), kStop}, {{0, {0, 0, 300, 21 + 3 * 16}}}},
        {"Frame", {rec(kFrame, 0), kStop}, {{0, {0, 0, 300, 250}}}},
        {"FrameAlso", {rec(kFrameAlso, 0), kStop}, {{0, {0, 0, 300, 250}}}},
        {"GroupBox",
         {rec(kGroupBox, 2), rec(kFrame, 1), kEndRec, kStop},
         {{2, {0, 0, 300, 250}}, {1, {16, 20, 268, 210}}}},
        {"HorizontalSpread",
         {rec(kHorizontalSpread, 0), rec(kFixedButton, 0, size(10, 10)), rec(kFixedButton, 1, size(10, 10)),
          kEndRec, kStop},
         {{0, {0, 0, 10, 10}}, {1, {290, 0, 10, 10}}}},
        {"Indirect", {rec(kIndirect, 7), kStop}, {{2, {0, 0, 300, 250}}}},
        {"LeftStretch",
         {rec(kLeftStretch), rec(kFrame, 0), rec(kFixedButton, 1, size(50, 10)), kEndRec, kStop},
         {{0, {0, 0, 250, 250}}, {1, {250, 0, 50, 10}}}},
        {"RightStretch",
         {rec(kRightStretch), rec(kFixedButton, 1, size(50, 10)), rec(kFrame, 0), kEndRec, kStop},
         {{0, {50, 0, 250, 250}}, {1, {0, 0, 50, 10}}}},
        {"AddExistingTile", {rec(kAddTile, 7), kStop}, {{2, {0, 0, 300, 250}}}},
        {"Row",
         {rec(kRow), rec(kFixedButton, 0, size(10, 10)), rec(kFixedButton, 1, size(20, 10)), kEndRec, kStop},
         {{1, {10, 0, 20, 10}}}},
        {"Spacer",
         {rec(kColumn), rec(kSpacer, 5, 7), rec(kFixedButton, 0, size(10, 10)), kEndRec, kStop},
         {{0, {0, 7, 10, 10}}}},
        {"Static", {rec(kStatic, 3, 0), kStop}, {{0, {0, 0, 300, 22}}}},
        {"TextLine", {rec(kTextLine, 0), kStop}, {{0, {0, 0, 300, 21}}}},
        {"TopStretch",
         {rec(kTopStretch), rec(kFrame, 0), rec(kFixedButton, 1, size(10, 20)), kEndRec, kStop},
         {{0, {0, 0, 300, 230}}, {1, {0, 230, 10, 20}}}},
        {"TripleVertical",
         {rec(kTripleVertical), rec(kFrame, 0), rec(kFixedButton, 1, size(20, 10)), rec(kFrame, 2), kEndRec,
          kStop},
         {{0, {0, 0, 140, 250}}, {1, {140, 0, 20, 10}}, {2, {160, 0, 140, 250}}}},
    };
}

class Opcode : public ::testing::TestWithParam<OpcodeCase> {};

// Windows 0 to 2 are captioned "OK", "Wider" and "Box"; tile slot 7 is filled before the build so
// that Indirect and AddExistingTile find a frame over "Box" and stretch it to the whole 300 x 250.
TEST_P(Opcode, PlacesItsWindows) {
    FakeWindow ok("OK"), wider("Wider"), box("Box");
    LayoutContext context;
    context.windows = {&ok, &wider, &box};
    context.tiles[7] = makeTile<FrameTile>(&box);
    TilePtr root;
    // The recorded error text is streamed so a failed build shows why.
    ASSERT_EQ(buildLayout(GetParam().program, context, &root), platform::S_OK) << platform::takeErrorText();
    ASSERT_EQ(layOut(root.get(), 0, 0, 300, 250), platform::S_OK);
    FakeWindow* windows[] = {&ok, &wider, &box};
    for (const Placed& p : GetParam().expected)
        EXPECT_EQ(windows[p.window]->rect, p.rect) << "window " << p.window;
}

INSTANTIATE_TEST_SUITE_P(Layout, Opcode, ::testing::ValuesIn(opcodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The place field stores the very tile that sits in the tree: widening the stored frame to 33
// changes what the stored row measures.
TEST(LayoutProgram, ARecordWithAPlaceAlsoStoresItsTile) {
    FakeWindow w;
    LayoutContext context;
    context.windows = {&w};
    const LayoutRecord program[] = {rec(kRow, 0, 0, 3), rec(kFrame, 0, 0, 4), kEndRec, kStop};
    TilePtr root;
    ASSERT_EQ(buildLayout(program, context, &root), platform::S_OK);
    ASSERT_TRUE(context.tiles[3]);
    ASSERT_TRUE(context.tiles[4]);
    ASSERT_EQ(context.tiles[4]->SetWidth(33), platform::S_OK);
    EXPECT_EQ(tileWidth(context.tiles[3].get()), 33);
}

// layOut lifts a size under 200 to 200 and keeps larger ones; the page cases show the same for
// heights, where 120 x 90 and 50 x 50 end up 200 high (114 for the tabs plus 86 below).
TEST(LayoutProgram, TheLayoutPassRaisesTheSizeTo200) {
    FakeWindow w;
    LayoutContext context;
    context.windows = {&w};
    const LayoutRecord program[] = {rec(kFrame, 0), kStop};
    TilePtr root;
    ASSERT_EQ(buildLayout(program, context, &root), platform::S_OK);
    ASSERT_EQ(layOut(root.get(), 4, 5, 120, 300), platform::S_OK);
    EXPECT_EQ(w.rect, (Rect{4, 5, 200, 300}));
}

struct BadProgram {
    const char* name;
    std::vector<LayoutRecord> program;
};

class FailingProgram : public ::testing::TestWithParam<BadProgram> {};

// Every bad program fails the same way: E_FAIL, the internal-error text, and no root tile.
TEST_P(FailingProgram, EndsWithAnInternalError) {
    FakeWindow w("OK");
    LayoutContext context;
    context.windows = {&w};
    TilePtr root;
    EXPECT_EQ(buildLayout(GetParam().program, context, &root), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
    EXPECT_FALSE(root);
}

// Windows 5 and 9 lie past the single window and -3 before it; slot 12 is empty; TripleVertical
// takes only three children, so the fourth spacer is refused.
INSTANTIATE_TEST_SUITE_P(
    Layout, FailingProgram,
    ::testing::Values(BadProgram{"UnknownOpcode", {rec(22), kStop}},
                      BadProgram{"NegativeOpcode", {rec(-1), kStop}},
                      BadProgram{"WindowOutOfRange", {rec(kFrame, 5), kStop}},
                      BadProgram{"ButtonWithoutWindow", {rec(kCaptionButton, -3, kNoPlace), kStop}},
                      BadProgram{"GroupBoxWithoutWindow", {rec(kGroupBox, 9), kEndRec, kStop}},
                      BadProgram{"EndWithNothingOpen", {kEndRec, kStop}},
                      BadProgram{"NoEndOfProgram", {rec(kFrame, 0)}},
                      BadProgram{"AddOfAnEmptySlot", {rec(kAddTile, 12), kStop}},
                      BadProgram{"FourthColumn",
                                 {rec(kTripleVertical), rec(kSpacer), rec(kSpacer), rec(kSpacer),
                                  rec(kSpacer), kEndRec, kStop}}),
    [](const auto& info) { return std::string(info.param.name); });

// Caption buttons measure their caption while the program is being built, so an unmeasurable
// caption stops the build rather than the layout pass.
TEST(LayoutProgram, ACaptionThatCannotBeMeasuredEndsTheProgram) {
    FakeWindow w("OK");
    w.measurable = false;
    LayoutContext context;
    context.windows = {&w};
    const LayoutRecord program[] = {rec(kCaptionButton, 0, kNoPlace), kStop};
    TilePtr root;
    EXPECT_EQ(buildLayout(program, context, &root), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
}

// ---- The porter's page layouts ------------------------------------------------------------------

/// The main window with one page in its page area, laid out over a client area of the given size.
struct PorterWindow {
    // Each window is created in the deque, whose emplace_back keeps earlier elements in place, so
    // the pointers put into the contexts stay valid as it grows.
    explicit PorterWindow(bool toolbars) {
        const char* mainCaptions[] = {msg::kOpenSource, msg::kOpenTarget, msg::kSave,
                                      msg::kSaveAs,     msg::kClose,      msg::kHelp};
        for (const char* c : mainCaptions) main.windows.push_back(&windows.emplace_back(c));
        // The empty captions belong to the trees, lists and file name lines; the order follows
        // MenuPageWindow or ToolbarPageWindow.
        const std::vector<std::string> pageCaptions =
            toolbars
                ? std::vector<std::string>{msg::kSourceBox, "", "", msg::kAdd,
                                           msg::kTargetBox, "", "", msg::kRemove}
                : std::vector<std::string>{msg::kSourceBox, "", msg::kAdd,   msg::kReplace, "&Up", "&Down",
                                           msg::kTargetBox, "", msg::kRemove};
        for (const std::string& c : pageCaptions) page.windows.push_back(&windows.emplace_back(c));
        // The page is built first, then added as the child of the page area in kPageAreaSlot, and
        // only then is the main program built over that slot.
        EXPECT_EQ(buildLayout(toolbars ? toolbarPageLayout() : menuPageLayout(), page, &pageRoot),
                  platform::S_OK);
        main.tiles[kPageAreaSlot] = makeTile<PropertyPageTile>(&tabs);
        EXPECT_EQ(main.tiles[kPageAreaSlot]->Add(pageRoot.get()), platform::S_OK);
        EXPECT_EQ(buildLayout(mainWindowLayout(), main, &root), platform::S_OK);
    }
    // The cast holds because every window in both contexts comes from the deque of FakeWindow.
    Rect mainRect(int index) const { return static_cast<FakeWindow*>(main.windows[index])->rect; }
    Rect pageRect(int index) const { return static_cast<FakeWindow*>(page.windows[index])->rect; }

    std::deque<FakeWindow> windows;
    // The tab control is in neither context's window list; only the PropertyPageTile places it.
    FakeWindow tabs;
    LayoutContext main, page;
    TilePtr pageRoot, root;
};

using MainRects = std::vector<Rect>;

struct PageCase {
    const char* name;
    bool toolbars;
    int width, height;
    Rect tabs;
    std::vector<Rect> mainWindows;  // by MainWindowWindow
    std::vector<Rect> pageWindows;  // by MenuPageWindow or ToolbarPageWindow
};

class PageLayout : public ::testing::TestWithParam<PageCase> {};

// Layout starts from the main window's root; the page is reached only through the page area's
// tile, so page windows are placed from (0, 0) of the display area.
TEST_P(PageLayout, PlacesEveryWindow) {
    const PageCase& c = GetParam();
    PorterWindow w(c.toolbars);
    ASSERT_EQ(layOut(w.root.get(), 0, 0, c.width, c.height), platform::S_OK);
    EXPECT_EQ(w.tabs.rect, c.tabs);
    for (std::size_t i = 0; i < c.mainWindows.size(); ++i)
        EXPECT_EQ(w.mainRect(int(i)), c.mainWindows[i]) << "main window " << i;
    for (std::size_t i = 0; i < c.pageWindows.size(); ++i)
        EXPECT_EQ(w.pageRect(int(i)), c.pageWindows[i]) << "page window " << i;
}

// Captions measure 8 pixels a character and 16 high; "0" gives the margin 12, so buttons are 28 high.
// The open-file buttons share the width of their 20-character captions (172), the file buttons that of
// "Save &As..." (100). Below the pages: 10 + 28 + 10 + 28 + 10 = 86. The tab control's display area is 4
// narrower and 26 lower than the control. Group boxes: top inset 20, side inset 16. The copy buttons
// share the width of "&Replace >>" (100): the Menus page's middle column is 10 + 100 + 10 wide, the
// Toolbars page's 10 + 68 ("A&dd >>") + 10.
const MainRects kMinimumMain = {
    // The spread of 200 has no room for gaps, and the file buttons' row (4 x 100 + 4 x 10) leaves its
    // frame nothing: at the minimum the buttons run past the right edge.
    Rect{10, 124, 172, 28}, {182, 124, 172, 28}, {0, 162, 100, 28},
    {110, 162, 100, 28},    {220, 162, 100, 28}, {330, 162, 100, 28}};
// Rows below the tabs start at 554 + 10 = 564 and 564 + 28 + 10 = 602, and 602 + 28 + 10 = 640
// fills the height; at the minimum 114 + 10 = 124 and 162 likewise.
const MainRects kLargeMain = {
    // Gaps of (900 - 364) / 3 = 178; the frame before Save takes 900 - 440.
    Rect{188, 564, 172, 28}, {538, 564, 172, 28}, {460, 602, 100, 28},
    {570, 602, 100, 28},     {680, 602, 100, 28}, {790, 602, 100, 28}};

// At the minimum the 200 x 114 tabs give a 196 x 88 display area. Trees and lists are their boxes
// less 32 wide and 40 high: on the Menus page 38 - 32 = 6 by 68 - 40 = 28, and the target box of
// 88 - 48 = 40 leaves its tree 0 high. On the Toolbars page the outer columns are (196 - 88) / 2 =
// 54, the source list gets 68 - 40 - 21 = 7 and the target list shows 0.
INSTANTIATE_TEST_SUITE_P(
    Layout, PageLayout,
    ::testing::Values(
        // Display area 196 x 88: outer columns (196 - 120) / 2 = 38.
        PageCase{"MenusAtTheMinimum",
                 false,
                 120,
                 90,
                 {0, 0, 200, 114},
                 kMinimumMain,
                 {{0, 0, 38, 68},
                  {16, 20, 6, 28},
                  {48, 20, 100, 28},
                  {48, 58, 100, 28},
                  {116, 116, 32, 32},
                  {116, 158, 32, 32},
                  {158, 0, 38, 40},
                  {174, 20, 6, 0},
                  {158, 50, 68, 28}}},
        // Display area 896 x 528: outer columns 388; the source box 528 - 20 high, the target box 528 - 48.
        PageCase{"MenusLarge",
                 false,
                 900,
                 640,
                 {0, 0, 900, 554},
                 kLargeMain,
                 {{0, 0, 388, 508},
                  {16, 20, 356, 468},
                  {398, 20, 100, 28},
                  {398, 58, 100, 28},
                  {466, 116, 32, 32},
                  {466, 158, 32, 32},
                  {508, 0, 388, 480},
                  {524, 20, 356, 440},
                  {508, 490, 68, 28}}},
        PageCase{"ToolbarsAtTheMinimum",
                 true,
                 50,
                 50,
                 {0, 0, 200, 114},
                 kMinimumMain,
                 {{0, 0, 54, 68},
                  {16, 20, 22, 21},
                  {16, 41, 22, 7},
                  {64, 80, 68, 28},
                  {142, 0, 54, 40},
                  {158, 20, 22, 21},
                  {158, 41, 22, 0},
                  {142, 50, 68, 28}}},
        // The file name lines are 16 * 4 / 3 high; the lists take the rest of their boxes.
        PageCase{"ToolbarsLarge",
                 true,
                 900,
                 640,
                 {0, 0, 900, 554},
                 kLargeMain,
                 {{0, 0, 404, 508},
                  {16, 20, 372, 21},
                  {16, 41, 372, 447},
                  {414, 80, 68, 28},
                  {492, 0, 404, 480},
                  {508, 20, 372, 21},
                  {508, 41, 372, 419},
                  {492, 490, 68, 28}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Halyard
