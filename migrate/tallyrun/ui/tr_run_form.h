// trRunForm, the run window: shows the run engine's fields, forwards the stop button, the "Active" switch and
// the close box to it, and gives it its tick.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "migrate/platform/clock.h"
#include "migrate/tallyrun/tr_run_engine.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tallyrun {

/// The engine's tick as a Qt timer.
class trTimerTick final : public trTickSource {
  public:
    trTimerTick() { timer.setTimerType(Qt::PreciseTimer); }
    void setInterval(int ms) override { timer.setInterval(ms); }
    void setEnabled(bool enabled) override;

    QTimer timer;
};

class trRunForm final : public QWidget, public trRunView {
  public:
    explicit trRunForm(platform::Clock& clock, trRunTimings timings = {}, QWidget* parent = nullptr);
    ~trRunForm() override;

    trRunEngine& engine() { return *engine_; }
    /// Called once the run has ended and the window is hidden.
    void setOnRunEnded(std::function<void()> onRunEnded) { onRunEnded_ = std::move(onRunEnded); }

    // trRunView
    void refresh(const trRunFields& fields) override;
    void runEnded() override;
    bool isMinimized() const override { return QWidget::isMinimized(); }
    void restore() override { showNormal(); }
    /// Qt cannot change a shown window's stacking class without recreating it; raising it without
    /// activation gives what "topmost and at once not topmost again" is for.
    void setTopmost(bool topmost) override;

    /// The tick that drives the engine.
    const trTimerTick& tick() const { return tick_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLineEdit* addField(QFormLayout* form, const char* name, const QString& label);
    /// The project's drawings done out of the total (every runner's), and the time left, from its file.
    void showProgress();

    trTimerTick tick_;
    QLineEdit* projectName_ = nullptr;
    QLineEdit* dwgName_ = nullptr;
    QLineEdit* procId_ = nullptr;
    QCheckBox* active_ = nullptr;
    QLineEdit* timeOut_ = nullptr;
    QLineEdit* secondsLeft_ = nullptr;
    QLineEdit* dwgTime_ = nullptr;
    QLineEdit* runTime_ = nullptr;
    QPlainTextEdit* status_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    QTimer progressTimer_;
    /// Drawings done when this run's window was shown (-1: not read yet), and since when (process clock).
    int doneAtStart_ = -1;
    std::int64_t runStartMs_ = 0;
    platform::Clock& clock_;
    std::function<void()> onRunEnded_;
    std::unique_ptr<trRunEngine> engine_;
};

}  // namespace tallyrun
