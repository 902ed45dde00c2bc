// The item controls: what the list sink makes of each call, labels, icons, ids, order and paired scrolling.
#include <gtest/gtest.h>

#include <set>

#include "migrate/ck/ck_messages.h"
#include "migrate/ck/controls/list_ctrl.h"
#include "migrate/ck/controls/status_images.h"
#include "migrate/ck/controls/tree_ctrl.h"

namespace Halyard {
namespace {

using platform::ComPtr;

template <class T>
ComPtr<T> make() {
    // Each control in the tests starts as a new object handed to ComPtr through adopt.
    return ComPtr<T>::adopt(new T);
}

/// The items of a tree as "label(image)" in order, children in brackets.
std::string outline(const std::vector<std::unique_ptr<Item>>& items) {
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ' ';
        // Each item shows as its label and image index, with children bracketed after their
        // parent, for example f.mnu(1)[File(3)[Open...(8)] View(3)].
        text += platform::toAnsi(item->label) + "(" + std::to_string(item->image) + ")";
        if (!item->children.empty()) text += "[" + outline(item->children) + "]";
    }
    return text;
}

/// Counts what the window would be told.
struct CountingObserver : ItemTreeObserver {
    void inserted(const Item&) override { ++calls; }
    void changed(const Item&) override { ++calls; }
    void removing(const Item&) override { ++calls; }
    void cleared() override { ++calls; }
    void reordered(const Item*) override { ++calls; }
    void selected(const Item*) override { ++calls; }
    // Every notification counts alike, so a test can check that failed calls sent the window
    // nothing at all.
    int calls = 0;
};

/// Orders items by a fixed list of ids.
class FixedOrder final : public platform::ComObject<IHalyardSortCompare> {
  public:
    explicit FixedOrder(std::vector<std::int32_t> order) : order_(std::move(order)) {}
    // The sign of the difference of positions orders a before b. An id missing from order_ gets
    // order_.size() and sorts after every listed one. The third argument is ignored.
    HRESULT Compare(std::int32_t a, std::int32_t b, std::int32_t, std::int32_t* result) override {
        *result = static_cast<std::int32_t>(position(a) - position(b));
        return platform::S_OK;
    }

  private:
    std::ptrdiff_t position(std::int32_t id) const {
        return std::find(order_.begin(), order_.end(), id) - order_.begin();
    }
    std::vector<std::int32_t> order_;
};

TEST(StatusImages, EachStatusSelectsItsImage) {
    // Statuses 2 to 11 shift down by one, 13 and 14 shift down by two, and every other value here
    // lands on image 0.
    const std::pair<std::int32_t, int> table[] = {{2, 1}, {3, 2}, {4, 3},  {5, 4},   {6, 5},   {7, 6},
                                                  {8, 7}, {9, 8}, {10, 9}, {11, 10}, {13, 11}, {14, 12},
                                                  {0, 0}, {1, 0}, {15, 0}, {-4, 0}};
    for (auto [status, image] : table) EXPECT_EQ(StatusImageList::imageFor(status), image) << status;
    EXPECT_EQ(StatusImageList::imageFor(12), std::nullopt);
}

TEST(StatusImages, TheStripHoldsThirteenDrawnImagesOverPureGreenInSixteenColours) {
    EXPECT_EQ(StatusImageList::kWidth, 208);
    EXPECT_EQ(StatusImageList::kHeight, 16);
    EXPECT_EQ(StatusImageList::kTransparent, (Rgb{0, 255, 0}));
    const Rgb* palette = StatusImageList::palette();
    // For each image, every pixel must be a palette colour, more than 20 pixels must be drawn, and
    // the top-left pixel must show through.
    for (int image = 0; image < StatusImageList::kImageCount; ++image) {
        int drawn = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = image * 16; x < image * 16 + 16; ++x) {
                const Rgb p = StatusImageList::pixel(x, y);
                EXPECT_TRUE(std::find(palette, palette + 16, p) != palette + 16);
                if (!(p == StatusImageList::kTransparent)) ++drawn;
            }
        }
        EXPECT_GT(drawn, 20) << "image " << image;
        EXPECT_EQ(StatusImageList::pixel(image * 16, 0), StatusImageList::kTransparent) << "image " << image;
    }
    // A copied item's image differs from the one read from the file.
    int differing = 0;
    // Compares image 3 with image 4 pixel by pixel; image 4 is the copied variant of 3 in the
    // strip's image list.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            differing += !(StatusImageList::pixel(3 * 16 + x, y) == StatusImageList::pixel(4 * 16 + x, y));
    EXPECT_GT(differing, 5);
}

