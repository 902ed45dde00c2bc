// The please-wait window.
#include "migrate/tallyrun/ui/status_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

// A stay-on-top tool window. Its timer starts in the constructor, so the ticker is polled every
// 250 ms for the form's whole life. Cancel only forwards to the ticker.
StatusForm::StatusForm(trStatusTicker& ticker, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ticker_(ticker) {
    setObjectName("StatusForm");
    setWindowTitle(qmsg(210));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel;
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    label_->setMinimumWidth(320);
    label_->setTextFormat(Qt::PlainText);
    layout->addWidget(label_, 1);
    cancel_ = new QPushButton(qmsg(47));
    cancel_->setObjectName("Cancel");
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] { ticker_.cancel(); });
    connect(&timer_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    timer_.start(250);
}

// The label and the Cancel button are updated only while the ticker reports visible. setVisible is
// called only when the state changes, so a visible window is not shown again on every tick.
void StatusForm::Timer1_Timer() {
    const bool visible = ticker_.tick();
    if (visible) {
        label_->setText(qs(ticker_.text()));
        cancel_->setVisible(ticker_.cancelVisible());
    }
    if (visible != isVisible()) setVisible(visible);
}

// The close box cancels exactly like Cancel before the window closes.
void StatusForm::closeEvent(QCloseEvent* event) {
    ticker_.cancel();
    event->accept();
}

}  // namespace tallyrun
