// VexaStartOptions: the folder the host is started in during runs, stored by the logic in the registry.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tallyrun {

class VexaStartOptions final : public QDialog {
  public:
    explicit VexaStartOptions(QWidget* parent = nullptr);

    /// OK: stores the choice when the logic accepts it.
    void okClicked();

  private:
    void optionChanged();

    QRadioButton* option1_;
    QRadioButton* option2_;
    QRadioButton* option3_;
    QLineEdit* startDir_;
    QPushButton* browse_;
};

}  // namespace tallyrun
