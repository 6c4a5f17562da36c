#pragma once

// Pictures for the thumbnail tests: a picture of one colour written to a file, and a colour compared
// as JPEG and scaling leave it. Header-only: only the suites that link Qt include it.

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fakes {

inline QImage Filled(QSize size, Qt::GlobalColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

inline void Save(const QImage& image, const std::filesystem::path& path, const char* format) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format)) << path;
}

/// Near enough: JPEG and scaling move each channel a little.
inline bool IsNear(QColor actual, Qt::GlobalColor expected) {
    const QColor want(expected);
    return std::abs(actual.red() - want.red()) < 40 && std::abs(actual.green() - want.green()) < 40 &&
           std::abs(actual.blue() - want.blue()) < 40;
}

} // namespace fakes