TEST(CorbelTree, SetRootCreatesTheExpandedRootAndStatus12KeepsItsIcon) {
    auto tree = make<CorbelTreeCtrl>();
    ASSERT_EQ(tree->SetRoot(HALYARD_STATUS_MENU_ROOT, u"/m/vexa.mnu"), platform::S_OK);
    ASSERT_TRUE(tree->root());
    EXPECT_TRUE(tree->root()->expanded);
    EXPECT_EQ(tree->root()->image, 1);
    // A keep-icon SetRoot renames the root and leaves image 1; a toolbar status then gives image
    // 9.
    ASSERT_EQ(tree->SetRoot(HALYARD_STATUS_KEEP_ICON, u"/m/other.mnu"), platform::S_OK);
    EXPECT_EQ(outline(tree->items().top()), "/m/other.mnu(1)");
    ASSERT_EQ(tree->SetRoot(HALYARD_STATUS_TOOLBAR, u"/m/other.mnu"), platform::S_OK);
    EXPECT_EQ(tree->root()->image, 9);
}

TEST(CorbelTree, ItemsGoBelowTheRootAndChildrenBelowTheirParent) {
    auto tree = make<CorbelTreeCtrl>();
    tree->SetRoot(2, u"f.mnu");
    ASSERT_EQ(tree->AddItem(4, u"File", 4), platform::S_OK);
    ASSERT_EQ(tree->AddChild(4, 8, u"Open", 8), platform::S_OK);
    ASSERT_EQ(tree->AddItem(12, u"Edit", 5), platform::S_OK);
    // Traced: statuses 2, 4 and 5 give images 1, 3 and 4. InsertAfter(4, ...) puts View right
    // after File, InsertAfter(0, ...) puts Help at the end below the root, and SetItem's status 9
    // turns Open into Open...(8).
    ASSERT_EQ(tree->InsertAfter(4, 16, u"View", 4), platform::S_OK);
    ASSERT_EQ(tree->InsertAfter(0, 20, u"Help", 4), platform::S_OK);
    ASSERT_EQ(tree->SetItem(8, u"Open...", 9), platform::S_OK);
    EXPECT_EQ(outline(tree->items().top()), "f.mnu(1)[File(3)[Open...(8)] View(3) Edit(4) Help(3)]");
    // Removing File takes its child Open with it, so id 8 is no longer found.
    ASSERT_EQ(tree->RemoveItem(4), platform::S_OK);
    EXPECT_EQ(tree->items().find(8), nullptr);
    EXPECT_EQ(outline(tree->items().top()), "f.mnu(1)[View(3) Edit(4) Help(3)]");
    ASSERT_EQ(tree->Clear(), platform::S_OK);
    EXPECT_EQ(tree->root(), nullptr);
    EXPECT_EQ(tree->items().size(), 0u);
    // After Clear the root is gone, so a new item lands at the top level instead of under a root.
    ASSERT_EQ(tree->AddItem(4, u"File", 4), platform::S_OK);
    EXPECT_EQ(outline(tree->items().top()), "File(3)");
}

TEST(Trees, ATabInALabelShowsAsBackslashT) {
    auto tree = make<CorbelTreeCtrl>();
    tree->SetRoot(2, u"f.mnu");
    tree->AddItem(4, u"Open\tCtrl+O", 8);
    EXPECT_EQ(tree->items().find(4)->label, u"Open\\tCtrl+O");
    auto list = make<ListCtrl>();
    // Tabs are shown escaped in the list too, including a trailing one.
    list->AddItem(4, u"a\tb\t", 10);
    EXPECT_EQ(list->rows().find(4)->label, u"a\\tb\\t");
}

