// The reference windows, straight from their definitions. dst must not overlap src.
#pragma once

#include <cmath>

namespace quavel::test::cpp {

/// Applies weight(i) to the lower half, and its mirror image to the upper half.
template <class Weight>
void ApplyWindow(unsigned int n, const float* src, float* dst, Weight weight) {
  // Rounding the half up covers the middle sample of an odd n: for n = 5, i runs 0 to 2, and the
  // last pass writes dst[2] twice with the same value. In place, that sample would be weighted
  // twice.
  for (unsigned int i = 0; i < n - n / 2; ++i) {
    const float w = weight(i);
    dst[i] = w * src[i];
    dst[n - 1 - i] = w * src[n - 1 - i];
  }
}

// Needs n of at least 2, as n - 1 is the divisor.
inline float WindowAngle(unsigned int i, unsigned int n) {
  return static_cast<float>(i) * 6.2831855f / static_cast<float>(n - 1);
}

inline void WindowBartlett(unsigned int n, const float* src, float* dst) {
  // Rises only, relying on the mirroring for the fall: n = 5 gives 0, 0.5, 1, then 0.5, 0.
  ApplyWindow(n, src, dst, [=](unsigned int i) { return 2 * static_cast<float>(i) / static_cast<float>(n - 1); });
}

inline void WindowHann(unsigned int n, const float* src, float* dst) {
  ApplyWindow(n, src, dst, [=](unsigned int i) { return 0.5f - std::cos(WindowAngle(i, n)) * 0.5f; });
}

inline void WindowHamming(unsigned int n, const float* src, float* dst) {
  ApplyWindow(n, src, dst, [=](unsigned int i) { return 0.54f - std::cos(WindowAngle(i, n)) * 0.46f; });
}

inline void WindowBlackman(unsigned int n, const float* src, float* dst, float alpha) {
  // alpha carries a negative sign: -0.16 gives a0 = 0.42 and a2 = -0.08.
  const float a0 = (alpha + 1) * 0.5f, a2 = alpha * 0.5f;
  ApplyWindow(n, src, dst, [=](unsigned int i) {
    const float x = WindowAngle(i, n);
    return a0 - std::cos(x) * 0.5f - std::cos(x + x) * a2;
  });
}

/// A rational approximation in x^2. Its relative error is about 3e-13 up to 15.5, and grows fast beyond.
inline double BesselI0(double x) {
  constexpr double kP[] = {2.10580722890567e-23, 3.80715242345326e-20, 4.794402575483e-17,  4.35125971262668e-14,
                           3.0093112711296e-11,  1.60224679395361e-8,  6.54858370096785e-6, 0.00202591084143397,
                           0.463076284721,       75.4337328948189,     8307.92541809429,    571661.130563785,
                           21641557.2361227,     356644482.244025,     1440482982.27235};
  const double y = x * x;
  double p = 0;
  // Horner's scheme in y, so kP must stay ordered from the highest power down.
  for (const double coefficient : kP) p = p * y + coefficient;
  // Sharing kP[14] makes the result exactly 1 at x = 0.
  return -p / (((y - 3076.46912682801) * y + 3476263.32405882) * y - kP[14]);
}

inline void WindowKaiser(unsigned int n, const float* src, float* dst, float alpha) {
  // m is the window's centre, where the weight peaks at 1. The largest Bessel argument is alpha *
  // m, so keep that within 15.5.
  const double m = (n - 1) * 0.5, scale = 1 / BesselI0(alpha * m);
  ApplyWindow(n, src, dst, [=](unsigned int i) {
    return static_cast<float>(BesselI0(std::sqrt(m * m - (i - m) * (i - m)) * alpha) * scale);
  });
}

}  // namespace quavel::test::cpp
