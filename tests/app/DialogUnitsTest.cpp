/*
 * Checks the conversion of dialog units to pixels, from the rounding in MulDiv to whole rectangles
 * and sizes.
 */
#include "app/DialogUnits.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct MulDivCase {
    int a, b, c, expected;
};

void PrintTo(const MulDivCase& row, std::ostream* out) {
    *out << row.a << "*" << row.b << "/" << row.c;
}

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalfAwayFromZero) {
    const MulDivCase& row = GetParam();
    EXPECT_EQ(MulDiv(row.a, row.b, row.c), row.expected);
}

// 313*6/4 is 469.5 and gives 470; -10*1/4 is -2.5 and gives -3. A zero divisor gives -1.
INSTANTIATE_TEST_SUITE_P(Cases, MulDivTest,
                         ::testing::Values(MulDivCase{313, 6, 4, 470}, MulDivCase{199, 11, 8, 274},
                                           MulDivCase{199, 12, 8, 299}, MulDivCase{10, 1, 4, 3},
                                           MulDivCase{-10, 1, 4, -3}, MulDivCase{7, 1, 2, 4},
                                           MulDivCase{5, 5, 0, -1}, MulDivCase{0, 9, 7, 0}));

// Horizontal values are scaled by 6/4, vertical ones by 13/8: x 11 becomes 16.5, so 17, and y 17
// becomes 27.625, so 28. Width and height are scaled by themselves, not as differences of scaled
// edges: height 20 gives 32.5, so 33.
TEST(MapDialogRectTest, ScalesEachSideByItsBaseUnit) {
    DialogBaseUnits base{6, 13};
    EXPECT_EQ(MapDialogRect(QRect(11, 17, 20, 20), base), QRect(17, 28, 30, 33));
    EXPECT_EQ(MapDialogSize(QSize(313, 199), base), QSize(470, 323));
}

} // namespace
