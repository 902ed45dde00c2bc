// The built-in help viewer: shows one of the suite's HTML help files, at a topic.
#pragma once

#include <QDialog>
#include <string>

class QTextBrowser;

namespace platform {

class HelpViewer : public QDialog {
  public:
    explicit HelpViewer(QWidget* parent = nullptr);

    /// Shows `path` (HTML whatever its extension) scrolled to the anchor `topic` (empty: the top).
    void showFile(const std::string& path, const std::string& topic);
    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

}  // namespace platform
