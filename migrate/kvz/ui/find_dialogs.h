// The editor's Find and Replace dialogs, over the engine's find and replace.
#pragma once

#include <QDialog>

#include "migrate/kvz/editor/find_replace.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QRadioButton;
class QVBoxLayout;

namespace kvz {

class SECEditView;

/// "Find": "Fi&nd what:", the three options, direction "&Up" / "&Down", "&Find Next", "&Mark All", "Cancel".
class FindDialog : public QDialog {
  public:
    explicit FindDialog(SECEditView& view) : FindDialog(view, false) {}
    /// Shows the dialog with the selected text (of one line) as the text to find.
    void showWithSelection();
    /// Find Next: selects the next match in the chosen direction.
    void findNext();
    void markAll();
    QComboBox* what() const { return what_; }
    FindOptions options() const;

  protected:
    /// The Replace dialog has no direction and no Mark All.
    FindDialog(SECEditView& view, bool forReplace);
    SECEditView& view_;
    QComboBox* what_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QCheckBox* regex_;
    QRadioButton* up_ = nullptr;
    QFormLayout* form_;     // the text fields, one row each
    QHBoxLayout* columns_;  // the options, then the group boxes beside them
    QVBoxLayout* buttons_;  // the buttons down the right, Cancel last
};

/// "Replace": adds "Re&place with:", "Replace In" "&Selection" / "Wh&ole file", "&Replace", "Replace &All".
class ReplaceDialog : public FindDialog {
  public:
    explicit ReplaceDialog(SECEditView& view);
    void replace();
    void replaceAll();
    QComboBox* with() const { return with_; }

  private:
    QComboBox* with_;
    QRadioButton* inSelection_;
};

}  // namespace kvz
