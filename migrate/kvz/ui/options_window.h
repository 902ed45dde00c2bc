// The Options dialog's window over COptionsDlg: the rule check list, the comment prefix, automatic comments.
#pragma once

#include <QDialog>

#include "migrate/kvz/options_dlg.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace kvz {

class OptionsWindow : public QDialog {
  public:
    OptionsWindow(COptionsDlg& logic, QWidget* parent);
    /// OK: hands the check boxes and fields to the logic (the caller applies them with onOK), then closes.
    void accept() override;
    QListWidget* ruleList() const { return list_; }
    QLineEdit* prefix() const { return prefix_; }
    QCheckBox* autoComment() const { return auto_; }

  private:
    COptionsDlg& logic_;
    QListWidget* list_;
    QLineEdit* prefix_;
    QCheckBox* auto_;
};

}  // namespace kvz
