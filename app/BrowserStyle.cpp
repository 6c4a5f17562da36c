/*
 * Paints the icons of a toolbar's two extension buttons in code and passes every other standard
 * icon on to the base proxy style. The override settles colours and direction first, then has the
 * same shape drawn once for each icon size.
 */
#include "app/BrowserStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

namespace {

// Two chevrons pointing the way the hidden buttons are, as a toolbar's overflow button shows.
QPixmap DrawChevrons(int size, Qt::ArrowType towards, const QColor& color) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, size / 8.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Drawn pointing right, then turned about the centre.
    painter.translate(size / 2.0, size / 2.0);
    // With y growing downwards, a positive angle turns clockwise, so 90 makes right into down.
    painter.rotate(towards == Qt::DownArrow ? 90 : towards == Qt::LeftArrow ? 180 : 0);
    const qreal half = size * 0.3;
    const qreal depth = size * 0.25;
    QPainterPath path;
    // At size 16 the chevrons start at -4.8 and 0.8 with tips at -0.8 and 4.8, so the pair stays
    // centred on the origin.
    for (const qreal x : {-size * 0.3, size * 0.05}) {
        path.moveTo(x, -half);
        path.lineTo(x + depth, 0);
        path.lineTo(x, half);
    }
    painter.drawPath(path);
    return pixmap;
}

} // namespace

QIcon BrowserStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    // Both pointers may be null; the option wins over the widget, and the application's values
    // come last.
    const QPalette palette = option ? option->palette : widget ? widget->palette() : QApplication::palette();
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QApplication::layoutDirection();
    const Qt::ArrowType towards = standardIcon == SP_ToolBarVerticalExtensionButton ? Qt::DownArrow
                                  : direction == Qt::RightToLeft                    ? Qt::LeftArrow
                                                                                    : Qt::RightArrow;
    QIcon icon;
    for (const int size : {16, 32}) {
        icon.addPixmap(DrawChevrons(size, towards, palette.color(QPalette::ButtonText)));
    }
    return icon;
}
