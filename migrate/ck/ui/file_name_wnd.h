// Shows a file's name on one line: the whole path when it fits, else its end.
#pragma once

#include <QLabel>

namespace Halyard {

class FileNameWnd final : public QLabel {
  public:
    explicit FileNameWnd(QWidget* parent);
    /// Shows `path`; an empty path shows "No file is open in this window.".
    void setPath(const QString& path);
    QString path() const { return path_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showElided();
    QString path_;
};

}  // namespace Halyard
