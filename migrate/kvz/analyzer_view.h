// What the analyzer's logic needs of its window: buttons, the file list, the Analysis fields, progress.
#pragma once

#include <string>
#include <vector>

namespace kvz {

class COptionsDlg;

/// The window's buttons, by what they do.
enum class Control {
    OpenFile,
    OpenFolder,
    NextFile,
    Find,
    InsertComment,
    Recheck,
    Save,
    Print,
    Options,
    Stop,
    Close,
    Help
};

/// The main window implements this and shows what it is told; tests record it.
class AnalyzerView {
  public:
    virtual ~AnalyzerView() = default;
    virtual void enableControl(Control control, bool enabled) = 0;
    /// "&Find" or "&Find Next".
    virtual void setFindCaption(const std::string& caption) = 0;
    /// The Analysis title field (single line).
    virtual void setTitleText(const std::string& text) = 0;
    /// The description field (several lines, CR LF between them).
    virtual void setDescriptionText(const std::string& text) = 0;
    /// The progress bar, 0 to 100.
    virtual void setProgress(int percent) = 0;
    /// Replaces the file list's entries (already sorted).
    virtual void setFileList(const std::vector<std::string>& entries) = 0;
    /// Selects an entry of the file list (-1: none).
    virtual void selectFileEntry(int index) = 0;
    virtual void focusStopButton() = 0;
    /// Shows the Options dialog modally over `dialog`; true when it was closed with OK.
    virtual bool runOptionsDialog(COptionsDlg& dialog) = 0;
};

}  // namespace kvz
