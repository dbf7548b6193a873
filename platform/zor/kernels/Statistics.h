/*
 * Reduces float and double arrays to sums, norms, spread and extremes, and takes elementwise
 * extremes of two float arrays.
 */
#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

template <Path, class T>
struct Statistics {
  static T Sum(const T* src, std::size_t n);
  static T Mean(const T* src, std::size_t n);
  static T NormL1(const T* src, std::size_t n);
  static T NormL2(const T* src, std::size_t n);
  static T DotProd(const T* a, const T* b, std::size_t n);
  // Divides the squared deviations by n - 1, so n must be at least 2.
  static T StdDev(const T* src, std::size_t n);
  // Reads src[0], so n must not be 0. NaNs are passed over unless there is nothing else.
  static T Min(const T* src, std::size_t n);
  static T Max(const T* src, std::size_t n);
};

template <Path>
struct Extremes {
  static float MaxAbs(const float* src, std::size_t n);
  static void MinMax(const float* src, std::size_t n, float* min, float* max);
  // The first of equal minima: 3, 1, 1 gives 1.
  static std::size_t MinIndex(const float* src, std::size_t n);
  static std::size_t MaxIndex(const float* src, std::size_t n);
  static void MinMaxIndex(const float* src, std::size_t n, int* minIndex, int* maxIndex);
  static void MinEvery(const float* a, const float* b, float* dst, std::size_t n);
  static void MaxEvery(const float* a, const float* b, float* dst, std::size_t n);
};

}  // namespace zor
