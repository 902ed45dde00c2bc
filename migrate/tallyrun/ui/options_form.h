// Options, the project settings dialog: time-out, log file and file-name form, checked by the logic on OK.
#pragma once

#include <QDialog>
#include <string>

#include "migrate/tallyrun/forms/tr_options.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tallyrun {

class Options final : public QDialog {
  public:
    /// Edits `values` (written back only on OK) of the project named `projectName`.
    Options(trOptionsValues& values, const std::string& projectName, trFileEditor& editor,
            QWidget* parent = nullptr);

    /// OK: the logic's checks; the dialog closes only when they pass.
    void okClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    trOptionsValues current() const;
    void logSwitched();

    trOptionsValues& values_;
    std::string projectName_;
    trFileEditor& editor_;
    QLineEdit* timeOut_;
    QString timeOutBefore_;
    QCheckBox* logOn_;
    QLineEdit* log_;
    QPushButton* browse_;
    QPushButton* view_;
    QCheckBox* useUnc_;
};

}  // namespace tallyrun
