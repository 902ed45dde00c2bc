// The project settings dialog.
#include "migrate/tallyrun/ui/options_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "migrate/platform/ui_services.h"
#include "migrate/tallyrun/forms/tr_file_dialogs.h"
#include "migrate/tallyrun/ui/tr_dialog_buttons.h"
#include "migrate/tallyrun/ui/tr_qt_text.h"

namespace tallyrun {

// The controls start from `values`. Only okClicked() writes back, so Cancel and Esc leave the
// caller's values untouched.
Options::Options(trOptionsValues& values, const std::string& projectName, trFileEditor& editor,
                 QWidget* parent)
    : QDialog(parent), values_(values), projectName_(projectName), editor_(editor) {
    setObjectName("Options");
    setWindowTitle(qmsg(55));
    auto* layout = new QVBoxLayout(this);

    auto* frame2 = new QGroupBox(qmsg(121));
    frame2->setObjectName("Frame2");
    auto* timeLayout = new QVBoxLayout(frame2);
    auto* timeRow = new QHBoxLayout;
    auto* label1 = new QLabel(qmsg(51));
    label1->setObjectName("Label1");
    timeOut_ = new QLineEdit(qs(values.timeOut));
    timeOut_->setObjectName("TimeOut");
    timeOut_->setMaximumWidth(90);
    // The filter lets this dialog see the time-out box's focus and key events. timeOutBefore_
    // starts as the loaded text.
    timeOut_->installEventFilter(this);
    timeOutBefore_ = timeOut_->text();
    label1->setBuddy(timeOut_);
    timeRow->addWidget(label1);
    timeRow->addWidget(timeOut_);
    timeRow->addStretch(1);
    timeLayout->addLayout(timeRow);
    auto* label6 = new QLabel(qmsg(52));
    label6->setObjectName("Label6");
    label6->setWordWrap(true);
    timeLayout->addWidget(label6);
    layout->addWidget(frame2);

    auto* frame1 = new QGroupBox(qmsg(50));
    frame1->setObjectName("Frame1");
    auto* logLayout = new QVBoxLayout(frame1);
    logOn_ = new QCheckBox(qmsg(53));
    logOn_->setObjectName("LogOn");
    logOn_->setChecked(values.logOn);
    logLayout->addWidget(logOn_);
    auto* logRow = new QHBoxLayout;
    log_ = new QLineEdit(qs(values.log));
    log_->setObjectName("Log");
    browse_ = new QPushButton(qmsg(30));
    browse_->setObjectName("Logbrowse");
    view_ = new QPushButton(qmsg(54));
    view_->setObjectName("LogView");
    logRow->addWidget(log_, 1);
    logRow->addWidget(browse_);
    logRow->addWidget(view_);
    logLayout->addLayout(logRow);
    layout->addWidget(frame1);

    auto* frame3 = new QGroupBox(qmsg(105));
    frame3->setObjectName("Frame3");
    auto* namesLayout = new QVBoxLayout(frame3);
    useUnc_ = new QCheckBox(qmsg(104).trimmed());
    useUnc_->setObjectName("UseUNC");
    useUnc_->setChecked(values.useUnc);
    namesLayout->addWidget(useUnc_);
    layout->addWidget(frame3);

    auto* help = new QPushButton("&Help");
    help->setObjectName("help");
    // The Help button goes into the OK/Cancel row.
    const auto [ok, cancel] = trAddDialogButtons(layout, help);
    setMinimumWidth(460);

    connect(logOn_, &QCheckBox::toggled, this, [this] { logSwitched(); });
    connect(browse_, &QPushButton::clicked, this, [this] {
        // An empty result means the file dialog was cancelled, so the current log path is kept.
        const std::string chosen = ui_GetLogFile(ss(log_->text()), projectName_);
        if (!chosen.empty()) log_->setText(qs(chosen));
    });
    connect(view_, &QPushButton::clicked, this,
            [this] { trViewLog(ss(log_->text()), projectName_, editor_); });
    connect(help, &QPushButton::clicked, this, [] { platform::ui().showHelp("Tallyrun.hlp", "settings"); });
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires only on a change, so the initial enabled states of the log controls are set
    // explicitly here.
    logSwitched();
}

// Gathers the controls' current values in the field order of trOptionsValues, without checking
// them.
trOptionsValues Options::current() const {
    return {ss(timeOut_->text()), logOn_->isChecked(), ss(log_->text()), useUnc_->isChecked()};
}

// An invalid time-out puts the focus back on its box with the text selected, and the dialog stays
// open. The logic's trOptionsOk then gets its say. Only when both pass are the values copied to
// the caller and the dialog accepted.
void Options::okClicked() {
    trOptionsValues values = current();
    if (!timeoutvalid(values.timeOut)) {
        timeOut_->setFocus();
        timeOut_->selectAll();
        return;
    }
    if (!trOptionsOk(values)) return;
    values_ = values;
    accept();
}

// The log path box, Browse and View follow the check box together.
void Options::logSwitched() {
    const bool on = logOn_->isChecked();
    log_->setEnabled(on);
    browse_->setEnabled(on);
    view_->setEnabled(on);
}

// On each focus-in, the box's text is recorded as the value Esc restores.
bool Options::eventFilter(QObject* watched, QEvent* event) {
    if (watched == timeOut_ && event->type() == QEvent::FocusIn) timeOutBefore_ = timeOut_->text();
    // Esc in the box puts the previous text back; with nothing to put back it cancels the dialog as usual.
    if (watched == timeOut_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && timeOut_->text() != timeOutBefore_) {
        // For example, the box held "30" when it got focus and the user typed "3x": Esc puts back
        // "30" and consumes the key. A second Esc, now with unchanged text, passes on.
        timeOut_->setText(timeOutBefore_);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tallyrun
