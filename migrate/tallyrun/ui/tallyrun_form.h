// TallyrunForm, the runner's main window: menus, toolbar, the script box and the drawing list over
// trMainCommands, which holds the project and does every command; the window shows and forwards.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "migrate/tallyrun/forms/tr_main_commands.h"
#include "migrate/tallyrun/forms/tr_status_ticker.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

namespace platform {
class Clock;
}

namespace tallyrun {

class trDwgListView;
class trRunForm;
class StatusForm;
class DwgListForm;

/// The smallest (and starting) size of the window: 8145 by 6705 twips.
inline constexpr int kMainMinWidth = 543;
inline constexpr int kMainMinHeight = 447;

class TallyrunForm final : public QMainWindow, public trMainView {
  public:
    /// `programFolder` holds the default script of a new project; `runClock` drives the run window.
    TallyrunForm(const std::string& programFolder, platform::Clock& runClock,
                 trProgramLauncher& launcher = trDesktopLauncher());
    ~TallyrunForm() override;

    /// Form_Load: placement from the registry, then the command line (see trMainCommands::Form_Load).
    void load(const std::vector<std::string>& words, const std::string& programPath);

    trMainCommands& commands() { return *commands_; }
    /// The run window, once a run has been started.
    trRunForm* runForm() const { return runForm_.get(); }
    /// Called when the window has been unloaded (the program ends).
    void setOnUnloaded(std::function<void()> onUnloaded) { onUnloaded_ = std::move(onUnloaded); }

    // trMainView
    void refresh() override;
    void setFormEnabled(bool enabled) override;
    bool showAddDrawings(trDwgListDialog& dialog) override;
    bool showOptions(trOptionsValues& values) override;
    void showStartFolder() override;
    trLostChoice showLostDrawings(const std::string& notfound) override;
    void showProperties(const std::string& path) override;
    void startRun(const std::string& projectPath) override;
    void unload() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void buildMenus();
    void buildToolBar();
    void buildCentral();
    void restorePlacement();
    void savePlacement();
    void updateStates();

    void addRemove();
    void resetCmd() { commands_->setSelectedStatus(false); }
    void skipCmd() { commands_->setSelectedStatus(true); }
    void selectAll(bool selected);
    void exitCmd();

    platform::Clock& runClock_;
    std::unique_ptr<trMainCommands> commands_;
    trStatusTicker status_;
    std::unique_ptr<StatusForm> statusForm_;
    std::unique_ptr<DwgListForm> dwgListForm_;
    std::unique_ptr<trRunForm> runForm_;
    std::function<void()> onUnloaded_;
    bool unloading_ = false;
    bool destroying_ = false;
    bool enabledBefore_ = true;
    int disableDepth_ = 0;

    QToolBar* tbar_ = nullptr;
    QLineEdit* script_ = nullptr;
    trDwgListView* list_ = nullptr;
    QPushButton* run_ = nullptr;
    QMenu* drawingsMenu_ = nullptr;
    std::vector<QAction*> recent_;
    QAction* recentSeparator_ = nullptr;
    QAction *remove_ = nullptr, *reset_ = nullptr, *skip_ = nullptr, *selectAll_ = nullptr,
            *clearAll_ = nullptr, *properties_ = nullptr;
    QAction *tbReset_ = nullptr, *tbSkip_ = nullptr;
};

}  // namespace tallyrun
