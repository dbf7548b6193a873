// What the kernels of the elementary functions share.
#pragma once

#include <limits>

#include "zor/kernels/Simd.h"

namespace zor {
inline namespace ZOR_PATH_NAMESPACE {

template <class T>
using Limits = std::numeric_limits<T>;
template <class T>
inline constexpr T kInfinity = Limits<T>::infinity();
template <class T>
inline constexpr T kNaN = Limits<T>::quiet_NaN();
template <class T>
inline constexpr int kFractionBits = Limits<T>::digits - 1;

template <class T>
consteval T TwoTo(int exponent) {
  T power = 1;
  for (; exponent > 0; --exponent) power *= 2;
  for (; exponent < 0; ++exponent) power /= 2;
  return power;
}

/// Adding this rounds a small number to a multiple of 2^-kBits, and leaves the multiplier in the sum's low bits.
template <class T, int kBits = 0>
inline constexpr T kRounder = T(1.5) * TwoTo<T>(kFractionBits<T> - kBits);

template <class V>
HWY_INLINE auto ToBits(V x) {
  return hn::BitCast(hn::RebindToUnsigned<hn::DFromV<V>>(), x);
}
template <class Bits>
HWY_INLINE auto FromBits(Bits bits) {
  return hn::BitCast(hn::RebindToFloat<hn::DFromV<Bits>>(), bits);
}

template <class Mask>
HWY_INLINE bool All(Mask mask) {
  return hn::AllTrue(hn::DFromV<decltype(hn::VecFromMask(mask))>(), mask);
}

/// low <= x <= high, for positive bounds, in one comparison. False for NaN.
template <class T>
HWY_INLINE auto Within(Vec<T> x, T low, T high) {
  const auto start = ToBits(Splat(low));
  return hn::RebindMask(Tag<T>(), ToBits(x) - start < ToBits(Splat(high)) - start + Splat<hwy::MakeUnsigned<T>>(1));
}

/// Limits x to [low, high] and lets NaN through, for x86's minimum and maximum give their second operand when in doubt.
template <class T>
HWY_INLINE Vec<T> Limit(Vec<T> x, T low, T high) {
  return hn::Min(Splat(high), hn::Max(Splat(low), x));
}

/// -x where `sign` has its sign bit set, else x.
template <class V>
HWY_INLINE V FlipSign(V x, V sign) {
  return hn::Xor(x, hn::And(sign, hn::SignBit(hn::DFromV<V>())));
}

/// c[0] + c[1] x + c[2] x^2 + ..., by Horner's rule.
template <class T, size_t kTerms>
HWY_INLINE Vec<T> Polynomial(const T (&c)[kTerms], Vec<T> x) {
  Vec<T> sum = Splat(c[kTerms - 1]);
  Repeat<kTerms - 1>([&](auto k) { sum = hn::MulAdd(sum, x, Splat(c[kTerms - 2 - k])); });
  return sum;
}

}  // namespace ZOR_PATH_NAMESPACE
}  // namespace zor
