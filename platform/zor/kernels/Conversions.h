/*
 * Converts arrays of n samples between number formats and byte orders; where a scaleFactor is
 * given, values are multiplied by 2^-scaleFactor on the way.
 */
#pragma once

#include <cstddef>

#include "zor/Path.h"
#include "zor/Types.h"

namespace zor {

template <Path, class T>
struct ByteOrder {
  static void Swap(const T* src, T* dst, std::size_t n);
};

/// Conversions that neither scale nor saturate.
template <Path, class Src, class Dst>
struct Cast {
  static void Convert(const Src* src, Dst* dst, std::size_t n);
};

template <Path, class Int, class Real>
struct ToReal {
  static void Convert(const Int* src, Real* dst, std::size_t n, int scaleFactor);
};

template <Path, class Real, class Int>
struct ToInteger {
  // zorRndFinancial rounds halves away from zero; any other mode truncates. Results saturate, and
  // NaN gives zero.
  static void Convert(const Real* src, Int* dst, std::size_t n, ZorRoundMode mode, int scaleFactor);
};

template <Path>
struct To24Bits {
  static void Round(const int* src, Zor24s* dst, std::size_t n, int scaleFactor);
  static void Round(const float* src, Zor24s* dst, std::size_t n, int scaleFactor);
  // Unless scaleFactor is 0, inputs count as limited to [-1, 1]: at -10, 3 gives 1024, not 3072.
  static void Truncate(const float* src, Zor24s* dst, std::size_t n, int scaleFactor);
};

template <Path>
struct Halves {
  static void Narrow(const float* src, unsigned short* dst, std::size_t n);
  static void Widen(const unsigned short* src, float* dst, std::size_t n);
};

}  // namespace zor
