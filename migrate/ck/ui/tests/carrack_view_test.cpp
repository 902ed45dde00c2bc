// The porter's window, offscreen: enabling of its buttons, its messages, the VEXA.MNU warning dialog,
// closing with changes, the move buttons, help, and the layout at the minimum and a large size (with
// screenshots under build/screenshots/).
#include "migrate/ck/ui/carrack_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "migrate/ck/app/testing/porter_fixture.h"
#include "migrate/ck/ck_messages.h"
#include "migrate/ck/ui/overwrite_vexa_dialog.h"
#include "migrate/testing/qt_application.h"

namespace Halyard {
namespace {

using testing::readFile;
using testing::sampleMenu;

class PorterWindow : public testing::PorterMachine {
  protected:
    // The widgets need a QApplication before any of them is built, and it is ensured once for the
    // whole suite.
    static void SetUpTestSuite() { ::migrate::testing::ensureQApplication(); }

    /// A started window, shown and laid out.
    std::unique_ptr<CarrackView> open(OverwriteQuestion* overwrite = nullptr) {
        auto view = std::make_unique<CarrackView>(overwrite);
        // start() is expected to succeed. The window is then shown and events are processed, so
        // its geometry, visibility and enabled buttons are settled before the test reads them.
        EXPECT_TRUE(view->start());
        view->show();
        QApplication::processEvents();
        return view;
    }

