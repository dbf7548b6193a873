/*
 * Kernels on arrays of n complex numbers, with the Path parameter giving each instruction set its
 * own instantiation; the numbers come either interleaved, as std::complex, or as two separate
 * arrays of their parts.
 */
#pragma once

#include <complex>
#include <cstddef>

#include "zor/Path.h"

namespace zor {

/// T is the type of the parts.
template <Path, class T>
struct Complex {
  static void Magnitude(const T* re, const T* im, T* dst, std::size_t n);
  static void Magnitude(const std::complex<T>* src, T* dst, std::size_t n);
  static void PowerSpectr(const std::complex<T>* src, T* dst, std::size_t n);
  static void LTInv(const std::complex<T>* src, std::complex<T>* dst, std::size_t n, T level);
};

template <Path>
struct Polar {
  static void FromCart(const std::complex<float>* src, float* magnitude, float* phase, std::size_t n);
  static void ToCart(const float* magnitude, const float* phase, std::complex<float>* dst, std::size_t n);
};

}  // namespace zor
