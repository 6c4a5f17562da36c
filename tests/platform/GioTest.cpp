/*
 * Checks that GIO can be loaded while the program runs and its functions reached through a table
 * of pointers. A library that is absent or lacks a function must give no table and a reason that
 * names what was wrong, and the program-wide table must be the same one on each call.
 */
#include "platform/linux/Gio.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using platform::host::GioFunctions;
using platform::host::LoadGio;

TEST(GioTest, TheSystemsGioHasEveryFunction) {
    std::string why;
    const auto gio = LoadGio("libgio-2.0.so.0", &why);
    ASSERT_NE(gio, nullptr) << why;
// Applied to every name in the function list, so a function added there is checked here too.
#define KOLVA_EXPECT_FOUND(name) EXPECT_NE(gio->name, nullptr) << #name;
    KOLVA_GIO_FUNCTIONS(KOLVA_EXPECT_FOUND)
#undef KOLVA_EXPECT_FOUND
    // The pointers are GIO's own: a file made through them answers for its path.
    GFile* file = gio->g_file_new_for_path("/tmp/kolva-gio-test");
    char* path = gio->g_file_get_path(file);
    EXPECT_STREQ(path, "/tmp/kolva-gio-test");
    // This type comes from the directly linked function, so it matches only if the table points
    // into the same GIO.
    EXPECT_TRUE(gio->IsA(file, g_file_get_type()));
    EXPECT_FALSE(gio->IsA(file, gio->g_themed_icon_get_type()));
    EXPECT_FALSE(gio->IsA(nullptr, g_file_get_type()));
    // The path is a copy that belongs to the caller, and the file holds one reference to give
    // back.
    gio->g_free(path);
    gio->g_object_unref(file);
}

struct UnloadableCase {
    const char* library;
    const char* reason;
};

class GioUnloadableTest : public ::testing::TestWithParam<UnloadableCase> {};

TEST_P(GioUnloadableTest, GivesNothingAndSaysWhy) {
    std::string why;
    EXPECT_EQ(LoadGio(GetParam().library, &why), nullptr);
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GioUnloadableTest,
    ::testing::Values(UnloadableCase{"libkolva-no-such-library.so.0", "libkolva-no-such-library.so.0"},
                      // GLib alone has the first few functions, not GObject's.
                      UnloadableCase{"libglib-2.0.so.0", "libglib-2.0.so.0: no g_object_unref"}));

TEST(GioTest, IsLoadedOnceForTheProgram) {
    std::string why;
    const GioFunctions* first = platform::host::Gio(&why);
    ASSERT_NE(first, nullptr) << why;
    EXPECT_EQ(platform::host::Gio(), first);
}

} // namespace
