#include "QtTestApp.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<QApplication>& ApplicationSlot() {
    static std::unique_ptr<QApplication> application;
    return application;
}

// The application goes before the program's static objects do, so that Qt hands its font and
// platform resources back while everything they refer to still exists.
class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ApplicationSlot().reset(); }
};

[[maybe_unused]] ::testing::Environment* const g_qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "kolva_tests_app";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication>& application = ApplicationSlot();
    if (!application) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application = std::make_unique<QApplication>(argc, argv);
    }
    return *application;
}
