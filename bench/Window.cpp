/*
 * Races the library's Hann and Kaiser windows against plain loops over the same random input, in
 * float and double.
 */
#include <cmath>
#include <numbers>

#include "bench/support/Race.h"
#include "quavel/utility.h"

namespace {

using namespace bench;
using namespace quavel::utility;

constexpr unsigned int kLength = 1024;
constexpr double kBeta = 8;

// The textbook formulas in the element type, each value from the standard library's functions.
template <class T>
void RaceWindows() {
  const Buffer<T> input({kLength}), output({kLength});
  // m is the middle of the window, 511.5, and alpha is beta per sample from there, 8 / 511.5 or
  // about 0.0156.
  const T *src = input.data(), m = T(kLength - 1) / 2, alpha = T(kBeta) / m;
  T* dst = output.data();
  const auto hann = [=](std::size_t i) {
    dst[i] = src[i] * (T(0.5) - T(0.5) * std::cos(std::numbers::pi_v<T> * T(i) / m));
  };
  // The capture computes peak once, outside the timed loop. At i = 0, d is -m, the root is 0 and
  // the weight is 1 / peak; towards the middle it nears 1.
  const auto kaiser = [=, peak = std::cyl_bessel_i(T(0), alpha * m)](std::size_t i) {
    const T d = T(i) - m;
    dst[i] = src[i] * std::cyl_bessel_i(T(0), alpha * std::sqrt(m * m - d * d)) / peak;
  };

  const double tolerance = 100 * std::numeric_limits<T>::epsilon();
  const std::string suffix = " " + TypeName<T>() + " " + std::to_string(kLength);
  Race("WindowHann" + suffix, output.span(), tolerance)
      .Ours([=] { WindowHann(kLength, src, dst); })
      .Peer("libm loop", [=] { NativeLoop(kLength, hann); })
      .Run();
  Race("WindowKaiser" + suffix + ", beta " + std::to_string(int(kBeta)), output.span(), tolerance)
      .Ours([=] { WindowKaiser(kLength, src, dst, alpha); })
      .Peer("libm loop", [=] { NativeLoop(kLength, kaiser); })
      .Run();
}

const Family kWindows("windows", [] {
  RaceWindows<float>();
  RaceWindows<double>();
});

}  // namespace
