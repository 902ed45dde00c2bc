// StatusForm, the shared please-wait window: shows the status text of a trStatusTicker, with the dots its
// timer adds, and forwards Cancel and the close box to it.
#pragma once

#include <QTimer>
#include <QWidget>

#include "migrate/tallyrun/forms/tr_status_ticker.h"

class QLabel;
class QPushButton;

namespace tallyrun {

class StatusForm final : public QWidget {
  public:
    explicit StatusForm(trStatusTicker& ticker, QWidget* parent = nullptr);

    /// Timer1's tick (also called by tests): shows or hides the window with the ticker's text.
    void Timer1_Timer();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    trStatusTicker& ticker_;
    QLabel* label_;
    QPushButton* cancel_;
    QTimer timer_;
};

}  // namespace tallyrun
