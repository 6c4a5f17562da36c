// The widgets under test need an application object; GoogleTest runs inside it, headless unless a
// platform is named, so that listing and running the tests works without a display too.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Made before any test and gone before the program's static objects, so that Qt hands its font
    // and platform resources back while everything they refer to still exists.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
