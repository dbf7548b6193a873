// Inserting zeros and dropping samples, on float and double. dst may start at src.
#pragma once

#include <climits>
#include <cstdint>

#include "zor/Entry.h"
#include "zor/kernels/Resampling.h"

namespace zor {

template <class T>
ZorStatus CheckResampling(const T* src, int len, const T* dst, int factor, const int* phase) {
  if (const ZorStatus status = Check(len, src, dst, phase)) return status;
  return *phase >= 0 && *phase < factor ? zorStsNoErr : zorStsBadArgErr;
}

}  // namespace zor

/// dst[i * factor + *phase] = src[i], and 0 in between.
template <class T>
ZorStatus zorsSampleUp(const T* src, int len, T* dst, int factor, const int* phase) {
  if (const ZorStatus status = zor::CheckResampling(src, len, dst, factor, phase)) return status;
  if (std::int64_t{len} * factor > INT_MAX) return zorStsSizeErr;
  return zor::Run<zor::Resampling, T>(zorStsNoErr, [&](auto k) { k.Up(src, dst, len, factor, *phase); });
}

/// dst[i] = src[i * factor + *phase]. *phase moves on to the next block.
template <class T>
ZorStatus zorsSampleDown(const T* src, int len, T* dst, int factor, int* phase) {
  if (const ZorStatus status = zor::CheckResampling(src, len, dst, factor, phase)) return status;
  const std::int64_t first = *phase, count = (len - first + factor - 1) / factor;
  *phase = static_cast<int>(first + count * factor - len);
  if (count == 0) return zorStsNoErr;
  return zor::Run<zor::Resampling, T>(zorStsNoErr, [&](auto k) { k.Down(src + first, dst, count, factor); });
}
