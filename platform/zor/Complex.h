// Magnitudes, phases and inverses of complex numbers.
#pragma once

#include "zor/Entry.h"
#include "zor/Types.h"
#include "zor/kernels/Complex.h"

template <class T>
ZorStatus zorsMagnitude(const T* re, const T* im, T* dst, int len) {
  // The lambda runs only once Check has passed, so a null array or a length below 1 leaves dst
  // untouched.
  return zor::Run<zor::Complex, T>(zor::Check(len, re, im, dst), [&](auto k) { k.Magnitude(re, im, dst, len); });
}

template <class T>
ZorStatus zorsMagnitude(const std::complex<T>* src, T* dst, int len) {
  // Interleaved input needs one source pointer, where the overload above takes real and imaginary
  // parts from separate arrays.
  return zor::Run<zor::Complex, T>(zor::Check(len, src, dst), [&](auto k) { k.Magnitude(src, dst, len); });
}

template <class T>
ZorStatus zorsPowerSpectr(const std::complex<T>* src, T* dst, int len) {
  return zor::Run<zor::Complex, T>(zor::Check(len, src, dst), [&](auto k) { k.PowerSpectr(src, dst, len); });
}

/// dst = 1 / src, after magnitudes below level have been raised to it. Refuses a negative level.
template <class T>
ZorStatus zorsThreshold_LTInv(const std::complex<T>* src, std::complex<T>* dst, int len, T level) {
  // Tested before the arrays, so a negative level yields zorStsBadArgErr even when a pointer is
  // null too. Zero is accepted.
  if (level < 0) return zorStsBadArgErr;
  return zor::Run<zor::Complex, T>(zor::Check(len, src, dst), [&](auto k) { k.LTInv(src, dst, len, level); });
}

inline ZorStatus zorsCartToPolar(const Zor32fc* src, float* magnitude, float* phase, int len) {
  // Both outputs are required: a null magnitude or phase is refused before anything is written.
  return zor::Run<zor::Polar>(zor::Check(len, src, magnitude, phase),
                              [&](auto k) { k.FromCart(src, magnitude, phase, len); });
}

inline ZorStatus zorsPolarToCart(const float* magnitude, const float* phase, Zor32fc* dst, int len) {
  return zor::Run<zor::Polar>(zor::Check(len, magnitude, phase, dst),
                              [&](auto k) { k.ToCart(magnitude, phase, dst, len); });
}
