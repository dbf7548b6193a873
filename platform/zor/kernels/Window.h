#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

/// dst[i] = src[i] * w(i) for a window w of n samples. Only Kaiser takes an n below 2.
template <Path, class T>
struct Window {
  /// In single precision, whatever T is.
  static void Bartlett32(const T* src, T* dst, std::size_t n);
  static void Bartlett(const T* src, T* dst, std::size_t n);
  /// w = edge + (1 - edge) * Hann's window.
  static void RaisedCosine(const T* src, T* dst, std::size_t n, double edge);
  static void Blackman(const T* src, T* dst, std::size_t n, double alpha);
  /// Needs |alpha| * (n - 1) / 2 <= kMaxKaiserBeta<T>.
  static void Kaiser(const T* src, T* dst, std::size_t n, double alpha);
};

template <class T>
inline constexpr T kMaxKaiserBeta = sizeof(T) == sizeof(float) ? 38 : 308;

}  // namespace zor
