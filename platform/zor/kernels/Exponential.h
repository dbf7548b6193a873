/*
 * Computes e^x, ln x and a^b by vectors; in Ln and Pow, one unusual argument sends its whole
 * vector down a slower path.
 */
#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

template <Path, class T>
struct Exponential {
  static void Exp(const T* src, T* dst, std::size_t n);
  static void Ln(const T* src, T* dst, std::size_t n);
  // A negative finite a with a fractional b gives NaN; b = 0 gives 1, even where a is NaN.
  static void Pow(const T* a, const T* b, T* dst, std::size_t n);
};

/// The forms with fewer correct bits.
template <Path>
struct RoughExponential {
  static void Ln21(const float* src, float* dst, std::size_t n);
  static void Ln11(const float* src, float* dst, std::size_t n);
  static void Pow26(const double* a, const double* b, double* dst, std::size_t n);
};

}  // namespace zor
