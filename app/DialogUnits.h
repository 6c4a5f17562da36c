#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Dialog templates measure in dialog units: a quarter of the dialog font's average character width
// horizontally, an eighth of its height vertically.

/// a * b / c rounded half away from zero, as the Windows MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);

/// The dialog font's average character width and height in pixels.
struct DialogBaseUnits {
    int avgWidth = 0;
    int avgHeight = 0;
};
DialogBaseUnits GetDialogBaseUnits(const QFont& font);

/// A rectangle in dialog units converted to pixels.
QRect MapDialogRect(const QRect& units, DialogBaseUnits base);
QSize MapDialogSize(const QSize& units, DialogBaseUnits base);

/// "MS UI Gothic" at the given point size, falling back to the Japanese gothic faces that Debian ships.
QFont DialogFont(int pointSize);
