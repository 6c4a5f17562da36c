#include "app/DialogUnits.h"

#include <QFontDatabase>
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
    // IPAPGothic is proportional like MS UI Gothic; IPAGothic is the same face with fixed-width Latin.
    // The first of them that is installed is chosen once here: with families that are missing or only
    // there as fallbacks, Qt asks fontconfig for substitutes again for every new size and piece of
    // text, a good part of the time the window takes to start.
    static const QStringList families = [] {
        const QStringList wanted{QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("IPAGothic")};
        // Installed families by name; hasFamily would ask fontconfig for each missing one's aliases.
        const QStringList known = QFontDatabase::families();
        for (const QString& family : wanted) {
            if (known.contains(family, Qt::CaseInsensitive)) {
                return QStringList{family};
            }
        }
        return wanted;
    }();
    QFont font;
    font.setFamilies(families);
    font.setPointSize(pointSize);
    return font;
}
