// Nice-number rounding.
#include <gtest/gtest.h>

#include "display/NiceNumber.h"

namespace orvane {
namespace {

// Checks NiceNumber against a table. With rounding on, the value's fraction of its power of ten
// becomes 1, 2, 5 or 10, with cut points at 1.5, 3 and 7. With rounding off, it becomes the
// smallest of those not below it.
TEST(NiceNumber, RoundsToOneTwoFiveTimesAPowerOfTen) {
    struct Case {
        double v;
        bool rounded;
        double nice;
    } cases[] = {
        {0, true, 0},         {0, false, 0},           {10, false, 10},       {10.0 / 9, true, 1},
        {1.49, true, 1},      {1.5, true, 2},          {2.99, true, 2},       {3, true, 5},
        {6.99, true, 5},      {7, true, 10},           {1, false, 1},         {1.01, false, 2},
        {2, false, 2},        {2.1, false, 5},         {5, false, 5},         {5.1, false, 10},
        {-0.034, true, 0.05}, {123456, false, 200000}, {0.0009, true, 0.001},
    };
    // Streaming the value and flag names the failing case. The case -0.034 → 0.05 shows that a
    // negative input gives a positive result.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NiceNumber(c.v, c.rounded), c.nice) << c.v << " " << c.rounded;
}

}  // namespace
}  // namespace orvane