TEST(Trees, AnUnknownIdIsAnInternalErrorAndChangesNothing) {
    auto tree = make<CorbelTreeCtrl>();
    tree->SetRoot(2, u"f.mnu");
    tree->AddItem(4, u"File", 4);
    CountingObserver observer;
    tree->items().setObserver(&observer);
    const std::string before = outline(tree->items().top());
    // Each failing call must leave both the outline and the observer's count unchanged; only the
    // first error text is taken here.
    EXPECT_EQ(tree->RemoveItem(99), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
    EXPECT_EQ(tree->AddChild(99, 8, u"x", 8), platform::E_FAIL);
    EXPECT_EQ(tree->SetItem(99, u"x", 8), platform::E_FAIL);
    EXPECT_EQ(tree->InsertAfter(99, 8, u"x", 8), platform::E_FAIL);
    EXPECT_EQ(tree->AddItem(4, u"again", 4), platform::E_FAIL);  // an id already shown
    EXPECT_EQ(outline(tree->items().top()), before);
    EXPECT_EQ(observer.calls, 0);
    auto list = make<ListCtrl>();
    list->AddItem(4, u"bar", 10);
    EXPECT_EQ(list->RemoveItem(8), platform::E_FAIL);
    EXPECT_EQ(platform::takeErrorText(), msg::kInternalError);
    EXPECT_EQ(list->rows().size(), 1u);
}

TEST(Trees, APlainTreeHasNoRootAndSortsALevelWithTheSourcesComparer) {
    auto tree = make<TreeCtrl>();
    // A plain tree accepts SetRoot but makes no item, so A sits at the top level.
    EXPECT_EQ(tree->SetRoot(2, u"ignored"), platform::S_OK);
    tree->AddItem(4, u"A", 4);
    tree->AddChild(4, 8, u"a1", 8);
    tree->AddChild(4, 12, u"a2", 8);
    tree->AddChild(4, 16, u"a3", 8);
    EXPECT_EQ(outline(tree->items().top()), "A(3)[a1(7) a2(7) a3(7)]");
    // The order {16, 8, 12} puts a3 first; sorting under an unknown parent fails.
    auto order = ComPtr<FixedOrder>::adopt(new FixedOrder({16, 8, 12}));
    ASSERT_EQ(tree->sortChildren(4, order.get()), platform::S_OK);
    EXPECT_EQ(outline(tree->items().top()), "A(3)[a3(7) a1(7) a2(7)]");
    EXPECT_EQ(tree->sortChildren(99, order.get()), platform::E_FAIL);
}

TEST(Trees, SiblingsOfTheSelectionDecideUpAndDown) {
    auto tree = make<CorbelTreeCtrl>();
    tree->SetRoot(2, u"f.mnu");
    tree->AddItem(4, u"A", 4);
    tree->AddItem(8, u"B", 4);
    EXPECT_EQ(tree->selectedId(), std::nullopt);
    ASSERT_TRUE(tree->selectId(4));
    EXPECT_EQ(tree->previousSibling(), std::nullopt);
    EXPECT_EQ(tree->nextSibling(), 8);
    ASSERT_TRUE(tree->selectId(8));
    EXPECT_EQ(tree->previousSibling(), 4);
    EXPECT_EQ(tree->nextSibling(), std::nullopt);
    // Top-level items sit under the root, whose id is kRootId; selecting the root itself reads
    // back as no selection.
    EXPECT_EQ(tree->parentOf(8), CorbelTreeCtrl::kRootId);
    ASSERT_TRUE(tree->selectId(CorbelTreeCtrl::kRootId));
    EXPECT_EQ(tree->selectedId(), std::nullopt);
    EXPECT_FALSE(tree->selectId(99));
}

TEST(List, RowsWithCellsAndColumnsFromTheSource) {
    auto list = make<ListCtrl>();
    list->setColumns(u"Alias\tCommand");
    ASSERT_EQ(list->columns().size(), 2u);
    const char16_t* cells[] = {u"LS", u"LIST"};
    ASSERT_EQ(list->AddRow(4, cells, 2, 1), platform::S_OK);
    EXPECT_EQ(list->rows().find(4)->cells, std::vector<std::u16string>{u"LIST"});
    // A count of 0 leaves no cell for the label, so the row is refused.
    EXPECT_EQ(list->AddRow(8, cells, 0, 1), platform::E_FAIL);
    list->setColumns(nullptr);
    EXPECT_EQ(list->columns().size(), 1u);
}

TEST(List, ColumnWidthsAreEvenWithOneMoreForTheLastOnTheFirstRealSizing) {
    auto list = make<ListCtrl>();
    list->setColumns(u"A\tB\tC");
    // The two degenerate sizes return nothing and do not use up the one-time widths, so 301 by 50
    // still gets them: 301 / 3 = 100 each, plus 1 for the last. Any later sizing gets none.
    EXPECT_EQ(list->columnWidthsOnFirstSizing(0, 100), std::nullopt);
    EXPECT_EQ(list->columnWidthsOnFirstSizing(300, 0), std::nullopt);
    EXPECT_EQ(list->columnWidthsOnFirstSizing(301, 50), (std::vector<int>{100, 100, 101}));
    EXPECT_EQ(list->columnWidthsOnFirstSizing(600, 50), std::nullopt);
}

TEST(List, SelectionForgetsRemovedRowsAndRowsSortWithTheComparer) {
    auto list = make<ListCtrl>();
    list->AddItem(4, u"b", 10);
    list->AddItem(8, u"a", 11);
    list->setSelection({4, 8});
    // Removing row 4 drops it from the selection. The sort then puts 12 before 8, and statuses 10
    // and 11 show as images 9 and 10.
    list->RemoveItem(4);
    EXPECT_EQ(list->selection(), std::vector<std::int32_t>{8});
    list->AddItem(12, u"c", 10);
    auto order = ComPtr<FixedOrder>::adopt(new FixedOrder({12, 8}));
    ASSERT_EQ(list->sortRows(order.get()), platform::S_OK);
    EXPECT_EQ(outline(list->rows().top()), "c(9) a(10)");
}

/// A list window: performs a scroll and, as a real window does, reports it back to its control.
struct ScrollingWindow : ListScrollView {
    explicit ScrollingWindow(ListCtrl* control) : control(control) {}
    // Records the scroll and reports it back, as a real window would; without the control's guard
    // this report would bounce between the two lists.
    void scroll(int request) override {
        performed.push_back(request);
        control->scrolled(request);
    }
    ListCtrl* control;
    std::vector<int> performed;
};

TEST(List, ScrollingOneOfTwoPairedListsScrollsTheOtherOnceWithoutALoop) {
    auto left = make<ListCtrl>(), right = make<ListCtrl>();
    ScrollingWindow leftWindow(left.get()), rightWindow(right.get());
    left->setScrollView(&leftWindow);
    right->setScrollView(&rightWindow);
    ListCtrl::pair(left.get(), right.get());
    // The left scroll reaches the right window once, and the right window's report back stops at
    // the guard, so each list performs 1 exactly once.
    leftWindow.scroll(1);  // the user scrolls the left list one line down
    EXPECT_EQ(leftWindow.performed, std::vector<int>{1});
    EXPECT_EQ(rightWindow.performed, std::vector<int>{1});
    // Scrolling from the right side takes the same path in the other direction.
    rightWindow.scroll(3);
    EXPECT_EQ(leftWindow.performed, (std::vector<int>{1, 3}));
    EXPECT_EQ(rightWindow.performed, (std::vector<int>{1, 3}));
    EXPECT_EQ(scrollsBeingPassedOn(), 0);
    // Unpairing the left list clears only its own link, so its scroll no longer reaches the right
    // window.
    ListCtrl::pair(left.get(), nullptr);
    left->scrolled(2);
    EXPECT_EQ(rightWindow.performed.size(), 2u);
}

}  // namespace
}  // namespace Halyard
