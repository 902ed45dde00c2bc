// The window of one page.
#include "migrate/ck/ui/env_page_wnd.h"

#include <QGroupBox>
#include <QStyle>

#include "migrate/ck/ck_messages.h"
#include "migrate/ck/tiles/page_layouts.h"

namespace Halyard {

EnvPageWnd::EnvPageWnd(EnvPage& page, QWidget* parent)
    : QWidget(parent),
      page_(page),
      sourceBox_(new QGroupBox(msg::kSourceBox, this)),
      targetBox_(new QGroupBox(msg::kTargetBox, this)) {
    // A page whose source is a tree is the Menus page; otherwise its source and target are lists
    // and it is the Toolbars page.
    const bool menus = page.sourceTree() != nullptr;
    setObjectName(menus ? "MenusPage" : "ToolbarsPage");
    sourceBox_->setObjectName("SourceBox");
    targetBox_->setObjectName("TargetBox");
    // Each window gets a WidgetTileWindow at a stable deque address; the order of the add calls is
    // the order the layout program sees, nine windows for menus and eight for toolbars.
    auto add = [&](QWidget* w) { layout_.windows.push_back(&windows_.emplace_back(w)); };
    if (menus) {
        sourceView_ = new MenuTreeView(*page.sourceTree(), this);
        targetView_ = new MenuTreeView(*page.targetTree(), this);
        add(sourceBox_);
        add(sourceView_);
        // The Menus page gets Add, Replace, Up, Down and Remove buttons, the Toolbars page only
        // Add and Remove, so button() is null there for the rest.
        add(addButton(PageCommand::Add, msg::kAdd));
        add(addButton(PageCommand::Replace, msg::kReplace));
        add(addButton(PageCommand::Up, msg::kUp));
        add(addButton(PageCommand::Down, msg::kDown));
        add(targetBox_);
        add(targetView_);
        add(addButton(PageCommand::Remove, msg::kRemove));
    } else {
        sourceView_ = new ToolbarListView(*page.sourceList(), this);
        targetView_ = new ToolbarListView(*page.targetList(), this);
        sourceName_ = new FileNameWnd(this);
        targetName_ = new FileNameWnd(this);
        add(sourceBox_);
        add(sourceName_);
        add(sourceView_);
        add(addButton(PageCommand::Add, msg::kAdd));
        add(targetBox_);
        add(targetName_);
        add(targetView_);
        add(addButton(PageCommand::Remove, msg::kRemove));
    }
    sourceView_->setObjectName("SourceView");
    targetView_->setObjectName("TargetView");
    // The views are drawn over their group boxes.
    for (QWidget* w : {static_cast<QWidget*>(sourceView_), static_cast<QWidget*>(targetView_)}) w->raise();
    for (ItemTreeWidget* view : {sourceView_, targetView_}) {
        // Selection changes of either view reach the owner only when it has set
        // onSelectionChanged.
        view->onSelectionChanged = [this] {
            if (onSelectionChanged) onSelectionChanged();
        };
    }
    // The layout is built only after every window is in layout_.windows.
    buildLayout(menus ? menuPageLayout() : toolbarPageLayout(), layout_, &root_);
}

QPushButton* EnvPageWnd::addButton(PageCommand command, const char* caption) {
    auto* button = new QPushButton(caption, this);
    if (command == PageCommand::Up || command == PageCommand::Down) {
        // The move buttons are small squares: an arrow, and the caption's mnemonic as their key.
        const bool up = command == PageCommand::Up;
        button->setText({});
        button->setIcon(style()->standardIcon(up ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
        button->setShortcut(QKeySequence(up ? "Alt+U" : "Alt+D"));
        // A caption such as "&Up" shows as "Up" in the tooltip and the accessible name.
        button->setToolTip(QString(caption).remove('&'));
        button->setAccessibleName(QString(caption).remove('&'));
    }
    // The array is indexed by the command's value, so its order must follow PageCommand's.
    static const char* names[] = {"AddButton", "ReplaceButton", "RemoveButton", "UpButton", "DownButton"};
    button->setObjectName(names[int(command)]);
    connect(button, &QPushButton::clicked, this, [this, command] {
        if (onCommand) onCommand(command);
    });
    // A second button for the same command would replace the first here.
    buttons_[command] = button;
    return button;
}

QPushButton* EnvPageWnd::button(PageCommand command) const {
    auto found = buttons_.find(command);
    return found == buttons_.end() ? nullptr : found->second;
}

void EnvPageWnd::showNames(const QString& source, const QString& target) {
    // Only the Toolbars page has name lines; on the Menus page both are null and nothing changes.
    if (sourceName_) sourceName_->setPath(source);
    if (targetName_) targetName_->setPath(target);
}

}  // namespace Halyard
