// GCC 12 takes the undefined vectors inside its own AVX-512 intrinsics for mistakes.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <cblas.h>

#include <Eigen/Core>

#include "bench/support/Race.h"
#include "bench/support/Volk.h"
#include "quavel/utility.h"

namespace {

using namespace bench;
using namespace quavel::utility;

// Eigen's code, behind a call as a library's would be.
template <class T, class Reduce>
[[gnu::noinline]] auto OnEigen(Reduce reduce, unsigned int n, const T* a, const T* b) {
  using Vector = Eigen::Vector<T, Eigen::Dynamic>;
  return reduce(Vector::Map(a, n), Vector::Map(b, n));
}

// The data: first, elements uniform in [-0.5, 1] beside a constant 0.5; then both uniform in [-1, 1]; and for the
// spread also elements whose mean is far from the first of them, which a guess at the mean from a few would miss.
enum class Data { kHalfAndConstant, kUniform, kFarMean };

// Builds the races of one shape and data set over shared inputs a and b, adds the peers, and runs
// them at the end. The contenders capture pointers to locals and buffers of this function, so each
// race has to run before it returns.
template <class T>
void RaceStatistics(Shape shape, Data data) {
  constexpr bool kFloat = std::is_same_v<T, float>;
  const bool uniform = data != Data::kHalfAndConstant;
  // With equal bounds Random returns the lower one, so level is then exactly 0.5 throughout: a sum
  // of 1024 elements must give 512.
  const Buffer<T> noise(shape, uniform ? -1 : -0.5, 1), level(shape, uniform ? -1 : 0.5, uniform ? 1 : 0.5);
  if (data == Data::kFarMean) {
    // Of 64 elements the first 8 stay within [-1, 1] and the other 56 rise by 100, so the mean is
    // near 87.5.
    for (T& element : noise.span().subspan(shape.n / 8)) element += 100;
  }
  const T *a = noise.data(), *b = level.data();
  const unsigned int n = shape.n;
  const std::string suffix[] = {"", " uniform", " far mean"};
  T result = 0, *out = &result;
  std::uint32_t position = 0, *index = &position;
  // Both sides store one value through dst, which is a T for the reductions and a 32-bit integer
  // for the index searches.
  const auto race = [&](const std::string& name, auto* dst, auto ours, auto eigen) {
    return Race(name + " " + TypeName<T>() + " " + shape.Name() + suffix[static_cast<int>(data)], std::span(dst, 1),
                kFloat ? 1e-3 : 1e-12)
        .Ours([=] { *dst = ours(); })
        .Peer("Eigen", [=] { *dst = OnEigen(eigen, n, a, b); });
  };
  // kFloat as an index is 1 for float, which is why the double version comes first in the pair.
  const auto blas = [](auto forFloat, auto forDouble) { return std::get<kFloat>(std::pair(forDouble, forFloat)); };
  const auto blasDot = [=](const T* y) { return blas(cblas_sdot, cblas_ddot)(n, a, 1, y, 1); };

  // The deviation is the one with n - 1 in the divisor, and Eigen's expression spells it out. Ours
  // writes *out by reference, and the comma then hands that value back.
  Race deviation = race(
      "StandardDeviation", out, [=] { return StandardDeviation(n, a, *out), *out; },
      [](auto x, auto) { return std::sqrt((x.array() - x.mean()).square().sum() / (x.size() - 1)); });
  if constexpr (kFloat) {
    deviation.Peer("VOLK", [=] {
      float mean;
      volk_32f_stddev_and_mean_32f_x2(out, &mean, a, n);
      *out *= std::sqrt(n / (n - 1.0f));
    });
  }
  // The shifted data are meant for the deviation alone, so the other races aren't even built.
  if (data == Data::kFarMean) return deviation.Run();

  Race sum = race(
      "Sum", out, [=] { return Sum(n, b); }, [](auto, auto y) { return y.sum(); });
  Race dot = race(
      "DotProduct", out, [=] { return DotProduct(n, a, b); }, [](auto x, auto y) { return x.dot(y); });
  Race norm = race(
      "NormL2", out, [=] { return NormL2(n, a); }, [](auto x, auto) { return x.norm(); });
  // The AVX-512 ssum of OpenBLAS 0.3.21 ends by adding up the wrong lanes, which only equal terms hide.
  if (!(kAvx512 && kFloat && uniform)) sum.Peer("OpenBLAS", [=] { *out = blas(cblas_ssum, cblas_dsum)(n, b, 1); });
  dot.Peer("OpenBLAS", [=] { *out = blasDot(b); });
  norm.Peer("OpenBLAS nrm2", [=] { *out = blas(cblas_snrm2, cblas_dnrm2)(n, a, 1); });
  // The root of a's product with itself is a second way to the norm. It can't overflow here, as no
  // element exceeds 1 in size.
  norm.Peer("OpenBLAS dot", [=] { *out = std::sqrt(blasDot(a)); });

  if constexpr (kFloat) {
    Race maxAbs = race(
        "MaxAbs", out, [=] { return MaxAbs(a, n); }, [](auto x, auto) { return x.cwiseAbs().maxCoeff(); });
    Race minIndex = race(
        "MinIndex", index, [=] { return MinIndex(n, a, nullptr); },
        [](auto x, auto) {
          // minCoeff fills i before the comma lets it be returned; the minimum itself is dropped.
          Eigen::Index i;
          return x.minCoeff(&i), i;
        });
    Race maxIndex = race(
        "MaxIndex", index, [=] { return MaxIndex(n, a, nullptr); },
        [](auto x, auto) {
          Eigen::Index i;
          return x.maxCoeff(&i), i;
        });
    // isamax gives a position, not a value, so the element is looked up and its sign removed.
    maxAbs.Peer("OpenBLAS", [=] { *out = std::abs(a[cblas_isamax(n, a, 1)]); });
    minIndex.Peer("OpenBLAS", [=] { *index = cblas_ismin(n, a, 1); });
    maxIndex.Peer("OpenBLAS", [=] { *index = cblas_ismax(n, a, 1); });
    // Kernels that demand alignment enter only when the shape has no offset, so the 2507-element
    // shape races the unaligned ones.
    ADD_VOLK(sum, shape, volk_32f_accumulator_s32f, out, b, n);
    ADD_VOLK(dot, shape, volk_32f_x2_dot_prod_32f, out, a, b, n);
    ADD_VOLK(minIndex, shape, volk_32f_index_min_32u, index, a, n);
    ADD_VOLK(maxIndex, shape, volk_32f_index_max_32u, index, a, n);
    // These three exist only inside this branch, so they run here, ahead of the races common to
    // both types.
    for (Race* each : {&maxAbs, &minIndex, &maxIndex}) each->Run();
  }
  for (Race* each : {&sum, &dot, &norm, &deviation}) each->Run();
}

// Without a filter each shape gives 7 float and 4 double cases for each of the first two data
// sets, and one of each type for the far mean: 24 per shape, 96 in all.
const Family kFamily("statistics", [] {
  for (const Data data : {Data::kHalfAndConstant, Data::kUniform, Data::kFarMean}) {
    for (const Shape shape : kShapes) {
      RaceStatistics<float>(shape, data);
      RaceStatistics<double>(shape, data);
    }
  }
});

}  // namespace
