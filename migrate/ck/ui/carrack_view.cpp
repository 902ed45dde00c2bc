// The porter's window.
#include "migrate/ck/ui/carrack_view.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>

#include "migrate/ck/ck_messages.h"
#include "migrate/ck/tiles/page_layouts.h"
#include "migrate/ck/tiles/single_child_tiles.h"
#include "migrate/ck/ui/overwrite_vexa_dialog.h"

namespace Halyard {

namespace {

/// The width a button measured from its caption takes (as the tiles measure it).
int captionWidth(QPushButton* button) {
    // Measured as the tiles measure buttons: the caption's extent plus half the sum of the width
    // and height of "0"; with a 60-wide caption and a 7 by 14 "0" that is 60 + 21 / 2 = 70.
    WidgetTileWindow w(button);
    const auto caption = w.textExtent(w.text());
    const auto zero = w.textExtent("0");
    return caption->cx + (zero->cx + zero->cy) / 2;
}

}  // namespace

// Without a question from the caller the view makes and owns the dialog one; ownOverwrite_ is
// declared before session_, so the session, which is given the question, is destroyed first.
CarrackView::CarrackView(OverwriteQuestion* overwrite, QWidget* parent) : QWidget(parent) {
    if (!overwrite) {
        ownOverwrite_ = std::make_unique<DialogOverwriteQuestion>(this);
        overwrite = ownOverwrite_.get();
    }
    session_ = std::make_unique<PorterSession>(*overwrite);
    setObjectName("CarrackView");
    setWindowTitle(msg::kCaption);
    sheet_ = new PropertySheet(this);
    menus_ = new EnvPageWnd(session_->menus(), nullptr);
    toolbars_ = new EnvPageWnd(session_->toolbars(), nullptr);
    sheet_->addPage(menus_, msg::kMenusPage);
    sheet_->addPage(toolbars_, msg::kToolbarsPage);
    openSource_ = addButton(msg::kOpenSource, "OpenSourceButton");
    openTarget_ = addButton(msg::kOpenTarget, "OpenTargetButton");
    save_ = addButton(msg::kSave, "SaveButton");
    saveAs_ = addButton(msg::kSaveAs, "SaveAsButton");
    close_ = addButton(msg::kClose, "CloseButton");
    help_ = addButton(msg::kHelp, "HelpButton");

    // Opening a file changes the names the pages show, so it ends in afterFileChange; Save keeps
    // the paths and only re-evaluates the commands.
    connect(openSource_, &QPushButton::clicked, this, [this] {
        session_->openSource();
        afterFileChange();
    });
    connect(openTarget_, &QPushButton::clicked, this, [this] {
        session_->openTarget();
        afterFileChange();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        session_->save();
        updateCommands();
    });
    connect(saveAs_, &QPushButton::clicked, this, [this] {
        session_->saveAs();
        afterFileChange();
    });
    connect(close_, &QPushButton::clicked, this, [this] { close(); });
    connect(help_, &QPushButton::clicked, this, [this] { session_->help(); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { session_->help(); });
    connect(sheet_->tabBar(), &QTabBar::currentChanged, this, [this](int) {
        // The page area tile takes the new page's layout root in place of the old one, and the
        // window is laid out at once at its current size so the new page is placed.
        pageArea_->Add(static_cast<EnvPageWnd*>(sheet_->currentPage())->layoutRoot());
        layOutNow(width(), height());
        updateCommands();
    });
    for (EnvPageWnd* page : {menus_, toolbars_}) {
        // Each page's commands reach run together with the page they came from.
        page->onCommand = [this, page](PageCommand c) { run(page, c); };
        page->onSelectionChanged = [this] { updateCommands(); };
    }

    // The page area fills the main layout's kPageAreaSlot and starts out holding the Menus page's
    // layout; it must be in layout_ before buildLayout reads the context.
    pageArea_ = makeTile<PropertyPageTile>(sheet_);
    pageArea_->Add(menus_->layoutRoot());
    layout_.tiles[kPageAreaSlot] = pageArea_;
    buildLayout(mainWindowLayout(), layout_, &root_);

    // Small enough to be useful, never so small that the buttons run into each other.
    const int fileButtons =
        std::max({captionWidth(save_), captionWidth(saveAs_), captionWidth(close_), captionWidth(help_)});
    const int openButtons = std::max(captionWidth(openSource_), captionWidth(openTarget_));
    // With the widest of Save, Save As, Close and Help at 90 and the wider open button at 150, the
    // minimum width is max(420, 360, 520) = 520.
    setMinimumSize(std::max({4 * fileButtons + 60, 2 * openButtons + 60, 520}), 400);
    resize(760, 520);
    updateCommands();
}

CarrackView::~CarrackView() {
    // The views watch the session's controls: they go first.
    delete sheet_;
    session_->release();
}

QPushButton* CarrackView::addButton(const char* caption, const char* name) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // windows_ is a deque so adding a window never moves the ones whose addresses layout_.windows
    // already holds; the order of addButton calls is their order there.
    layout_.windows.push_back(&windows_.emplace_back(button));
    return button;
}

bool CarrackView::start() {
    const bool started = session_->start();
    // The names and commands are refreshed even when the start fails.
    afterFileChange();
    return started;
}

void CarrackView::afterFileChange() {
    const QString source = QString::fromStdString(session_->sourcePath());
    const QString target = QString::fromStdString(session_->targetPath());
    menus_->showNames(source, target);
    toolbars_->showNames(source, target);
    updateCommands();
}

void CarrackView::run(EnvPageWnd* page, PageCommand command) {
    session_->run(page->page(), command);
    updateCommands();
}

void CarrackView::updateCommands() {
    for (EnvPageWnd* page : {menus_, toolbars_}) {
        for (PageCommand c : {PageCommand::Add, PageCommand::Replace, PageCommand::Remove, PageCommand::Up,
                              PageCommand::Down}) {
            // button() is null for commands a page lacks, such as Replace on the Toolbars page,
            // and those are skipped.
            if (QPushButton* b = page->button(c)) b->setEnabled(session_->enabled(page->page(), c));
        }
    }
    save_->setEnabled(session_->saveEnabled());
}

void CarrackView::layOutNow(int width, int height) {
    layOut(root_.get(), 0, 0, width, height);
}

void CarrackView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    // The layout is posted with the size at the time of the event and runs after the event
    // returns; each resize posts its own.
    QTimer::singleShot(0, this, [this, w, h] { layOutNow(w, h); });
}

void CarrackView::closeEvent(QCloseEvent* event) {
    // Closing, from the Close button too, goes ahead only when the session agrees.
    if (session_->queryClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace Halyard
