// Transforms of up to 16 points in registers, one in each lane.
#pragma once

#include "zor/kernels/fft/Pack.h"

namespace zor::fft::ZOR_PATH_NAMESPACE {

inline constexpr size_t kLargestRadix = 16;

/// (a, b) = (a + w b, a - w b) for w = e^(-2 pi i k / 16), k < 8.
template <size_t k, class T, size_t L>
HWY_INLINE void Butterfly(Pack<T, L>& a, Pack<T, L>& b) {
  const Pack<T, L> x = a;
  Pack<T, L> y = b;
  if constexpr (k == 0) {
    a = x + y;
    b = x - y;
  } else if constexpr (k == 4) {
    a = {x.re + y.im, x.im - y.re};
    b = {x.re - y.im, x.im + y.re};
  } else {
    // With w = cos (1 - i tan), every multiplication is fused into an addition.
    constexpr long double kCosines[] = {1, 0.92387953251128675613L, 0.70710678118654752440L, 0.38268343236508977173L};
    constexpr long double kCos = k < 4 ? kCosines[k % 4] : -kCosines[4 - k % 4];
    constexpr long double kSin = k < 4 ? kCosines[4 - k % 4] : kCosines[k % 4];
    const auto cos = hn::Set(Tag<T, L>(), T(kCos)), tan = hn::Set(Tag<T, L>(), T(kSin / kCos));
    if constexpr (k == 2) {
      y = {y.re + y.im, y.im - y.re};
    } else if constexpr (k == 6) {
      y = {y.re - y.im, y.im + y.re};
    } else {
      y = {hn::MulAdd(tan, y.im, y.re), hn::NegMulAdd(tan, y.re, y.im)};
    }
    a = {hn::MulAdd(cos, y.re, x.re), hn::MulAdd(cos, y.im, x.im)};
    b = {hn::NegMulAdd(cos, y.re, x.re), hn::NegMulAdd(cos, y.im, x.im)};
  }
}

/// v = the transform of in(first), in(first + step) and so on, by decimation in time.
template <size_t R, class P, class In>
HWY_INLINE void Decimate(P* v, In in, size_t first, size_t step) {
  if constexpr (R == 1) {
    v[0] = in(first);
  } else {
    Decimate<R / 2>(v, in, first, 2 * step);
    Decimate<R / 2>(v + R / 2, in, first + step, 2 * step);
    Repeat<R / 2>([v](auto k) { Butterfly<k * kLargestRadix / R>(v[k], v[k + R / 2]); });
  }
}

/// Calls out(k, X[k]) for the transform X of in(0) to in(R - 1). All of those are read first.
template <size_t R, class In, class Out>
HWY_INLINE void Dft(In in, Out out) {
  decltype(in(0)) v[R];
  Decimate<R>(v, in, 0, 1);
  HWY_UNROLL(16)
  for (size_t i = 0; i < R; ++i) {
    const size_t k = i / 2 + i % 2 * (R / 2);  // In the order in which they are ready, which frees registers.
    out(k, v[k]);
  }
}

/// Calls body with a power of two from kLow to kHigh as a compile-time constant.
template <size_t kLow, size_t kHigh, class Body>
HWY_INLINE void WithConstant(size_t value, Body body) {
  if constexpr (kLow < kHigh) {
    if (value < kHigh) return WithConstant<kLow, kHigh / 2>(value, body);
  }
  body(std::integral_constant<size_t, kHigh>{});
}

}  // namespace zor::fft::ZOR_PATH_NAMESPACE
