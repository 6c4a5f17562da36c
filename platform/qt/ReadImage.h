#pragma once

#include <QImage>
#include <QImageReader>
#include <QString>

namespace platform {

/// An image of the program's own resources, read in the format it is known to have. Left to find the
/// format itself, Qt loads every image plug-in of the system to ask each whether it knows the bytes,
/// which costs a start-up more than drawing the whole window.
inline QImage ReadImage(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace platform
