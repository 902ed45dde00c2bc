// Tiles: the sizes each class measures, takes and passes on, where it places its windows, and failures.
#include <gtest/gtest.h>

#include "migrate/ck/ck_messages.h"
#include "migrate/ck/tiles/container_tiles.h"
#include "migrate/ck/tiles/leaf_tiles.h"
#include "migrate/ck/tiles/single_child_tiles.h"
#include "migrate/ck/tiles/tests/fake_window.h"

namespace Halyard {
namespace {

using testing::FakeWindow;

// EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions returning
// void.
TilePtr fixedButton(FakeWindow& w, int width, int height) {
    TilePtr t;
    EXPECT_EQ(ButtonTile::fixed(&w, width, height, &t), platform::S_OK);
    return t;
}

TilePtr captionButton(FakeWindow& w, WidthSlot slot = nullptr, bool margin = true) {
    TilePtr t;
    EXPECT_EQ(ButtonTile::fromCaption(&w, std::move(slot), margin, &t), platform::S_OK);
    return t;
}

TilePtr spread(int direction, int extent) {
    TilePtr t;
    EXPECT_EQ(SpreadTile::create(direction, extent, &t), platform::S_OK);
    return t;
}

// A failing ASSERT here ends only this helper, not the calling test.
void add(const TilePtr& parent, const TilePtr& child) {
    ASSERT_EQ(parent->Add(child.get()), platform::S_OK);
}

// A lone child starts at the spread's corner whatever the extent.
TEST(Spread, OneChildSitsAtItsStart) {
    FakeWindow a;
    TilePtr s = spread(SpreadTile::Horizontal, 100);
    add(s, fixedButton(a, 10, 5));
    ASSERT_EQ(s->Move(7, 3), platform::S_OK);
    EXPECT_EQ(a.rect, (Rect{7, 3, 10, 5}));
}

// The spare 100 - 40 = 60 goes into the two gaps, 30 each: b at 10 + 30 = 40, c at 40 + 20 + 30 =
// 90.
TEST(Spread, ThreeChildrenOf10_20_10In100HaveGapsOf30) {
    FakeWindow a, b, c;
    TilePtr s = spread(SpreadTile::Horizontal, 100);
    add(s, fixedButton(a, 10, 5));
    add(s, fixedButton(b, 20, 5));
    add(s, fixedButton(c, 10, 5));
    ASSERT_EQ(s->Move(0, 0), platform::S_OK);
    EXPECT_EQ(a.rect.x, 0);
    EXPECT_EQ(b.rect.x, 40);
    EXPECT_EQ(c.rect.x, 90);
}

// Created with extent 0, the vertical spread takes 50 from SetHeight: 50 - 20 leaves one gap of
// 30, so b sits at 10 + 30 = 40, and its width is the wider child's 30.
TEST(Spread, VerticalSpreadsHeightsAndTakesItsExtentFromSetHeight) {
    FakeWindow a, b;
    TilePtr s = spread(SpreadTile::Vertical, 0);
    add(s, fixedButton(a, 30, 10));
    add(s, fixedButton(b, 20, 10));
    ASSERT_EQ(s->SetHeight(50), platform::S_OK);
    ASSERT_EQ(s->Move(0, 0), platform::S_OK);
    EXPECT_EQ(b.rect.y, 40);
    EXPECT_EQ(tileWidth(s.get()), 30);
    EXPECT_EQ(tileHeight(s.get()), 50);
}

// The children's 40 exceeds the extent of 30; the gap stops at 0 rather than going negative, so b
// follows a at 20.
TEST(Spread, ChildrenWiderThanTheExtentGetNoGap) {
    FakeWindow a, b;
    TilePtr s = spread(SpreadTile::Horizontal, 30);
    add(s, fixedButton(a, 20, 5));
    add(s, fixedButton(b, 20, 5));
    ASSERT_EQ(s->Move(0, 0), platform::S_OK);
    EXPECT_EQ(b.rect.x, 20);
}

// Only Horizontal and Vertical are accepted; the failure leaves the out-pointer empty and records
// the internal error.
TEST(Spread, AnUnknownDirectionIsAnInternalError) {
    TilePtr t;
    EXPECT_EQ(SpreadTile::create(2, 100, &t), platform::E_FAIL);
    EXPECT_FALSE(t);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
}

// The first child takes what the fixed button leaves: 50 - 80 gives 0, 200 - 80 gives 120. On Move
// the frame sits at 5 and the button right after it at 5 + 120.
TEST(Stretch, LeftStretchShortOfWidthGivesItsStretchChildNothing) {
    FakeWindow frame, button;
    TilePtr row = makeTile<LeftStretchTile>();
    TilePtr stretch = makeTile<FrameTile>(&frame);
    add(row, stretch);
    add(row, fixedButton(button, 80, 20));
    ASSERT_EQ(row->SetWidth(50), platform::S_OK);
    EXPECT_EQ(tileWidth(stretch.get()), 0);
    ASSERT_EQ(row->SetWidth(200), platform::S_OK);
    EXPECT_EQ(tileWidth(stretch.get()), 120);
    ASSERT_EQ(row->SetHeight(20), platform::S_OK);
    ASSERT_EQ(row->Move(5, 6), platform::S_OK);
    EXPECT_EQ(frame.rect, (Rect{5, 6, 120, 20}));
    EXPECT_EQ(button.rect, (Rect{125, 6, 80, 20}));
}

// The button keeps its 30 and the last child gets 100 - 30 = 70.
TEST(Stretch, RightStretchGivesTheSpareWidthToItsLastChild) {
    FakeWindow button, frame;
    TilePtr row = makeTile<RightStretchTile>();
    add(row, fixedButton(button, 30, 10));
    TilePtr stretch = makeTile<FrameTile>(&frame);
    add(row, stretch);
    ASSERT_EQ(row->SetWidth(100), platform::S_OK);
    EXPECT_EQ(tileWidth(stretch.get()), 70);
    EXPECT_EQ(tileWidth(row.get()), 100);
}

// Both orders give the button 25 and the frame 100 - 25 = 75 with the full width 60; the top
// variant places the frame first, the bottom one after the button at y 25.
TEST(Stretch, TopAndBottomStretchGiveTheSpareHeight) {
    for (bool top : {true, false}) {
        FakeWindow frame, button;
        TilePtr column = top ? makeTile<TopStretchTile>() : makeTile<BottomStretchTile>();
        TilePtr stretch = makeTile<FrameTile>(&frame);
        if (top) add(column, stretch);
        add(column, fixedButton(button, 40, 25));
        if (!top) add(column, stretch);
        ASSERT_EQ(column->SetWidth(60), platform::S_OK);
        ASSERT_EQ(column->SetHeight(100), platform::S_OK);
        ASSERT_EQ(column->Move(0, 0), platform::S_OK);
        EXPECT_EQ(frame.rect, (Rect{0, top ? 0 : 25, 60, 75})) << top;
        EXPECT_EQ(button.rect.y, top ? 75 : 0) << top;
        EXPECT_EQ(tileHeight(column.get()), 100);
        EXPECT_EQ(tileWidth(column.get()), 60);
    }
}

// These two keep the size they are given and pass none of it to their child, which stays at 0; the
// same child is added to both.
TEST(Stretch, PlainStretchTilesOnlyStoreTheirSize) {
    FakeWindow frame;
    TilePtr row = makeTile<HorizontalStretchTile>();
    TilePtr child = makeTile<FrameTile>(&frame);
    add(row, child);
    ASSERT_EQ(row->SetWidth(90), platform::S_OK);
    EXPECT_EQ(tileWidth(row.get()), 90);
    EXPECT_EQ(tileWidth(child.get()), 0);
    TilePtr column = makeTile<VerticalStretchTile>();
    add(column, child);
    ASSERT_EQ(column->SetHeight(70), platform::S_OK);
    EXPECT_EQ(tileHeight(column.get()), 70);
    EXPECT_EQ(tileHeight(child.get()), 0);
}

// A row sums widths (10 + 20) and takes the tallest height; a column takes the widest width and
// sums heights (30 + 12), refuses another height with S_FALSE, and stacks b at 2 + 30.
TEST(RowAndColumn, MeasureAndPlaceTheirChildren) {
    FakeWindow a, b;
    TilePtr row = makeTile<RowTile>();
    add(row, fixedButton(a, 10, 30));
    add(row, fixedButton(b, 20, 12));
    EXPECT_EQ(tileWidth(row.get()), 30);
    EXPECT_EQ(tileHeight(row.get()), 30);
    ASSERT_EQ(row->Move(1, 2), platform::S_OK);
    EXPECT_EQ(b.rect, (Rect{11, 2, 20, 12}));

    TilePtr column = makeTile<ColumnTile>();
    add(column, fixedButton(a, 10, 30));
    add(column, fixedButton(b, 20, 12));
    EXPECT_EQ(tileWidth(column.get()), 20);
    EXPECT_EQ(tileHeight(column.get()), 42);
    EXPECT_EQ(column->SetHeight(500), platform::S_FALSE);
    ASSERT_EQ(column->Move(1, 2), platform::S_OK);
    EXPECT_EQ(b.rect, (Rect{1, 32, 20, 12}));
}

// A hidden button is never placed and counts neither width nor height, so the shown one starts at
// 0 and the row is only its 40 + 12 wide.
TEST(Button, AHiddenButtonTakesNoRoom) {
    FakeWindow hidden("Hidden", false), shown("Shown");
    TilePtr row = makeTile<RowTile>();
    add(row, captionButton(hidden));
    add(row, captionButton(shown));
    ASSERT_EQ(row->Move(0, 0), platform::S_OK);
    EXPECT_EQ(hidden.placed, 0);
    EXPECT_EQ(shown.rect.x, 0);
    EXPECT_EQ(tileWidth(row.get()), 5 * 8 + 12);
    TilePtr column = makeTile<ColumnTile>();
    add(column, captionButton(hidden));
    EXPECT_EQ(tileHeight(column.get()), 0);
    EXPECT_EQ(tileWidth(column.get()), 0);
}

TEST(Button, MeasuresItsCaptionWithTheMarginOfZero) {
    // "0" measures 8 x 16, so the margin is (8 + 16) / 2 = 12.
    FakeWindow w("&Save");
    // The fake measures every character, the ampersand too, so "&Save" is 5 x 8 wide before the
    // margin.
    EXPECT_EQ(tileWidth(captionButton(w).get()), 5 * 8 + 12);
    EXPECT_EQ(tileHeight(captionButton(w).get()), 16 + 12);
    EXPECT_EQ(tileHeight(captionButton(w, nullptr, false).get()), 16);
}

// Both buttons put their caption width into the shared slot and take the widest, 14 x 8 + 12 =
// 124, so the narrow one is placed that wide; a smaller width is refused with S_FALSE.
TEST(Button, ButtonsSharingAWidthSlotTakeTheWidestCaption) {
    FakeWindow narrow("A"), wide("Longer caption");
    WidthSlot slot = std::make_shared<int>(0);
    TilePtr first = captionButton(narrow, slot);
    TilePtr second = captionButton(wide, slot);
    EXPECT_EQ(first->SetWidth(3), platform::S_FALSE);
    EXPECT_EQ(tileWidth(first.get()), 14 * 8 + 12);
    EXPECT_EQ(tileWidth(second.get()), 14 * 8 + 12);
    ASSERT_EQ(first->Move(0, 0), platform::S_OK);
    EXPECT_EQ(narrow.rect.width, 14 * 8 + 12);
}

// A fixed button answers S_FALSE to any other size and keeps 32 x 32.
TEST(Button, FixedSizeRefusesOtherSizes) {
    FakeWindow w;
    TilePtr b = fixedButton(w, 32, 32);
    EXPECT_EQ(b->SetWidth(100), platform::S_FALSE);
    EXPECT_EQ(b->SetHeight(100), platform::S_FALSE);
    EXPECT_EQ(tileWidth(b.get()), 32);
    EXPECT_EQ(tileHeight(b.get()), 32);
}

TEST(Button, ACaptionThatCannotBeMeasuredIsAnInternalError) {
    FakeWindow w("OK");
    w.measurable = false;
    TilePtr t;
    EXPECT_EQ(ButtonTile::fromCaption(&w, nullptr, true, &t), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
}

// A static tile of 4 reports 4 x 8 + 6 by 16 + 6; it accepts a width but refuses a height, and
// after being placed at width 100 it still reports 38. A text line is 16 * 4 / 3 = 21 high. The
// combo reports 21 high yet is placed 5 x 16 taller.
TEST(Leaves, StaticTextLineAndComboMeasureTheirText) {
    FakeWindow text;
    TilePtr st = makeTile<StaticTile>(&text, 4);
    EXPECT_EQ(tileWidth(st.get()), 4 * 8 + 6);
    EXPECT_EQ(tileHeight(st.get()), 16 + 6);
    EXPECT_EQ(st->SetWidth(100), platform::S_OK);
    EXPECT_EQ(st->SetHeight(100), platform::S_FALSE);
    ASSERT_EQ(st->Move(1, 1), platform::S_OK);
    EXPECT_EQ(text.rect, (Rect{1, 1, 100, 22}));
    EXPECT_EQ(tileWidth(st.get()), 38);

    FakeWindow line;
    TilePtr tl = makeTile<TextLineTile>(&line);
    EXPECT_EQ(tileHeight(tl.get()), 16 * 4 / 3);
    ASSERT_EQ(tl->SetWidth(150), platform::S_OK);
    EXPECT_EQ(tl->SetHeight(10), platform::S_FALSE);
    EXPECT_EQ(tileWidth(tl.get()), 150);

    FakeWindow combo;
    TilePtr cb = makeTile<ComboBoxTile>(&combo, 5);
    EXPECT_EQ(tileHeight(cb.get()), 21);
    ASSERT_EQ(cb->SetWidth(80), platform::S_OK);
    ASSERT_EQ(cb->Move(0, 0), platform::S_OK);
    EXPECT_EQ(combo.rect, (Rect{0, 0, 80, 21 + 5 * 16}));
}

// These leaves build without measuring; the failure only shows when a height is asked for.
TEST(Leaves, FailingMeasurementIsAnInternalError) {
    FakeWindow w;
    w.measurable = false;
    for (TilePtr t :
         {makeTile<StaticTile>(&w, 3), makeTile<TextLineTile>(&w), makeTile<ComboBoxTile>(&w, 2)}) {
        int total = 0;
        EXPECT_EQ(t->AddHeight(&total), platform::E_FAIL);
        EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
    }
}

// Leaves other than the spacer reject children with the internal error; the spacer returns S_OK
// but keeps its 10 x 20.
TEST(Leaves, LeavesRefuseChildrenAndTheSpacerIgnoresThem) {
    FakeWindow w;
    TilePtr spacer = makeTile<SpacerTile>(10, 20);
    EXPECT_EQ(fixedButton(w, 1, 1)->Add(spacer.get()), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
    EXPECT_EQ(makeTile<TextLineTile>(&w)->Add(spacer.get()), platform::E_FAIL);
    EXPECT_EQ(spacer->Add(makeTile<SpacerTile>(1, 1).get()), platform::S_OK);
    EXPECT_EQ(spacer->SetWidth(99), platform::S_FALSE);
    EXPECT_EQ(tileWidth(spacer.get()), 10);
    EXPECT_EQ(tileHeight(spacer.get()), 20);
}

// The second Add replaces the first child, which is never placed; the fixed 6 x 6 child refuses 40
// x 30 yet the frame still succeeds, and the child sits at the frame's corner.
TEST(Frames, AFrameMovesItsWindowWithItsSizeAndReplacesItsChild) {
    FakeWindow w, inner1, inner2;
    TilePtr frame = makeTile<FrameTile>(&w);
    add(frame, fixedButton(inner1, 5, 5));
    add(frame, fixedButton(inner2, 6, 6));
    ASSERT_EQ(frame->SetWidth(40), platform::S_OK);
    ASSERT_EQ(frame->SetHeight(30), platform::S_OK);
    ASSERT_EQ(frame->Move(3, 4), platform::S_OK);
    EXPECT_EQ(w.rect, (Rect{3, 4, 40, 30}));
    EXPECT_EQ(inner1.placed, 0);
    EXPECT_EQ(inner2.rect, (Rect{3, 4, 6, 6}));
}

TEST(Frames, AGroupBoxInsetsItsChildByItsCaption) {
    // "Box" is 24 x 16: top inset 16 * 5 / 4 = 20, side inset 2 * (24 / 3) = 16.
    FakeWindow box("Box"), content;
    TilePtr group = makeTile<GroupBoxTile>(&box);
    add(group, makeTile<FrameTile>(&content));
    ASSERT_EQ(group->SetWidth(200), platform::S_OK);
    ASSERT_EQ(group->SetHeight(100), platform::S_OK);
    ASSERT_EQ(group->Move(10, 10), platform::S_OK);
    EXPECT_EQ(box.rect, (Rect{10, 10, 200, 100}));
    // The child starts at 10 + 16, 10 + 20 and gets 200 - 2 x 16 by 100 - 2 x 20.
    EXPECT_EQ(content.rect, (Rect{26, 30, 168, 60}));
}

TEST(Frames, ThePropertyPageTileFillsTheTabsDisplayAreaWithItsPage) {
    FakeWindow tabs, content;
    TilePtr pages = makeTile<PropertyPageTile>(&tabs);
    add(pages, makeTile<FrameTile>(&content));
    ASSERT_EQ(pages->SetWidth(300), platform::S_OK);
    ASSERT_EQ(pages->SetHeight(200), platform::S_OK);
    ASSERT_EQ(pages->Move(0, 0), platform::S_OK);
    EXPECT_EQ(tabs.rect, (Rect{0, 0, 300, 200}));
    // The page fills the fake's display area, 300 - 4 by 200 - 26, at (0, 0) rather than at the
    // area's own offset of (2, 24).
    EXPECT_EQ(content.rect, (Rect{0, 0, 296, 174}));
}

// With the slot empty every call succeeds and the width is 0; once a frame is put in the slot, the
// same indirect tile forwards to it and reports the frame's 25.
TEST(Frames, AnIndirectTileForwardsToItsSlotAndIsEmptyWithoutIt) {
    TilePtr slot;
    TilePtr indirect = makeTile<IndirectTile>(&slot);
    EXPECT_EQ(indirect->Move(1, 1), platform::S_OK);
    EXPECT_EQ(tileWidth(indirect.get()), 0);
    FakeWindow w;
    slot = makeTile<FrameTile>(&w);
    ASSERT_EQ(indirect->SetWidth(25), platform::S_OK);
    ASSERT_EQ(indirect->SetHeight(15), platform::S_OK);
    ASSERT_EQ(indirect->Move(2, 3), platform::S_OK);
    EXPECT_EQ(w.rect, (Rect{2, 3, 25, 15}));
    EXPECT_EQ(tileWidth(indirect.get()), 25);
}

// The outer columns share 300 - 41 = 259, 129 each with the odd pixel unused, so the right one
// starts at 129 + 41 = 170. A fourth Add fails, the middle keeps its fixed 41 x 20, and at width
// 30 the outer columns get 0.
TEST(TripleVertical, TheOuterColumnsShareWhatTheMiddleLeaves) {
    FakeWindow left, middle, right;
    TilePtr triple = makeTile<TripleVerticalTile>();
    TilePtr l = makeTile<FrameTile>(&left), r = makeTile<FrameTile>(&right);
    add(triple, l);
    add(triple, fixedButton(middle, 41, 20));
    add(triple, r);
    EXPECT_EQ(triple->Add(l.get()), platform::E_FAIL);
    ASSERT_EQ(triple->SetWidth(300), platform::S_OK);
    ASSERT_EQ(triple->SetHeight(90), platform::S_OK);
    ASSERT_EQ(triple->Move(0, 0), platform::S_OK);
    EXPECT_EQ(left.rect, (Rect{0, 0, 129, 90}));
    EXPECT_EQ(middle.rect, (Rect{129, 0, 41, 20}));
    EXPECT_EQ(right.rect, (Rect{170, 0, 129, 90}));
    EXPECT_EQ(tileHeight(triple.get()), 90);
    ASSERT_EQ(triple->SetWidth(30), platform::S_OK);
    EXPECT_EQ(tileWidth(l.get()), 0);
}

// Add accepts a single child; the missing columns only fail once a width is set.
TEST(TripleVertical, FewerThanThreeColumnsIsAnInternalError) {
    TilePtr triple = makeTile<TripleVerticalTile>();
    add(triple, makeTile<SpacerTile>(1, 1));
    EXPECT_EQ(triple->SetWidth(100), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
}

}  // namespace
}  // namespace Halyard
