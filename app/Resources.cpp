/*
 * Turns numeric resource identifiers into the icon, toolbar bitmaps and strings built into the
 * program. Both image loaders register the Qt resources before they open a ":/" path, and an
 * identifier they don't know gives a null result.
 */
#include "app/Resources.h"

#include "platform/qt/ReadImage.h"

#include <QPixmap>

// Static libraries drop resource initialisers nobody refers to; this refers to ours.
static void InitKolvaResources() {
    // The static's initialiser runs once, however often images are loaded. Q_INIT_RESOURCE can't
    // be used inside a namespace, so this function has to stay at global scope.
    static const bool registered = [] {
        Q_INIT_RESOURCE(kolva);
        return true;
    }();
    (void)registered;
}

QIcon LoadIcon(unsigned iconId) {
    InitKolvaResources();
    if (iconId != IDR_MAINFRAME) {
        return {};
    }
    QIcon icon;
    for (int size : {16, 32, 48}) {
        const QImage image =
            platform::ReadImage(QStringLiteral(":/kolva/appicon/kolva-%1.png").arg(size), "PNG");
        // A size that can't be read is skipped; the icon is null only if all three fail.
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

QImage LoadBitmap(unsigned bitmapId) {
    InitKolvaResources();
    const char* name = nullptr;
    switch (bitmapId) {
    case IDB_NAV_NORMAL:
        name = "nav-normal";
        break;
    case IDB_NAV_HOT:
        name = "nav-hot";
        break;
    case IDB_GO_NORMAL:
        name = "go-normal";
        break;
    case IDB_GO_HOT:
        name = "go-hot";
        break;
    default:
        return {};
    }
    return platform::ReadImage(QStringLiteral(":/kolva/toolbar/%1.bmp").arg(QLatin1String(name)), "BMP");
}

QString LoadString(unsigned stringId) {
    switch (stringId) {
    case IDS_ABOUTBOX:
        return QStringLiteral("バージョン情報 KOLVA(&A)...");
    default:
        return {};
    }
}
