#pragma once

#include <QProxyStyle>

/// The desktop's own style, with the few pieces KOLVA draws itself.
///
/// The toolbar's overflow button is one: the platform styles load their icon from an image file of
/// unknown format, and finding that format loads every image plug-in installed, several libraries
/// each, while the window is still being made.
class BrowserStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
