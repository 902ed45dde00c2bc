// One page of the porter: the source file's items on the left, the target file's on the right, and the
// commands that copy, replace, remove and move them through the target's source.
#pragma once

#include <optional>

#include "migrate/ck/controls/list_ctrl.h"
#include "migrate/ck/controls/tree_ctrl.h"
#include "migrate/ckcore/halyard.h"

namespace Halyard {

enum class PageCommand { Add, Replace, Remove, Up, Down };

/// Builds a page: which source kind it binds and which controls show it. Implemented by MenuPageInit
/// (trees) and ToolbarPageInit (lists).
class IPageInit {
  public:
    virtual ~IPageInit() = default;
    virtual std::int32_t sourceKind() const = 0;
    /// The control for one side, with one reference for the caller.
    virtual platform::ComPtr<IHalyardListSink> createControl() const = 0;
    /// Whether the page offers the command (the Toolbars page has no Replace, Up or Down).
    virtual bool offers(PageCommand command) const = 0;
};

class MenuPageInit final : public IPageInit {
  public:
    std::int32_t sourceKind() const override { return HALYARD_SOURCE_MENUS; }
    platform::ComPtr<IHalyardListSink> createControl() const override;
    bool offers(PageCommand) const override { return true; }
};

class ToolbarPageInit final : public IPageInit {
  public:
    std::int32_t sourceKind() const override { return HALYARD_SOURCE_TOOLBARS; }
    platform::ComPtr<IHalyardListSink> createControl() const override;
    bool offers(PageCommand command) const override {
        return command == PageCommand::Add || command == PageCommand::Remove;
    }
};

/// The logic of one page. Messages go through platform::ui().
class EnvPage {
  public:
    explicit EnvPage(const IPageInit& init);
    ~EnvPage();

    const IPageInit& init() const { return init_; }
    IHalyardListSink* sourceControl() const { return source_.get(); }
    IHalyardListSink* targetControl() const { return target_.get(); }
    /// The trees of the Menus page (null on a list page) and the lists of the Toolbars page.
    CorbelTreeCtrl* sourceTree() const;
    CorbelTreeCtrl* targetTree() const;
    ListCtrl* sourceList() const;
    ListCtrl* targetList() const;

    /// Shows the items of `file` (null: none) on the source side.
    HRESULT showSource(IHalyardEnvFile* file);
    /// Shows the items of `file` (null: none) on the target side, where the page's changes go.
    HRESULT showTarget(IHalyardEnvFile* file);

    /// Whether the command can be given now, with the files loaded as told.
    bool enabled(PageCommand command, bool sourceLoaded, bool targetLoaded) const;
    /// Gives the command. Without the selection it needs: "That command requires a selection."; a
    /// pop-up menu beyond the sixteenth: the 16-menu message; a failure of the core library: its text.
    void run(PageCommand command, bool sourceLoaded, bool targetLoaded);

  private:
    std::optional<std::int32_t> selectedSource() const;
    std::optional<std::int32_t> selectedTarget() const;
    void add();
    void replace();
    void remove();
    void move(bool up);
    /// Sorts the children of `parentId` in the target tree in file order.
    void sortTargetLevel(std::int32_t parentId);
    /// Shows the failure `hr` of the core library with its text.
    static void report(HRESULT hr);

    const IPageInit& init_;
    platform::ComPtr<IHalyardListSink> source_, target_;
    platform::ComPtr<IHalyardEnvSource> sourceItems_, targetItems_;
};

/// Shows an error of the porter in a message box with the program's caption.
void showPorterError(const std::string& text);

}  // namespace Halyard
