// The runner's own properties window for a drawing file (the platform has no shared one): name, folder,
// size, modified time and permissions.
#pragma once

#include <QDialog>
#include <string>

class QFormLayout;
class QLabel;

namespace tallyrun {

class trPropertiesDialog final : public QDialog {
  public:
    explicit trPropertiesDialog(QWidget* parent = nullptr);

    /// Shows (or shows again, raised) the properties of `path`.
    void showFile(const std::string& path);

  private:
    QLabel* field(QFormLayout* form, const char* name, const QString& label);

    QLabel *name_, *folder_, *size_, *modified_, *permissions_;
};

}  // namespace tallyrun
