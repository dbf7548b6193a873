// Elementary functions and thresholds on float and double. dst may be any of the sources.
// A suffix _A<n> marks a faster form with n correct bits.
#pragma once

#include <cmath>
#include <limits>

#include "zor/Arithmetic.h"
#include "zor/Entry.h"
#include "zor/kernels/Elementary.h"
#include "zor/kernels/Exponential.h"

template <class T>
ZorStatus zorsAbs(const T* src, T* dst, int len) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.Abs(src, dst, len); });
}

template <class T>
ZorStatus zorsSqr(const T* src, T* dst, int len) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.Sqr(src, dst, len); });
}

template <class T>
ZorStatus zorsSqrt(const T* src, T* dst, int len) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.Sqrt(src, dst, len); });
}

template <class T>
ZorStatus zorsExp(const T* src, T* dst, int len) {
  return zor::Run<zor::Exponential, T>(zor::Check(len, src, dst), [&](auto k) { k.Exp(src, dst, len); });
}

template <class T>
ZorStatus zorsLn(const T* src, T* dst, int len) {
  return zor::Run<zor::Exponential, T>(zor::Check(len, src, dst), [&](auto k) { k.Ln(src, dst, len); });
}

inline ZorStatus zorsLn_A21(const float* src, float* dst, int len) {
  return zor::Run<zor::RoughExponential>(zor::Check(len, src, dst), [&](auto k) { k.Ln21(src, dst, len); });
}

inline ZorStatus zorsLn_A11(const float* src, float* dst, int len) {
  return zor::Run<zor::RoughExponential>(zor::Check(len, src, dst), [&](auto k) { k.Ln11(src, dst, len); });
}

/// dst = a^b
template <class T>
ZorStatus zorsPow(const T* a, const T* b, T* dst, int len) {
  return zor::Run<zor::Exponential, T>(zor::Check(len, a, b, dst), [&](auto k) { k.Pow(a, b, dst, len); });
}

inline ZorStatus zorsPow_A26(const double* a, const double* b, double* dst, int len) {
  return zor::Run<zor::RoughExponential>(zor::Check(len, a, b, dst), [&](auto k) { k.Pow26(a, b, dst, len); });
}

template <class T>
ZorStatus zorsInv(const T* src, T* dst, int len) {
  return zorsDivCRev(src, T(1), dst, len);
}

inline ZorStatus zorsInv_A26(const double* src, double* dst, int len) {
  return zor::Run<zor::RoughElementary>(zor::Check(len, src, dst), [&](auto k) { k.Inv26(src, dst, len); });
}

/// Halves go away from zero.
template <class T>
ZorStatus zorsRound(const T* src, T* dst, int len) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.Round(src, dst, len); });
}

/// dst[i] = offset + slope * i
template <class T>
ZorStatus zorsVectorSlope(T* dst, int len, T offset, T slope) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, dst), [&](auto k) { k.Slope(dst, len, offset, slope); });
}

/// dst = (src - sub) / div. Refuses a div that is zero or subnormal.
template <class T>
ZorStatus zorsNormalize(const T* src, T* dst, int len, T sub, T div) {
  if (std::abs(div) < std::numeric_limits<T>::min()) return zorStsDivByZeroErr;
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.Normalize(src, dst, len, sub, div); });
}

/// dst = src < level ? level : src
template <class T>
ZorStatus zorsThreshold_LT(const T* src, T* dst, int len, T level) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.LT(src, dst, len, level); });
}

/// dst = src > level ? level : src
template <class T>
ZorStatus zorsThreshold_GT(const T* src, T* dst, int len, T level) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.GT(src, dst, len, level); });
}

/// dst = src < level ? value : src
template <class T>
ZorStatus zorsThreshold_LTVal(const T* src, T* dst, int len, T level, T value) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.LTVal(src, dst, len, level, value); });
}

/// dst = src > level ? value : src
template <class T>
ZorStatus zorsThreshold_GTVal(const T* src, T* dst, int len, T level, T value) {
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.GTVal(src, dst, len, level, value); });
}

/// Limits src to [low, high]. Refuses a low above high.
template <class T>
ZorStatus zorsThreshold_LTGT(const T* src, T* dst, int len, T low, T high) {
  if (low > high) return zorStsBadArgErr;
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.LTGT(src, dst, len, low, high); });
}

/// dst = 1 / src, after magnitudes below level have been raised to it. Refuses a negative level.
template <class T>
ZorStatus zorsThreshold_LTInv(const T* src, T* dst, int len, T level) {
  if (level < 0) return zorStsBadArgErr;
  return zor::Run<zor::Elementary, T>(zor::Check(len, src, dst), [&](auto k) { k.LTInv(src, dst, len, level); });
}
