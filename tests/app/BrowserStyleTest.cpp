/*
 * Checks the icons BrowserStyle hands out: its own chevrons for a toolbar's overflow button, and
 * the base style's icons for two other pixmaps. The chevrons are judged by their pixels: Ink
 * decides which pixels count, InkSpread measures one line of them, and PointsTowards compares the
 * four outer lines to find the direction. The parameterised test feeds the layout direction in
 * through the option, the widget or the application.
 */
#include "app/BrowserStyle.h"

#include <QGuiApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

// Half opacity is the limit, so faint smoothed edge pixels do not widen the shape being measured.
bool Ink(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) >= 128;
}

// How far apart the first and last ink are along one row (or column) of pixels; -1 with no ink.
int InkSpread(const QImage& image, bool row, int at) {
    // For a row, `at` is its y and the scan runs over x; for a column it is the other way round.
    const int length = row ? image.width() : image.height();
    int first = -1;
    int last = -1;
    for (int i = 0; i < length; ++i) {
        if (row ? Ink(image, i, at) : Ink(image, at, i)) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return first < 0 ? -1 : last - first;
}

// Which way chevrons point: on the side of their tips the outermost line of ink is a short one,
// while on the far side it crosses both arms.
Qt::ArrowType PointsTowards(const QImage& image) {
    // -1 means no ink yet. The scan goes down row by row, so the first inked y is the top and the
    // latest is the bottom, but left and right have to be compared across rows.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (Ink(image, x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                left = left < 0 || x < left ? x : left;
                right = std::max(right, x);
            }
        }
    }
    // Without ink there are no outer lines to measure, and -1 would be used as a pixel coordinate
    // below.
    if (top < 0) {
        return Qt::NoArrow;
    }
    // For a chevron like ">", the rightmost column holds just the tip and has a small spread,
    // while the leftmost holds the ends of both arms, nearly the full height apart. The smallest
    // spread therefore names the side pointed to. Each of these lines has ink, so no spread is -1;
    // on a tie the earlier entry wins.
    const std::pair<int, Qt::ArrowType> sides[] = {{InkSpread(image, true, top), Qt::UpArrow},
                                                   {InkSpread(image, true, bottom), Qt::DownArrow},
                                                   {InkSpread(image, false, left), Qt::LeftArrow},
                                                   {InkSpread(image, false, right), Qt::RightArrow}};
    return std::min_element(std::begin(sides), std::end(sides),
                            [](const auto& a, const auto& b) { return a.first < b.first; })
        ->second;
}

// Which source carries the layout direction to standardIcon. The test passes null for the option
// or widget that is not meant, and for both in the Application cases.
enum class DirectionFrom { Option, Widget, Application };

struct ChevronCase {
    const char* name;
    QStyle::StandardPixmap pixmap;
    DirectionFrom from;
    Qt::LayoutDirection direction;
    Qt::ArrowType expected;
};

void PrintTo(const ChevronCase& row, std::ostream* out) {
    *out << row.name;
}

class OverflowIconTest : public ::testing::TestWithParam<ChevronCase> {};

TEST_P(OverflowIconTest, PointsTowardsTheHiddenButtonsAtEachSize) {
    const ChevronCase& row = GetParam();
    BrowserStyle style;
    QWidget widget;
    QStyleOption option;
    option.palette = widget.palette();
    option.direction = row.direction;
    widget.setLayoutDirection(row.direction);
    // The application's direction is shared by the whole process. It is put back before the first
    // ASSERT, which would otherwise leave the test early and pass the changed direction on to
    // later tests.
    const Qt::LayoutDirection saved = QGuiApplication::layoutDirection();
    if (row.from == DirectionFrom::Application) {
        QGuiApplication::setLayoutDirection(row.direction);
    }
    const QIcon icon = style.standardIcon(row.pixmap, row.from == DirectionFrom::Option ? &option : nullptr,
                                          row.from == DirectionFrom::Widget ? &widget : nullptr);
    QGuiApplication::setLayoutDirection(saved);

    ASSERT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(PointsTowards(icon.pixmap(size).toImage()), row.expected) << size.width();
    }
}

// Right-to-left turns the horizontal chevron from right to left; the vertical one points down in
// both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverflowIconTest,
    ::testing::Values(ChevronCase{"HorizontalOption", QStyle::SP_ToolBarHorizontalExtensionButton,
                                  DirectionFrom::Option, Qt::LeftToRight, Qt::RightArrow},
                      ChevronCase{"HorizontalOptionRtl", QStyle::SP_ToolBarHorizontalExtensionButton,
                                  DirectionFrom::Option, Qt::RightToLeft, Qt::LeftArrow},
                      ChevronCase{"HorizontalWidgetRtl", QStyle::SP_ToolBarHorizontalExtensionButton,
                                  DirectionFrom::Widget, Qt::RightToLeft, Qt::LeftArrow},
                      ChevronCase{"HorizontalApplicationRtl", QStyle::SP_ToolBarHorizontalExtensionButton,
                                  DirectionFrom::Application, Qt::RightToLeft, Qt::LeftArrow},
                      ChevronCase{"HorizontalApplication", QStyle::SP_ToolBarHorizontalExtensionButton,
                                  DirectionFrom::Application, Qt::LeftToRight, Qt::RightArrow},
                      ChevronCase{"Vertical", QStyle::SP_ToolBarVerticalExtensionButton,
                                  DirectionFrom::Option, Qt::LeftToRight, Qt::DownArrow},
                      ChevronCase{"VerticalRtl", QStyle::SP_ToolBarVerticalExtensionButton,
                                  DirectionFrom::Widget, Qt::RightToLeft, Qt::DownArrow}),
    [](const ::testing::TestParamInfo<ChevronCase>& info) { return std::string(info.param.name); });

TEST(BrowserStyleTest, OverflowIconIsDrawnInTheButtonTextColour) {
    BrowserStyle style;
    QStyleOption option;
    option.palette.setColor(QPalette::ButtonText, QColor(200, 0, 0));
    const QImage image = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)
                             .pixmap(QSize(16, 16))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Smoothed edges are partly transparent, and their colour may be rounded, so just the
            // fully opaque pixels are compared.
            if (qAlpha(pixel) == 255) {
                ++opaque;
                EXPECT_EQ(QColor::fromRgb(pixel), QColor(200, 0, 0)) << x << "," << y;
            }
        }
    }
    // An empty image would pass the loop without a single comparison.
    EXPECT_GT(opaque, 0);
}

TEST(BrowserStyleTest, OtherIconsAreTheDesktopStylesOwn) {
    BrowserStyle style;
    // A second instance of the base style, made by name, gives icons that have not gone through
    // BrowserStyle.
    std::unique_ptr<QStyle> base(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_NE(base, nullptr);
    for (const QStyle::StandardPixmap pixmap : {QStyle::SP_ArrowBack, QStyle::SP_DirIcon}) {
        const QImage ours = style.standardIcon(pixmap).pixmap(QSize(16, 16)).toImage();
        // Two null images compare equal, so the comparison below proves something only if there is
        // an image.
        EXPECT_FALSE(ours.isNull()) << pixmap;
        EXPECT_EQ(ours, base->standardIcon(pixmap).pixmap(QSize(16, 16)).toImage()) << pixmap;
    }
}

} // namespace
