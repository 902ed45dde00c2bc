// CAnalyzerDlg: the analyzer's main window "Morlang Compatibility Analyzer". It holds the controls, lays
// them out by the window's table, and forwards every command to the Analyzer, showing what it says.
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "migrate/kvz/analyzer.h"
#include "migrate/kvz/editor/lang_config.h"
#include "migrate/kvz/window_layout.h"
#include "migrate/platform/registry.h"

class QComboBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kvz {

class SECEditView;

class CAnalyzerDlg : public QDialog, public AnalyzerView {
  public:
    /// `rulesPath` is the rules file (the program passes "rules.kvz"), `languageFile` the editor's
    /// "lsp.ini"; settings are read from and written to `registry`.
    CAnalyzerDlg(platform::Registry& registry, std::string rulesPath, std::string languageFile,
                 QWidget* parent = nullptr);
    ~CAnalyzerDlg() override;

    /// The window's opening: settings, position, disabled file buttons, the rules. False when the rules
    /// file could not be read (after its message): the window is then to end as cancelled.
    bool start();
    /// Writes "Position", "CommentPrefix" and "AutoComment".
    void saveSettings();

    Analyzer& analyzer() { return *analyzer_; }
    SECEditCtrl& editorCtrl() { return ctrl_; }
    SECEditView* editorView() const { return view_; }
    QPushButton* button(Control control) const { return buttons_.at(control); }
    QComboBox* fileList() const { return fileList_; }
    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* descriptionField() const { return description_; }
    QProgressBar* progressBar() const { return progress_; }
    QMenuBar* menuBar() const { return menuBar_; }

    /// The About box "About KVZ", modal.
    void showAbout();

    // AnalyzerView
    void enableControl(Control control, bool enabled) override;
    void setFindCaption(const std::string& caption) override;
    void setTitleText(const std::string& text) override;
    void setDescriptionText(const std::string& text) override;
    void setProgress(int percent) override;
    void setFileList(const std::vector<std::string>& entries) override;
    void selectFileEntry(int index) override;
    void focusStopButton() override;
    bool runOptionsDialog(COptionsDlg& dialog) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The caption's close box: settings saved, then ended as cancelled without any question.
    void closeEvent(QCloseEvent* event) override;
    /// Escape never closes this window.
    void reject() override;

  private:
    void buildControls();
    void onCloseButton();
    void onHelp();
    void onPrint();
    /// Dialog units to pixels with the window's font.
    QRect pixels(const Rect& dialogUnits) const;

    platform::Registry& registry_;
    std::string languageFile_;
    SECEditLangConfig config_;
    SECEditCtrl ctrl_;
    std::unique_ptr<Analyzer> analyzer_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    SECEditView* view_ = nullptr;
    QComboBox* fileList_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::map<Control, QPushButton*> buttons_;
    /// Every control with its rectangle when the window opened and how it follows a size change.
    std::vector<std::tuple<QWidget*, QRect, Follow>> layout_;
    QSize initialClient_;
    bool ending_ = false;
};

/// The program's icon, drawn at 64 by 64 pixels, for the window and the About box.
QIcon kvzIcon();

}  // namespace kvz
