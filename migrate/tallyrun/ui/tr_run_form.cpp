// The run window's controls and how they follow the engine.
#include "migrate/tallyrun/ui/tr_run_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "migrate/tallyrun/tr_run_progress.h"

namespace tallyrun {

namespace {

// Turns the engine's bytes, in the local 8-bit encoding, into Qt text.
QString qs(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<int>(s.size()));
}

// A field's text is set only when it differs, which keeps the cursor and selection in a field the
// user is reading and spares a textChanged on every refresh.
void setText(QLineEdit* field, const std::string& text) {
    const QString value = qs(text);
    if (field->text() != value) field->setText(value);
}

}  // namespace

trRunForm::trRunForm(platform::Clock& clock, trRunTimings timings, QWidget* parent)
    : QWidget(parent), clock_(clock) {
    setObjectName("trRunForm");
    setWindowTitle("Tallyrun");
    // The run window appears without taking the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Each field is read-only, and its object name matches the trRunFields member it shows.
    projectName_ = addField(form, "trProjectName", "Project:");
    dwgName_ = addField(form, "trDwgName", "Drawing:");
    procId_ = addField(form, "trVexaProcID", "Vexa process id:");
    active_ = new QCheckBox("Active");
    active_->setObjectName("trActive");
    form->addRow(QString(), active_);
    timeOut_ = addField(form, "trTimeOutInterval", "Time-out (seconds):");
    secondsLeft_ = addField(form, "Text1", "Seconds left:");
    dwgTime_ = addField(form, "trCurDwgTime", "Drawing time (seconds):");
    runTime_ = addField(form, "trRunTime", "Run time (seconds):");
    progress_ = new QProgressBar;
    progress_->setObjectName("trProgress");
    // "%v of %m" shows done and total. A range of 0 to 0 shows a busy indicator until the first
    // progress is read.
    progress_->setFormat("%v of %m");
    progress_->setRange(0, 0);
    progressText_ = new QLabel;
    progressText_->setObjectName("trProgressText");
    layout->addWidget(progress_);
    layout->addWidget(progressText_);
    status_ = new QPlainTextEdit;
    status_->setObjectName("trStatus");
    status_->setReadOnly(true);
    // The status log takes all the spare height (stretch 1).
    layout->addWidget(status_, 1);
    stop_ = new QPushButton("&Stop processing");
    stop_->setObjectName("tr_stop");
    layout->addWidget(stop_, 0, Qt::AlignRight);
    resize(560, 420);

    // The engine is created after every control, because the refresh at the end of the constructor
    // writes into them. It gets this form as its view and tick_ as its timer.
    engine_ = std::make_unique<trRunEngine>(*this, tick_, clock, timings);
    // Each timeout of tick_ runs the engine's timer step; the engine sets the interval and
    // switches the timer through trTimerTick.
    connect(&tick_.timer, &QTimer::timeout, this, [this] { engine_->Timer3_Timer(); });
    connect(&progressTimer_, &QTimer::timeout, this, [this] { showProgress(); });
    // QCheckBox emits clicked only for user clicks, not for setChecked in refresh, so a refresh is
    // never sent back to the engine.
    connect(active_, &QCheckBox::clicked, this, [this](bool checked) { engine_->trActive_Set(checked); });
    connect(stop_, &QPushButton::clicked, this, [this] { engine_->tr_Stop_Click(); });
    // Shows the engine's first fields, including whether the window starts visible.
    refresh(engine_->fields());
}

trRunForm::~trRunForm() = default;

QLineEdit* trRunForm::addField(QFormLayout* form, const char* name, const QString& label) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true);
    form->addRow(label, field);
    return field;
}

void trRunForm::refresh(const trRunFields& fields) {
    // An empty caption keeps the current title.
    if (!fields.caption.empty()) setWindowTitle(qs(fields.caption));
    setText(projectName_, fields.trProjectName);
    setText(dwgName_, fields.trDwgName);
    setText(procId_, fields.trVexaProcID);
    active_->setChecked(fields.trActive);
    setText(timeOut_, fields.trTimeOutInterval);
    setText(secondsLeft_, fields.Text1);
    setText(dwgTime_, fields.trCurDwgTime);
    setText(runTime_, fields.trRunTime);
    const QString status = qs(fields.trStatus);
    // Only a changed log is replaced, and it is then scrolled to the end so that the newest line
    // shows.
    if (status_->toPlainText() != status) {
        status_->setPlainText(status);
        status_->verticalScrollBar()->setValue(status_->verticalScrollBar()->maximum());
    }
    stop_->setEnabled(fields.trStopEnabled);
    // Becoming visible starts the progress of a new run. The next showProgress reads the done
    // count again, the start time is taken now, and the 1-second timer updates both while the
    // window is visible.
    if (fields.visible && !progressTimer_.isActive()) {
        doneAtStart_ = -1;
        runStartMs_ = clock_.nowMs();
        progressTimer_.start(1000);
        showProgress();
    } else if (!fields.visible && progressTimer_.isActive()) {
        progressTimer_.stop();
        showProgress();  // the count the run ended with
    }
    // Visibility is set last, so the fields are filled before the window appears.
    if (fields.visible != isVisible()) setVisible(fields.visible);
}

void trRunForm::showProgress() {
    // Without an engine there are no fields to take the project name from.
    if (!engine_) return;
    const std::optional<trRunProgress> progress = trProjectProgress(engine_->fields().trProjectName);
    // When no progress can be had, the bar and its text stay as they were.
    if (!progress) return;
    // The first successful read of a run sets the baseline from which trSecondsLeft measures this
    // run's rate.
    if (doneAtStart_ < 0) doneAtStart_ = progress->done;
    // A total of 0 still gives a range of 0 to 1, so the bar does not return to the busy
    // indicator. Done is capped at total, e.g. 12 done of 10 shows 10.
    progress_->setRange(0, std::max(progress->total, 1));
    progress_->setValue(std::min(progress->done, progress->total));
    progressText_->setText(
        qs(trProgressText(*progress, trSecondsLeft(*progress, doneAtStart_, clock_.nowMs() - runStartMs_))));
}

void trRunForm::runEnded() {
    // The window is hidden before onRunEnded_ runs, in the order its setter states.
    hide();
    if (onRunEnded_) onRunEnded_();
}

void trRunForm::setTopmost(bool topmost) {
    // Only true does anything; raising changes no window flag, so there is nothing to undo for
    // false.
    if (topmost) raise();
}

void trTimerTick::setEnabled(bool enabled) {
    // Disabling stops the timer. Enabling starts it only when it is stopped, because start() on a
    // running QTimer restarts its interval.
    if (!enabled)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

void trRunForm::closeEvent(QCloseEvent* event) {
    // The close box is ignored here and reported to the engine, which sets visibility through
    // refresh like every other field.
    event->ignore();
    engine_->closeRequested();
}

}  // namespace tallyrun
