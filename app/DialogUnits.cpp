#include "app/DialogUnits.h"

#include <QFontMetrics>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t half = std::llabs(c) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t quotient = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -quotient : quotient);
}

DialogBaseUnits GetDialogBaseUnits(const QFont& font) {
    // The same average Windows takes: the width of the 52 Latin letters, rounded, over 52.
    QFontMetrics metrics(font);
    int letters =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return {(letters + 26) / 52, metrics.height()};
}

QRect MapDialogRect(const QRect& units, DialogBaseUnits base) {
    return QRect(MulDiv(units.x(), base.avgWidth, 4), MulDiv(units.y(), base.avgHeight, 8),
                 MulDiv(units.width(), base.avgWidth, 4), MulDiv(units.height(), base.avgHeight, 8));
}

QSize MapDialogSize(const QSize& units, DialogBaseUnits base) {
    return MapDialogRect(QRect(QPoint(0, 0), units), base).size();
}

QFont DialogFont(int pointSize) {
    QFont font;
    // IPAPGothic is proportional like MS UI Gothic; IPAGothic is the same face with fixed-width Latin.
    font.setFamilies(
        {QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPointSize(pointSize);
    return font;
}
