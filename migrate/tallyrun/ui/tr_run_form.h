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
class QPlainTextEdit;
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
    std::function<void()> onRunEnded_;
    std::unique_ptr<trRunEngine> engine_;
};

}  // namespace tallyrun
