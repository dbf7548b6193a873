// Conversions between sample formats. The _Sfs forms multiply by 2^-scaleFactor, for any scaleFactor, and round once.
// Integer results saturate, and NaN becomes 0.
#pragma once

#include "zor/Entry.h"
#include "zor/kernels/Conversions.h"

/// dst may be src.
template <class T>
ZorStatus zorsSwapBytes(const T* src, T* dst, int len) {
  return zor::Run<zor::ByteOrder, T>(zor::Check(len, src, dst), [&](auto k) { k.Swap(src, dst, len); });
}

/// unsigned char to float, 24 bits to int, and between float and double.
template <class Src, class Dst>
ZorStatus zorsConvert(const Src* src, Dst* dst, int len) {
  return zor::Run<zor::Cast, Src, Dst>(zor::Check(len, src, dst), [&](auto k) { k.Convert(src, dst, len); });
}

template <class Int, class Real>
ZorStatus zorsConvert_Sfs(const Int* src, Real* dst, int len, int scaleFactor) {
  return zor::Run<zor::ToReal, Int, Real>(zor::Check(len, src, dst),
                                          [&](auto k) { k.Convert(src, dst, len, scaleFactor); });
}

template <class Real, class Int>
ZorStatus zorsConvert_Sfs(const Real* src, Int* dst, int len, ZorRoundMode mode, int scaleFactor) {
  return zor::Run<zor::ToInteger, Real, Int>(zor::Check(len, src, dst),
                                             [&](auto k) { k.Convert(src, dst, len, mode, scaleFactor); });
}

/// From int or float, to nearest with ties to even.
template <class Src>
ZorStatus zorsConvert_Sfs(const Src* src, Zor24s* dst, int len, int scaleFactor) {
  return zor::Run<zor::To24Bits>(zor::Check(len, src, dst), [&](auto k) { k.Round(src, dst, len, scaleFactor); });
}

/// Toward zero. Unless scaleFactor is 0, the input is first limited to [-1, 1].
inline ZorStatus zorsTruncate_Sfs(const float* src, Zor24s* dst, int len, int scaleFactor) {
  return zor::Run<zor::To24Bits>(zor::Check(len, src, dst), [&](auto k) { k.Truncate(src, dst, len, scaleFactor); });
}

/// To binary16 codes, toward zero.
inline ZorStatus zorsConvertToHalf(const float* src, unsigned short* dst, int len) {
  return zor::Run<zor::Halves>(zor::Check(len, src, dst), [&](auto k) { k.Narrow(src, dst, len); });
}

inline ZorStatus zorsConvertFromHalf(const unsigned short* src, float* dst, int len) {
  return zor::Run<zor::Halves>(zor::Check(len, src, dst), [&](auto k) { k.Widen(src, dst, len); });
}
