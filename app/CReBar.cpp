/*
 * Stacks toolbars as full-width rows and paints the decoration around them. GetBandBorders is the
 * one source of the space around a child: BandHeight adds it to the child's size hint, and
 * CalcFixedLayout, resizeEvent and paintEvent all step down the rows by BandHeight. Layout and
 * painting therefore agree as long as the size hints do not change between them.
 */
#include "app/CReBar.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kGripperWidth = 10; // gripper and the gap after it
constexpr int kBandPadding = 1;   // above and below the child, and on its right
constexpr int kBorderHeight = 2;  // the etched line between rows

} // namespace

CReBar::CReBar(QWidget* parent) : QWidget(parent) {}

void CReBar::AddBar(QWidget* child) {
    child->setParent(this);
    child->show();
    m_bands.push_back(child);
    updateGeometry();
}

QMargins CReBar::GetBandBorders(int index) const {
    // Bands other than the last also reserve the etched line. For two children 24 high, the bands
    // take 1 + 24 + 3 = 28 and 1 + 24 + 1 = 26 pixels, 54 in all.
    int bottom = index + 1 < GetBandCount() ? kBandPadding + kBorderHeight : kBandPadding;
    return QMargins(kGripperWidth, kBandPadding, kBandPadding, bottom);
}

int CReBar::BandHeight(int index) const {
    QMargins borders = GetBandBorders(index);
    return borders.top() + m_bands[index]->sizeHint().height() + borders.bottom();
}

QSize CReBar::CalcFixedLayout() const {
    int height = 0;
    for (int i = 0; i < GetBandCount(); ++i) {
        height += BandHeight(i);
    }
    return QSize(width(), height);
}

void CReBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int y = 0;
    for (int i = 0; i < GetBandCount(); ++i) {
        QMargins borders = GetBandBorders(i);
        int childHeight = m_bands[i]->sizeHint().height();
        // A strip narrower than the borders gives the child width 0 instead of a negative one.
        m_bands[i]->setGeometry(borders.left(), y + borders.top(),
                                std::max(0, width() - borders.left() - borders.right()), childHeight);
        y += BandHeight(i);
    }
}

void CReBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPalette colours = palette();
    int y = 0;
    for (int i = 0; i < GetBandCount(); ++i) {
        int height = BandHeight(i);
        QMargins borders = GetBandBorders(i);
        // A raised vertical ridge, the handle of a band.
        QRect gripper(2, y + borders.top() + 1, 3, height - borders.top() - borders.bottom() - 2);
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(gripper.topLeft(), gripper.bottomLeft());
        painter.drawLine(gripper.topLeft(), gripper.topRight());
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawLine(gripper.topRight(), gripper.bottomRight());
        painter.drawLine(gripper.bottomLeft(), gripper.bottomRight());
        y += height;
        if (i + 1 < GetBandCount()) {
            painter.setPen(colours.color(QPalette::Dark));
            // y is already the top of the next band, so the two lines fall in the border height
            // reserved at the bottom of this one: rows 26 and 27 for a band of 28.
            painter.drawLine(0, y - 2, width(), y - 2);
            painter.setPen(colours.color(QPalette::Light));
            painter.drawLine(0, y - 1, width(), y - 1);
        }
    }
}
