// The warning before writing over VEXA.MNU, with its "Don't warn me again." check box.
#pragma once

#include <QDialog>

#include "migrate/ck/app/porter_session.h"

class QCheckBox;
class QPushButton;

namespace Halyard {

class OverwriteVexaDialog final : public QDialog {
  public:
    explicit OverwriteVexaDialog(QWidget* parent);
    bool dontWarn() const;
    QPushButton* saveButton() const { return save_; }
    QCheckBox* dontWarnBox() const { return dontWarn_; }

  private:
    QPushButton* save_;
    QCheckBox* dontWarn_;
};

/// Asks with the dialog over `parent`.
class DialogOverwriteQuestion final : public OverwriteQuestion {
  public:
    explicit DialogOverwriteQuestion(QWidget* parent) : parent_(parent) {}
    OverwriteAnswer ask() override;

  private:
    QWidget* parent_;
};

}  // namespace Halyard
