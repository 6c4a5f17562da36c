/*
 * Builds a fixed-size about box whose controls are placed in dialog units, converted to pixels
 * through the dialog's own font.
 */
#include "app/CAboutDlg.h"

#include "app/DialogUnits.h"
#include "app/Resources.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kTemplatePointSize = 9;
}

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("バージョン情報 KOLVA"));
    setFont(DialogFont(kTemplatePointSize));
    // Measured from the font just set, so setFont has to come first; every position and the final
    // size use these units.
    DialogBaseUnits units = GetDialogBaseUnits(font());
    auto place = [units](QWidget* control, int x, int y, int cx, int cy) {
        control->setGeometry(MapDialogRect(QRect(x, y, cx, cy), units));
    };

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    place(icon, 11, 17, 20, 20);
    // The label's area scales with the font but the pixmap does not, so the image is held to the
    // top left corner.
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    icon->setPixmap(LoadIcon(IDR_MAINFRAME).pixmap(32, 32));

    auto* name = new QLabel(QStringLiteral("KOLVA Version 1.0"), this);
    name->setObjectName(QStringLiteral("name"));
    name->setTextFormat(Qt::PlainText);
    place(name, 40, 10, 119, 8);

    auto* line = new QLabel(QStringLiteral("PSP 用ファイル ブラウザ"), this);
    line->setObjectName(QStringLiteral("line"));
    line->setTextFormat(Qt::PlainText);
    place(line, 40, 25, 119, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    place(ok, 178, 7, 50, 16);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The OK button ends at 178 + 50 = 228, which leaves 7 units to the right edge.
    setFixedSize(MapDialogSize(QSize(235, 55), units));
}
