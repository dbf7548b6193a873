/*
 * Races the library's matrix product against OpenBLAS's gemm for real and complex elements; both
 * write the same c, whose old values don't matter to gemm because its beta is zero.
 */
#include <cblas.h>

#include "bench/support/Race.h"
#include "quavel/utility.h"

namespace {

using namespace bench;

template <class T, class Gemm>
void RaceMultiply(Gemm gemm) {
  for (const auto& [m, n, k] : {std::array{8u, 8u, 8u}, {60u, 40u, 50u}, {256u, 256u, 256u}}) {
    const Buffer<T> a({m * k}), b({k * n}), c({m * n});
    const auto ours = [&, m = m, n = n, k = k] {
      quavel::utility::Multiply(quavel::MatrixDataOrder::RowMajor, m, n, k, a.data(), b.data(), c.data());
    };
    const auto theirs = [&, m = m, n = n, k = k] {
      const T one = 1, zero = 0;
      // The real gemm functions take alpha and beta by value, the complex ones by pointer, so
      // kIsComplex picks index 0 or 1 of the pair. As x is a reference, the pointer leads to one
      // or zero themselves.
      const auto scalar = [](const T& x) { return std::get<kIsComplex<T>>(std::pair(x, &x)); };
      gemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, scalar(one), a.data(), k, b.data(), n, scalar(zero),
           c.data(), n);
    };
    const std::string size = std::to_string(m) + " x " + std::to_string(n) + " x " + std::to_string(k);
    Race("Multiply " + TypeName<T>() + " " + size, c.span(), 1e-5).Ours(ours).Peer("OpenBLAS", theirs).Run();
  }
}

const Family kFamily("matrix", [] {
  RaceMultiply<float>(cblas_sgemm);
  RaceMultiply<double>(cblas_dgemm);
  RaceMultiply<std::complex<float>>(cblas_cgemm);
  RaceMultiply<std::complex<double>>(cblas_zgemm);
});

}  // namespace
