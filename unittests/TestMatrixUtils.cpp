// Self-test of the matrix product.
#include <boost/math/special_functions/next.hpp>

#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/Math.h"

namespace quavel::test {
namespace {

/// The signed distance in units in the last place, or nothing if there is none because a value is not finite.
template <class T>
std::string UlpText(T expected, T actual) {
  using boost::math::float_distance;
  for (const auto part : {std::real(expected), std::imag(expected), std::real(actual), std::imag(actual)}) {
    if (!std::isfinite(part)) return "";
  }
  T distance = float_distance(std::real(expected), std::real(actual));
  if constexpr (kIsComplex<T>) distance.imag(float_distance(expected.imag(), actual.imag()));
  return (testing::Message() << ", ULP: " << distance).GetString();
}

/// Records a fatal failure unless inStatus; the caller goes on.
template <class T>
void ReportMatrixResult(bool inStatus, unsigned int index, const T* expected, const T* actual, int impl,
                        const char* name, unsigned int seed) {
  ASSERT_TRUE(inStatus) << MismatchMessageAtIndex(index, &expected[index], &actual[index], ImplLabel<T>(impl, name),
                                                  seed)
                        << UlpText(expected[index], actual[index]);
}

/// Row-major c = a * b, where a is m by k and b is k by n.
template <class T>
void ReferenceProduct(int m, int n, int k, const T* a, const T* b, T* c) {
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      T sum = 0;
      for (int l = 0; l < k; ++l) sum += cpp::Product(a[i * k + l], b[l * n + j]);
      c[i * n + j] = sum;
    }
  }
}

template <class T>
void MatrixMultiplyTest() {
  constexpr int M = 60, K = 50, N = 40;
  std::vector<T> a(M * K), b(K * N), refRow(M * N), refCol(M * N), libRow(M * N), libCol(M * N);
  Timings timings;
  for (unsigned int r = 0; r < 50; ++r) {
    const unsigned int seed = 1523670498 + r;
    Fill(a, seed, {.lastIsNaN = true});
    Fill(b, seed, {.lastIsNaN = true});
    timings.Time(kCPP, [&] {
      ReferenceProduct(M, N, K, a.data(), b.data(), refRow.data());
      ReferenceProduct(N, M, K, b.data(), a.data(), refCol.data());  // Column-major is row-major, transposed.
    });
    timings.Time(kEIGEN, [&] {
      utility::Multiply(MatrixDataOrder::RowMajor, M, N, K, a.data(), b.data(), libRow.data());
      utility::Multiply(MatrixDataOrder::ColMajor, M, N, K, a.data(), b.data(), libCol.data());
    });
    const auto check = [&](const T* expected, const T* actual, const char* name) {
      unsigned int index;
      const bool status = equal_arrays(expected, actual, M * N, &index, 32);
      ReportMatrixResult(status, index, expected, actual, kEIGEN, name, seed);
    };
    check(refRow.data(), libRow.data(), "MatrixMultiplyTest (RowMajor)");
    check(refCol.data(), libCol.data(), "MatrixMultiplyTest (ColMajor)");
  }
  timings.Report<T>("TestMultiply");
}

}  // namespace

QARN_TEST("quavel.utility.MatrixUtils", TestMultiply) {
  MatrixMultiplyTest<float>();
  MatrixMultiplyTest<double>();
  MatrixMultiplyTest<std::complex<float>>();
  MatrixMultiplyTest<std::complex<double>>();
}

}  // namespace quavel::test
