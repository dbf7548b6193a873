// The one file outside ZOR's kernels that is compiled for AVX2 and FMA. Its Eigen gets a namespace of its own, so that
// the linker cannot mix it with a copy that was compiled for other instructions.
#define Eigen QuavelEigen
#define EIGEN_NO_IO
#define EIGEN_MPL2_ONLY
#define EIGEN_DONT_PARALLELIZE
#include <Eigen/Core>

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {
namespace {

template <class T>
void ColMajorProduct(int m, int n, int k, const T* a, const T* b, T* dst) {
  if (m <= 0 || n <= 0 || k < 0 || !dst || (k > 0 && (!a || !b))) return;
  using Matrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
  // Without noalias() Eigen evaluates into a temporary, which is what lets dst overlap a or b.
  Matrix::Map(dst, m, n) = Matrix::Map(a, m, k) * Matrix::Map(b, k, n);
}

template <class T>
void Product(MatrixDataOrder order, int m, int n, int k, const T* a, const T* b, T* dst) {
  if (order == MatrixDataOrder::ColMajor) ColMajorProduct(m, n, k, a, b, dst);
  // A row-major matrix is the column-major one of its transpose, and (AB)' = B'A'.
  if (order == MatrixDataOrder::RowMajor) ColMajorProduct(n, m, k, b, a, dst);
}

}  // namespace

void Multiply(MatrixDataOrder order, int M, int N, int K, const float* A, const float* B, float* dst) {
  Product(order, M, N, K, A, B, dst);
}
void Multiply(MatrixDataOrder order, int M, int N, int K, const double* A, const double* B, double* dst) {
  Product(order, M, N, K, A, B, dst);
}
void Multiply(MatrixDataOrder order, int M, int N, int K, const Zor32fc* A, const Zor32fc* B, Zor32fc* dst) {
  Product(order, M, N, K, A, B, dst);
}
void Multiply(MatrixDataOrder order, int M, int N, int K, const Zor64fc* A, const Zor64fc* B, Zor64fc* dst) {
  Product(order, M, N, K, A, B, dst);
}

}  // namespace quavel::utility
