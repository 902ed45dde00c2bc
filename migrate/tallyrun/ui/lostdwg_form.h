// LostdwgForm: the drawings that cannot be found, and whether to remove them or mark them "Skip".
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tallyrun {

/// Heights of the dialog collapsed and expanded (2540 and 5500 twips).
inline constexpr int kLostCollapsedHeight = 169;
inline constexpr int kLostExpandedHeight = 367;

class LostdwgForm final : public QDialog {
  public:
    explicit LostdwgForm(const std::string& notfound, QWidget* parent = nullptr);

    bool removeSelected() const;
    bool expanded() const { return expanded_; }
    /// Details: switches between collapsed and expanded.
    void toggleDetails();

  private:
    QRadioButton* remove_;
    QRadioButton* skip_;
    QPushButton* details_;
    QWidget* detailsPane_;
    QPlainTextEdit* text_;
    bool expanded_ = false;
};

}  // namespace tallyrun
