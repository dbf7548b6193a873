/*
 * Stateless kernels that fill dst[0] to dst[n - 1], mostly by one operation on each source value.
 */
#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

template <Path, class T>
struct Elementary {
  static void Abs(const T* src, T* dst, std::size_t n);
  static void Sqr(const T* src, T* dst, std::size_t n);
  static void Sqrt(const T* src, T* dst, std::size_t n);
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
  static void Round(const T* src, T* dst, std::size_t n);
  static void Slope(T* dst, std::size_t n, T offset, T slope);
  static void Normalize(const T* src, T* dst, std::size_t n, T sub, T div);
  // Raises values below level to it; a NaN in src stays NaN.
  static void LT(const T* src, T* dst, std::size_t n, T level);
  static void GT(const T* src, T* dst, std::size_t n, T level);
  static void LTVal(const T* src, T* dst, std::size_t n, T level, T value);
  static void GTVal(const T* src, T* dst, std::size_t n, T level, T value);
  static void LTGT(const T* src, T* dst, std::size_t n, T low, T high);
  // Takes 1 / x with |x| raised to at least level and the sign kept; -0 counts as +0.
  static void LTInv(const T* src, T* dst, std::size_t n, T level);
};

template <Path>
struct RoughElementary {
  static void Inv26(const double* src, double* dst, std::size_t n);
};

}  // namespace zor
