// Shows a file's name on one line.
#include "migrate/ck/ui/file_name_wnd.h"

#include <QFontMetrics>

#include "migrate/ck/ck_messages.h"

namespace Halyard {

FileNameWnd::FileNameWnd(QWidget* parent) : QLabel(parent) {
    // Plain text, so a path is never read as rich text.
    setTextFormat(Qt::PlainText);
    setPath({});
}

void FileNameWnd::setPath(const QString& path) {
    path_ = path;
    setToolTip(path);
    showElided();
}

void FileNameWnd::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showElided();
}

void FileNameWnd::showElided() {
    const QString shown = path_.isEmpty() ? QString(msg::kNoFile) : path_;
    // ElideLeft keeps the path's end and puts the ellipsis at its start; the full path stays in
    // path_, so every resize elides it again.
    setText(fontMetrics().elidedText(shown, Qt::ElideLeft, std::max(0, width())));
}

}  // namespace Halyard
