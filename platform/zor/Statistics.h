// Reductions of float and double arrays. Extremes skip NaN unless there is nothing else, and the first of equals wins.
#pragma once

#include "zor/Entry.h"
#include "zor/kernels/Statistics.h"

// T is deduced from both the array and the result pointer, so the two must agree: a float array
// does not sum into a double.
template <class T>
ZorStatus zorsSum(const T* src, int len, T* sum) {
  // The lambda is generic because Run chooses the type of k. The result is stored only after the
  // kernel has returned, so sum may point into src.
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, sum), [&](auto k) { *sum = k.Sum(src, len); });
}

template <class T>
ZorStatus zorsMean(const T* src, int len, T* mean) {
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, mean), [&](auto k) { *mean = k.Mean(src, len); });
}

template <class T>
ZorStatus zorsNorm_L1(const T* src, int len, T* norm) {
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, norm), [&](auto k) { *norm = k.NormL1(src, len); });
}

template <class T>
ZorStatus zorsNorm_L2(const T* src, int len, T* norm) {
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, norm), [&](auto k) { *norm = k.NormL2(src, len); });
}

template <class T>
ZorStatus zorsDotProd(const T* a, const T* b, int len, T* dot) {
  return zor::Run<zor::Statistics, T>(zor::Check(len, a, b, dot), [&](auto k) { *dot = k.DotProd(a, b, len); });
}

/// Divides by len - 1, and so refuses a single element.
template <class T>
ZorStatus zorsStdDev(const T* src, int len, T* deviation) {
  // Tested ahead of Check, so a single element gives zorStsSizeErr even when a pointer is null.
  // Every other len, zero and negative ones included, is left to Check.
  if (len == 1) return zorStsSizeErr;
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, deviation),
                                      [&](auto k) { *deviation = k.StdDev(src, len); });
}

template <class T>
ZorStatus zorsMin(const T* src, int len, T* min) {
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, min), [&](auto k) { *min = k.Min(src, len); });
}

template <class T>
ZorStatus zorsMax(const T* src, int len, T* max) {
  return zor::Run<zor::Statistics, T>(zor::Check(len, src, max), [&](auto k) { *max = k.Max(src, len); });
}

// From here on the kernels come from Extremes, which is named without an element type: these
// functions take float only.
inline ZorStatus zorsMaxAbs(const float* src, int len, float* peak) {
  return zor::Run<zor::Extremes>(zor::Check(len, src, peak), [&](auto k) { *peak = k.MaxAbs(src, len); });
}

inline ZorStatus zorsMinMax(const float* src, int len, float* min, float* max) {
  // The kernel stores both results itself, through the caller's pointers.
  return zor::Run<zor::Extremes>(zor::Check(len, src, min, max), [&](auto k) { k.MinMax(src, len, min, max); });
}

inline ZorStatus zorsMinIndx(const float* src, int len, float* min, int* index) {
  // The index is stored first and the value is then read through it, so *min is src[*index]
  // exactly. For {3, 1, 1} that is index 1 and value 1.
  return zor::Run<zor::Extremes>(zor::Check(len, src, min, index),
                                 [&](auto k) { *min = src[*index = static_cast<int>(k.MinIndex(src, len))]; });
}

inline ZorStatus zorsMaxIndx(const float* src, int len, float* max, int* index) {
  return zor::Run<zor::Extremes>(zor::Check(len, src, max, index),
                                 [&](auto k) { *max = src[*index = static_cast<int>(k.MaxIndex(src, len))]; });
}

inline ZorStatus zorsMinMaxIndx(const float* src, int len, float* min, int* minIndex, float* max, int* maxIndex) {
  return zor::Run<zor::Extremes>(zor::Check(len, src, min, minIndex, max, maxIndex), [&](auto k) {
    k.MinMaxIndex(src, len, minIndex, maxIndex);
    // Both values are read before either is written, as min or max may point into src. With src =
    // {4, 9} and min = src + 1, storing 4 first would make the maximum read back as 4, not 9.
    const float lowest = src[*minIndex], highest = src[*maxIndex];
    *min = lowest;
    *max = highest;
  });
}

/// dst = b < a ? b : a
inline ZorStatus zorsMinEvery(const float* a, const float* b, float* dst, int len) {
  // A comparison with NaN is false and keeps a: a = 1, b = NaN gives 1, but a = NaN, b = 1 gives
  // NaN. The reductions above skip NaN on either side.
  return zor::Run<zor::Extremes>(zor::Check(len, a, b, dst), [&](auto k) { k.MinEvery(a, b, dst, len); });
}

/// dst = b > a ? b : a
inline ZorStatus zorsMaxEvery(const float* a, const float* b, float* dst, int len) {
  // Equal elements also keep a, so a = -0 and b = +0 give -0.
  return zor::Run<zor::Extremes>(zor::Check(len, a, b, dst), [&](auto k) { k.MaxEvery(a, b, dst, len); });
}