    /// Selects the item labelled `text` in a page's view as the user does.
    static void select(ItemTreeWidget* view, const QString& text) {
        // MatchRecursive also searches below the top level, so menus under the tree's root are
        // found. The first exact match is the one used.
        const auto found = view->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // setCurrentItem drives the widget's selection as a click would. processEvents lets the
        // page update its buttons before the test checks them.
        view->setCurrentItem(found.front());
        QApplication::processEvents();
    }
};

// Only R16.0 is installed, so the source view has no items. With a target item selected, Remove is
// enabled but Add and Replace are not, and no message is shown.
TEST_F(PorterWindow, WithoutTheEarlierReleaseTheSourceIsEmptyAndAddAndReplaceAreDisabled) {
    install("R16.0", sampleMenu("R16.0"));
    auto view = open();
    EXPECT_EQ(view->windowTitle(), msg::kCaption);
    EXPECT_EQ(view->menusPage()->sourceView()->topLevelItemCount(), 0);
    select(view->menusPage()->targetView(), "Edit");
    EXPECT_FALSE(view->menusPage()->button(PageCommand::Add)->isEnabled());
    EXPECT_FALSE(view->menusPage()->button(PageCommand::Replace)->isEnabled());
    EXPECT_TRUE(view->menusPage()->button(PageCommand::Remove)->isEnabled());
    EXPECT_FALSE(view->toolbarsPage()->button(PageCommand::Add)->isEnabled());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PorterWindow, TheSeventeenthMenuIsRefusedWithTheMessageAndTheTargetStaysAsItWas) {
    install("R15.0", sampleMenu("R15.0"));
    // Builds a target menu with sixteen popup sections, POP1 to POP16, each holding one entry,
    // which is already the most menus allowed.
    std::string full = "***MENUGROUP=VEXA\n";
    for (int n = 1; n <= 16; ++n)
        full += "\n***POP" + std::to_string(n) + "\nID_M [Menu " + std::to_string(n) + "]\n";
    const std::string target = install("R16.0", full, "full.mnu");
    auto view = open();
    select(view->menusPage()->sourceView(), "Survey");
    QPushButton* add = view->menusPage()->button(PageCommand::Add);
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, msg::kSixteenMenus);
    // The refused Add leaves the target root with its sixteen children. queryClose finds nothing
    // to save, and the file on disk still equals the text written.
    EXPECT_EQ(view->menusPage()->targetView()->topLevelItem(0)->childCount(), 16);
    EXPECT_TRUE(view->session().queryClose());  // nothing to save
    EXPECT_EQ(readFile(target), full);
}

/// Answers the next OverwriteVexaDialog: ticks "Don't warn me again." when asked, then presses a button.
void answerOverwriteDialog(bool save, bool dontWarn, int* seen) {
    // singleShot(0) queues the answer so it runs inside the event loop of the modal dialog's
    // exec(). The click that opens the dialog does not return until the dialog closes.
    QTimer::singleShot(0, [=] {
        auto* dialog = dynamic_cast<OverwriteVexaDialog*>(QApplication::activeModalWidget());
        // If no OverwriteVexaDialog is modal when the timer fires, nothing is counted, so `seen`
        // counts only the dialogs that really appeared.
        if (!dialog) return;
        ++*seen;
        EXPECT_EQ(dialog->windowTitle(), msg::kOverwriteCaption);
        dialog->dontWarnBox()->setChecked(dontWarn);
        // Clicking Save accepts the dialog. reject() cancels it, and the question then drops the
        // tick.
        if (save)
            dialog->saveButton()->click();
        else
            dialog->reject();
    });
}

TEST_F(PorterWindow, SavingVexaMnuWarnsAndAfterDontWarnNotAgainUntilTheProgramStartsAgain) {
    // The target is named vexa.mnu, the file name that raises the overwrite warning.
    const std::string target = installBoth("vexa.mnu");
    int dialogs = 0;
    {
        auto view = open();
        EXPECT_FALSE(view->saveButton()->isEnabled());
        select(view->menusPage()->targetView(), "Edit");
        QTest::mouseClick(view->menusPage()->button(PageCommand::Remove), Qt::LeftButton);
        ui.queueSaveFile(target);
        // The first Save As shows the warning once. Its box is ticked and Save pressed, so the
        // file is written without the removed Edit menu.
        answerOverwriteDialog(true, true, &dialogs);
        QTest::mouseClick(view->findChild<QPushButton*>("SaveAsButton"), Qt::LeftButton);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(readFile(target).find("**EDIT"), std::string::npos);
        ASSERT_TRUE(view->saveButton()->isEnabled());
        // After the tick, the plain Save shows no dialog. The queued answer finds no modal dialog
        // and the count stays at 1.
        answerOverwriteDialog(true, false, &dialogs);
        QTest::mouseClick(view->saveButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(dialogs, 1);
    }
    // A new window, opened after the first one is destroyed, warns again and the count reaches 2.
    // Cancelling there writes nothing.
    auto again = open();
    ui.queueSaveFile(target);
    answerOverwriteDialog(false, false, &dialogs);
    QTest::mouseClick(again->findChild<QPushButton*>("SaveAsButton"), Qt::LeftButton);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(PorterWindow, QuittingWithChangesAndCancelKeepsTheWindowOpen) {
    const std::string target = installBoth();
    auto view = open();
    select(view->menusPage()->targetView(), "View");
    QTest::mouseClick(view->menusPage()->button(PageCommand::Remove), Qt::LeftButton);
    // The queued IDCANCEL answers the save-changes question, so the close is abandoned. The window
    // stays visible with exactly that one message.
    ui.queueAnswer(platform::IDCANCEL);
    QTest::mouseClick(view->findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
    EXPECT_TRUE(view->isVisible());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "File \"" + target + "\" has been changed.  Do you want to save it?");
    // Answering No closes without saving. The file still holds the sample menu, so the removal of
    // View was never written.
    ui.queueAnswer(platform::IDNO);
    EXPECT_TRUE(view->close());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(readFile(target), sampleMenu("R16.0"));
}

TEST_F(PorterWindow, TheTopmostTargetItemCannotBeMovedUpAndDownKeepsTheSelection) {
    installBoth();
    auto view = open();
    ItemTreeWidget* tree = view->menusPage()->targetView();
    select(tree, "File");
    // File is the first child of the target root, so Up is disabled. Moving it Down swaps it with
    // Edit, the current item stays on File, and Up becomes enabled.
    EXPECT_FALSE(view->menusPage()->button(PageCommand::Up)->isEnabled());
    ASSERT_TRUE(view->menusPage()->button(PageCommand::Down)->isEnabled());
    QTest::mouseClick(view->menusPage()->button(PageCommand::Down), Qt::LeftButton);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->child(0)->text(0), "Edit");
    EXPECT_EQ(root->child(1)->text(0), "File");
    EXPECT_EQ(tree->currentItem()->text(0), "File");
    EXPECT_TRUE(view->menusPage()->button(PageCommand::Up)->isEnabled());
}

TEST_F(PorterWindow, CommandButtonsAndHelpGoThroughTheSession) {
    installBoth();
    auto view = open();
    // Tab 1 is the Toolbars page, and switching to it hides the Menus page.
    view->sheet()->tabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    EnvPageWnd* page = view->toolbarsPage();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(view->menusPage()->isVisible());
    select(page->sourceView(), "Survey");
    QTest::mouseClick(page->button(PageCommand::Add), Qt::LeftButton);
    // After adding Survey, the target list has two top-level rows. The Toolbars page has no
    // Replace button at all (null), unlike the Menus page.
    EXPECT_EQ(page->targetView()->topLevelItemCount(), 2);
    EXPECT_EQ(page->button(PageCommand::Replace), nullptr);
    // Help is not opened by the window itself. It shows up in the fixture's ui record as a
    // question of kind "help" that names the help file.
    QTest::mouseClick(view->findChild<QPushButton*>("HelpButton"), Qt::LeftButton);
    ASSERT_FALSE(ui.questions().empty());
    EXPECT_EQ(ui.questions().back().kind, "help");
    EXPECT_EQ(ui.questions().back().caption, msg::kHelpFile);
}

TEST_F(PorterWindow, ScrollingOneToolbarListScrollsTheOtherOnce) {
    std::string many = "***MENUGROUP=VEXA\n\n***TOOLBARS\n";
    // Eighty toolbars give both lists more rows than fit, so each has a vertical scroll range,
    // which the test asserts is above 3.
    for (int n = 1; n <= 80; ++n) {
        const std::string name = std::to_string(n);
        many +=
            "**TB_" + name + "\nID_Tb" + name + " [_Toolbar(\"Bar " + name + "\", _Top, _Show, 0, 0, 1)]\n\n";
    }
    install("R15.0", many);
    install("R16.0", many, "custom.mnu");
    auto view = open();
    view->sheet()->tabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    QScrollBar* source = view->toolbarsPage()->sourceView()->verticalScrollBar();
    QScrollBar* target = view->toolbarsPage()->targetView()->verticalScrollBar();
    ASSERT_GT(source->maximum(), 3);
    int targetMoves = 0, sourceMoves = 0;
    QObject::connect(target, &QScrollBar::actionTriggered, [&](int) { ++targetMoves; });
    QObject::connect(source, &QScrollBar::actionTriggered, [&](int) { ++sourceMoves; });
    // One single step on the source reaches the target exactly once, with no echo back. Each bar
    // triggers one action, and both end at the same value.
    source->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(sourceMoves, 1);
    EXPECT_EQ(targetMoves, 1);
    EXPECT_EQ(target->value(), source->value());
    EXPECT_GT(target->value(), 0);
    // The same request, each list by its own page.
    const int before = source->value();
    // A page step on the target moves the source once as well. The source moves by its own
    // pageStep, capped at its maximum, so its value can differ from the target's.
    target->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(sourceMoves, 2);
    EXPECT_EQ(targetMoves, 2);
    EXPECT_EQ(source->value(), std::min(source->maximum(), before + source->pageStep()));
}

/// Sorts rows by descending id.
class DescendingIds final : public platform::ComObject<IHalyardSortCompare> {
  public:
    platform::HRESULT Compare(std::int32_t first, std::int32_t second, std::int32_t,
                              std::int32_t* result) override {
        *result = second - first;
        return platform::S_OK;
    }
};

// The page acts on the control's selection: both chosen rows are in it, and stay chosen when the list is
// sorted again.
TEST_F(PorterWindow, TwoToolbarsChosenWithControlStayChosen) {
    install("R15.0",
            "***MENUGROUP=VEXA\n\n***TOOLBARS\n**TB_A\nID_TbA [_Toolbar(\"A\", _Top, _Show, 0, 0, 1)]\n"
            "**TB_B\nID_TbB [_Toolbar(\"B\", _Top, _Show, 0, 0, 1)]\n");
    // The target holds only the menu group line. Its toolbar list starts empty, and the source
    // holds exactly toolbars A and B.
    install("R16.0", "***MENUGROUP=VEXA\n", "custom.mnu");
    auto view = open();
    view->sheet()->tabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    QTreeWidget* source = view->toolbarsPage()->sourceView();
    ASSERT_EQ(source->topLevelItemCount(), 2);
    const auto rowCentre = [&](int row) {
        return source->visualItemRect(source->topLevelItem(row)).center();
    };
    // A plain click selects row 0 and a Ctrl-click adds row 1, the way a user picks several rows.
    QTest::mouseClick(source->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    QTest::mouseClick(source->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    EXPECT_EQ(source->selectedItems().size(), 2);
    ListCtrl* list = view->toolbarsPage()->page().sourceList();
    // The ListCtrl's own selection holds both rows, not only the widget's selection.
    EXPECT_EQ(list->selection().size(), 2u);
    auto descending = platform::ComPtr<DescendingIds>::adopt(new DescendingIds);
    // Sorting the control's rows with the descending comparer reorders the widget. Both rows stay
    // selected in the widget and in the control afterwards.
    ASSERT_EQ(list->sortRows(descending.get()), platform::S_OK);
    QApplication::processEvents();
    EXPECT_EQ(source->selectedItems().size(), 2);
    EXPECT_EQ(list->selection().size(), 2u);
}

/// Whether any two of `widgets` overlap, or one leaves `area`.
std::string layoutFault(const std::vector<QWidget*>& widgets, const QRect& area) {
    // Each widget is checked against the area and against every later widget, so each pair is
    // tested once. The first fault found is returned, named by object names.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const QRect r = widgets[i]->geometry();
        if (!area.contains(r)) return widgets[i]->objectName().toStdString() + " leaves its parent";
        for (std::size_t j = i + 1; j < widgets.size(); ++j) {
            if (r.intersects(widgets[j]->geometry()))
                return widgets[i]->objectName().toStdString() + " overlaps " +
                       widgets[j]->objectName().toStdString();
        }
    }
    // An empty string means no widget leaves the area and no two widgets overlap.
    return {};
}

TEST_F(PorterWindow, BothPagesLayOutWithoutOverlapAtTheMinimumAndALargeSizeAndArePhotographed) {
    installBoth("vexa.mnu");
    auto view = open();
    const std::string folder = std::string(KORVEL_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    // The layout is checked at two sizes: the window's minimum size and 1280 by 860.
    for (QSize size : {view->minimumSize(), QSize(1280, 860)}) {
        view->resize(size);
        QApplication::processEvents();
        // Events are processed twice, so events posted while the resize is handled are handled as
        // well.
        QApplication::processEvents();
        for (int tab = 0; tab < 2; ++tab) {
            view->sheet()->tabBar()->setCurrentIndex(tab);
            QApplication::processEvents();
            EnvPageWnd* page = tab == 0 ? view->menusPage() : view->toolbarsPage();
            std::vector<QWidget*> mainWidgets{view->sheet()};
            // Only the window's direct child buttons are checked together with the sheet. Page
            // buttons lie inside the sheet and would always overlap it.
            for (auto* b : view->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
                mainWidgets.push_back(b);
            EXPECT_EQ(layoutFault(mainWidgets, view->rect()), "") << size.width();
            std::vector<QWidget*> pageWidgets{page->findChild<QWidget*>("SourceBox"),
                                              page->findChild<QWidget*>("TargetBox")};
            for (auto* b : page->findChildren<QPushButton*>()) pageWidgets.push_back(b);
            // Inside the page, the source box, the target box and all page buttons must not
            // overlap or leave the page, and the source view must stay over 40 pixels high.
            EXPECT_EQ(layoutFault(pageWidgets, page->rect()), "") << size.width();
            EXPECT_GT(page->sourceView()->height(), 40);
            // Builds names such as ck-toolbars-minimum.png. grab() paints the whole window into a
            // pixmap, which must save.
            const std::string name = folder + "/ck-" + (tab == 0 ? "menus" : "toolbars") + "-" +
                                     (size == view->minimumSize() ? "minimum" : "large") + ".png";
            EXPECT_TRUE(view->grab().save(QString::fromStdString(name)));
        }
    }
}

}  // namespace
}  // namespace Halyard
