// Vector and Matrix: zero-filled growth, kept elements, checked indices, copies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace orvane {
namespace {

TEST(VectorTest, GrowingZeroFillsAndShrinkingKeepsTheLeadingElements) {
    Vector v{1.5, -2.0};
    // Growing from two to four elements appends zeros; shrinking to one below keeps the first
    // element.
    v.Resize(4);
    ASSERT_EQ(v.Size(), 4);
    EXPECT_EQ(v[0], 1.5);
    EXPECT_EQ(v[1], -2.0);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 0.0);
    v.Resize(1);
    ASSERT_EQ(v.Size(), 1);
    EXPECT_EQ(v[0], 1.5);
}

TEST(VectorTest, IndexOutsideTheElementsThrowsInvalidArgument) {
    Vector v(3);
    // Valid indices run from 0 to Size() − 1, checked on both sides and through the const overload
    // alike.
    EXPECT_THROW(v[3], std::invalid_argument);
    EXPECT_THROW(v[-1], std::invalid_argument);
    const Vector& c = v;
    EXPECT_THROW(c[3], std::invalid_argument);
    EXPECT_THROW(v.Resize(-1), std::invalid_argument);
}

TEST(MatrixTest, NewMatrixHoldsZerosAndResizeKeepsCoveredElements) {
    Matrix a(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a(r, c), 0.0);
    a(0, 0) = 1;
    a(0, 2) = 2;
    a(1, 1) = 3;
    // Elements keep their row and column when the column count changes, so a(0, 2) still reads 2
    // with four columns, and new cells are 0.
    a.Resize(3, 4);
    EXPECT_EQ(a(0, 0), 1);
    EXPECT_EQ(a(0, 2), 2);
    EXPECT_EQ(a(1, 1), 3);
    EXPECT_EQ(a(0, 3), 0);
    EXPECT_EQ(a(2, 3), 0);
    // Shrinking drops row 2 and columns 2 and 3, so a(0, 2) = 2 is lost.
    a.Resize(2, 2);
    EXPECT_EQ(a(0, 0), 1);
    EXPECT_EQ(a(1, 1), 3);
    EXPECT_EQ(a(0, 1), 0);
}

TEST(MatrixTest, IndexOutsideTheMatrixThrowsInvalidArgument) {
    Matrix a(2, 3);
    EXPECT_THROW(a(2, 0), std::invalid_argument);
    EXPECT_THROW(a(0, 3), std::invalid_argument);
    EXPECT_THROW(a(-1, 0), std::invalid_argument);
    // RowData checks its row like operator(), and a negative dimension fails in the constructor.
    EXPECT_THROW(a.RowData(2), std::invalid_argument);
    EXPECT_THROW(Matrix(-1, 2), std::invalid_argument);
}

TEST(MatrixTest, CopiesAreIndependentAndRowsCanBeAppended) {
    // A matrix of no rows and two columns grows by one row per AppendRow, each taking two values.
    Matrix a(0, 2);
    const double row0[] = {1, 2}, row1[] = {3, 4};
    a.AppendRow(row0);
    a.AppendRow(row1);
    ASSERT_EQ(a.Rows(), 2);
    EXPECT_EQ(a(1, 0), 3);
    Matrix b = a;
    // The copy holds its own elements: writing b(0, 0) leaves a(0, 0) at 1.
    b(0, 0) = 9;
    EXPECT_EQ(a(0, 0), 1);
    Matrix& same = a;
    a = same;  // self-assignment changes nothing
    EXPECT_EQ(a(1, 1), 4);
}

}  // namespace
}  // namespace orvane
