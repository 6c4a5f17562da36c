#include "browser/IconItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

constexpr int kMaxTextLines = 2;
constexpr int kIconTextGap = 3;
constexpr int kTextPadding = 2;

// Lays the text out within `width` on at most kMaxTextLines lines; the last line is elided when the
// text does not fit. Returns the lines as strings.
QStringList WrapText(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(text);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignHCenter);
    layout.setTextOption(option);
    layout.setFont(font);
    layout.beginLayout();
    int start = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (lines.size() == kMaxTextLines - 1) {
            lines << metrics.elidedText(text.mid(start), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return lines;
}

} // namespace

IconItemDelegate::IconItemDelegate(QSize cellSize, QObject* parent)
    : QStyledItemDelegate(parent), m_cellSize(cellSize) {}

QSize IconItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Every cell has the same size, so the view never measures texts of thousands of items.
    return m_cellSize;
}

void IconItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect cell = option.rect;
    const QSize iconSize = opt.decorationSize;
    const QRect iconRect(cell.left() + (cell.width() - iconSize.width()) / 2, cell.top() + kTextPadding,
                         iconSize.width(), iconSize.height());
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QIcon::Mode mode = !(opt.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : selected                           ? QIcon::Selected
                                                                  : QIcon::Normal;
    opt.icon.paint(painter, iconRect, Qt::AlignCenter, mode);

    const int textWidth = cell.width() - 2 * kTextPadding;
    const QFontMetrics metrics(opt.font);
    const QStringList lines = WrapText(opt.text, opt.font, textWidth);
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int lineHeight = metrics.height();
    QRect textRect(cell.left() + (cell.width() - widest) / 2 - kTextPadding,
                   iconRect.bottom() + 1 + kIconTextGap, widest + 2 * kTextPadding,
                   lineHeight * static_cast<int>(lines.size()) + kTextPadding);

    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    if (selected) {
        painter->fillRect(textRect, opt.palette.brush(group, QPalette::Highlight));
        painter->setPen(opt.palette.color(group, QPalette::HighlightedText));
    } else {
        painter->setPen(opt.palette.color(group, QPalette::Text));
    }
    int y = textRect.top() + kTextPadding / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(cell.left(), y, cell.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                          line);
        y += lineHeight;
    }
    if (opt.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = textRect;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
}
