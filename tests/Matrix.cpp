/*
 * Compares the matrix product with a plain triple loop in wider arithmetic, for real and complex
 * elements in both storage orders. The shapes include vectors, an empty inner dimension and a
 * square product written over its own operands. Refused arguments are tried against a one-element
 * destination that must keep its value.
 */
#include <algorithm>
#include <climits>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::utility;
using namespace sweep;
using quavel::MatrixDataOrder;

constexpr MatrixDataOrder kOrders[] = {MatrixDataOrder::RowMajor, MatrixDataOrder::ColMajor};

template <class T>
void CheckProduct(MatrixDataOrder order, int m, int n, int k, const T* a, const T* b, T* dst) {
  // Element (1, 2) of a 3 x 4 matrix is at 1 * 4 + 2 = 6 by rows and at 1 + 2 * 3 = 7 by columns.
  const auto at = [=](int i, int j, int rows, int columns) {
    return order == MatrixDataOrder::RowMajor ? i * columns + j : i + j * rows;
  };
  std::vector<Scaled<Wide<T>>> expected(m * n);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      auto& [sum, scale] = expected[at(i, j, m, n)];
      for (int l = 0; l < k; ++l) sum += Wide<T>(a[at(i, l, m, k)]) * Wide<T>(b[at(l, j, k, n)]);
      // The root of k follows the typical size of a sum of k terms with random signs, and does not
      // shrink when they happen to cancel. For k = 0 sum and scale are both zero.
      scale = std::sqrt(k);
    }
  }
  // The expected values must be complete before this call, since dst may be the same array as a
  // and b.
  Multiply(order, m, n, k, a, b, dst);
  for (int i = 0; i < m * n; ++i) {
    ASSERT_TRUE(Close(dst[i], expected[i], Epsilons(16))) << m << " x " << n << " x " << k << ", at " << i;
  }
}

template <class T>
class Matrix : public testing::Test {};
using Types = testing::Types<float, double, std::complex<float>, std::complex<double>>;
TYPED_TEST_SUITE(Matrix, Types, );

// Eigen has one method for small matrices, one for vectors and one for the rest.
TYPED_TEST(Matrix, Product) {
  using T = TypeParam;
  const auto test = [](Trial& trial) {
    const int size = trial.n;
    const Draw draw = Uniform(-1, 1);
    for (const MatrixDataOrder order : kOrders) {
      for (const auto& [m, n, k] : {std::array{size, 3, 2},
                                    {1, size, 9},
                                    {size, 1, 30},
                                    {1, 1, size},
                                    {5, size, 1},
                                    {size, 3, 0},
                                    {size + 10, 13, size}}) {
        CheckProduct(order, m, n, k, trial.Source<T>(m * k, draw), trial.Source<T>(k * n, draw), trial.Array<T>(m * n));
      }
      T* square = trial.Array<T>(size * size, draw);
      CheckProduct(order, size, size, size, square, square, square);
    }
  };
  sweep::Run("Multiply", test, {1, 2, 7, 50});
}

TYPED_TEST(Matrix, BadArguments) {
  using T = TypeParam;
  const T a[] = {2};
  T dst[] = {7};
  Multiply(static_cast<MatrixDataOrder>(2), 1, 1, 1, a, a, dst);
  for (const MatrixDataOrder order : kOrders) {
    for (const auto& [m, n, k] : {std::array{0, 1, 1}, {1, 0, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {-1, -1, 1}}) {
      Multiply(order, m, n, k, a, a, dst);
    }
    Multiply(order, 1, 1, 1, nullptr, a, dst), Multiply(order, 1, 1, 1, a, nullptr, dst);
    Multiply(order, 1, 1, 1, a, a, nullptr);
    // In 32 bits this is a product of one element. For float the size reaches malloc, where a sanitizer would stop.
    if (sizeof(T) > sizeof(float)) {
      // INT_MAX squared is 2^62 - 2^32 + 1, whose low 32 bits are 1. At eight bytes or more an
      // element, the true byte count exceeds 64 bits.
      EXPECT_THROW(Multiply(order, INT_MAX, INT_MAX, 0, a, a, dst), std::bad_alloc);
    }
  }
  EXPECT_EQ(dst[0], T(7));
  // With k = 0 the operands have no elements, so null is accepted here and the empty sum writes
  // zero.
  Multiply(MatrixDataOrder::RowMajor, 1, 1, 0, nullptr, nullptr, dst);
  EXPECT_EQ(dst[0], T(0));
}

}  // namespace
