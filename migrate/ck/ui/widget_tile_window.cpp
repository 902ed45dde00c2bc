// Qt widgets as the tiles see them, and the property sheet.
#include "migrate/ck/ui/widget_tile_window.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace Halyard {

namespace {

// Measures a single line in the widget's font. With TextShowMnemonic, an '&' that marks a mnemonic
// is not drawn, so "&Save" takes the width of "Save".
Extent measure(const QWidget* widget, const std::string& text) {
    const QSize size = QFontMetrics(widget->font())
                           .size(Qt::TextSingleLine | Qt::TextShowMnemonic, QString::fromStdString(text));
    return {size.width(), size.height()};
}

}  // namespace

void WidgetTileWindow::place(const Rect& r) {
    // Negative widths or heights from the tiles are clamped to 0 before they reach Qt.
    widget_->setGeometry(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
}

bool WidgetTileWindow::isShown() const {
    return !widget_->isHidden();
}

std::string WidgetTileWindow::text() const {
    // The first matching kind gives the caption: a button's text, a group box's title, then a
    // label's text. Any other widget gives its window title.
    if (auto* button = qobject_cast<QAbstractButton*>(widget_)) return button->text().toStdString();
    if (auto* box = qobject_cast<QGroupBox*>(widget_)) return box->title().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget_)) return label->text().toStdString();
    return widget_->windowTitle().toStdString();
}

std::optional<Extent> WidgetTileWindow::textExtent(const std::string& text) const {
    return measure(widget_, text);
}

PropertySheet::PropertySheet(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)) {
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    // Each tab change shows the page at the same index and hides all others, so pages_ must stay
    // in tab order.
    QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { showPage(index); });
}

void PropertySheet::addPage(QWidget* page, const QString& title) {
    page->setParent(this);
    pages_.push_back(page);
    tabs_->addTab(title);
    // After the first addTab the current index becomes 0, so the first page is shown and each
    // later page is added hidden.
    showPage(tabs_->currentIndex());
}

QWidget* PropertySheet::currentPage() const {
    const int index = tabs_->currentIndex();
    // A tab bar with no tabs reports -1. That index, or any index without a page, gives null.
    return index >= 0 && index < int(pages_.size()) ? pages_[std::size_t(index)] : nullptr;
}

void PropertySheet::showPage(int index) {
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(int(i) == index);
}

void PropertySheet::place(const Rect& r) {
    setGeometry(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
    // The tab bar spans the full width at its preferred height. Every page gets the same display
    // area, but only the current page is visible.
    tabs_->setGeometry(0, 0, r.width, tabs_->sizeHint().height());
    const Rect area = displayArea(r.width, r.height);
    for (QWidget* page : pages_)
        page->setGeometry(area.x, area.y, std::max(0, area.width), std::max(0, area.height));
}

void PropertySheet::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the tab bar's bottom edge, so its top line meets the tabs,
    // and it runs to the bottom of the sheet.
    frame.rect = QRect(0, tabs_->height() - 1, width(), height() - tabs_->height() + 1);
    frame.tabBarSize = tabs_->size();
    frame.shape = tabs_->shape();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

std::optional<Extent> PropertySheet::textExtent(const std::string& text) const {
    return measure(this, text);
}

Rect PropertySheet::displayArea(int width, int height) const {
    // For example, with a tab bar 24 high on a 400 by 300 sheet, the area is at x 4, y 28, and is
    // 392 wide and 268 high.
    const int top = tabs_->sizeHint().height() + 4;
    return {4, top, width - 8, height - top - 4};
}

}  // namespace Halyard
