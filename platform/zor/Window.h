// Windows: dst[i] = src[i] * w(i), for float and double. dst may be src.
#pragma once

#include <cmath>

#include "zor/Entry.h"
#include "zor/kernels/Window.h"

namespace zor {

/// Refuses a window of fewer than 3 samples as well.
template <class T>
ZorStatus CheckWindow(const T* src, const T* dst, int len) {
  return len < 3 ? zorStsSizeErr : Check(len, src, dst);
}

}  // namespace zor

template <class T>
ZorStatus zorsWinBartlett(const T* src, T* dst, int len) {
  return zor::Run<zor::Window, T>(zor::CheckWindow(src, dst, len), [&](auto k) { k.Bartlett(src, dst, len); });
}

/// Rounds the samples, the window and their products to single precision.
template <class T>
ZorStatus zorsWinBartlett32(const T* src, T* dst, int len) {
  return zor::Run<zor::Window, T>(zor::CheckWindow(src, dst, len), [&](auto k) { k.Bartlett32(src, dst, len); });
}

template <class T>
ZorStatus zorsWinHann(const T* src, T* dst, int len) {
  return zor::Run<zor::Window, T>(zor::CheckWindow(src, dst, len), [&](auto k) { k.RaisedCosine(src, dst, len, 0); });
}

template <class T>
ZorStatus zorsWinHamming(const T* src, T* dst, int len) {
  return zor::Run<zor::Window, T>(zor::CheckWindow(src, dst, len),
                                  [&](auto k) { k.RaisedCosine(src, dst, len, 0.08); });
}

template <class T>
ZorStatus zorsWinBlackman(const T* src, T* dst, int len, T alpha) {
  return zor::Run<zor::Window, T>(zor::CheckWindow(src, dst, len), [&](auto k) { k.Blackman(src, dst, len, alpha); });
}

/// Takes any len, and refuses a beta = |alpha| * (len - 1) / 2 that is not at most kMaxKaiserBeta.
template <class T>
ZorStatus zorsWinKaiser(const T* src, T* dst, int len, T alpha) {
  if (len == 1) alpha = 0;
  if (!(std::abs(alpha) * static_cast<T>((len - 1.0) / 2) <= zor::kMaxKaiserBeta<T>)) return zorStsBadArgErr;
  return zor::Run<zor::Window, T>(zor::Check(len, src, dst), [&](auto k) { k.Kaiser(src, dst, len, alpha); });
}
