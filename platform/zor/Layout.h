// Operations that move elements as bit patterns.
#pragma once

#include <algorithm>
#include <cstring>

#include "zor/Entry.h"
#include "zor/kernels/Layout.h"

/// The arrays may overlap in any way.
template <class T>
ZorStatus zorsMove(const T* src, T* dst, int len) {
  const ZorStatus status = zor::Check(len, src, dst);
  // The product is taken in size_t, so 2^30 floats give 2^32 bytes instead of overflowing an int.
  if (status == zorStsNoErr) std::memmove(dst, src, len * sizeof(T));
  return status;
}

/// dst may be src, which memcpy would not allow.
template <class T>
ZorStatus zorsCopy(const T* src, T* dst, int len) {
  return zorsMove(src, dst, len);
}

template <class T>
ZorStatus zorsZero(T* dst, int len) {
  const ZorStatus status = zor::Check(len, dst);
  // All bits zero read as 0 in integers and as +0.0 in IEEE floating point. The cast to void*
  // keeps compilers from warning where T is a class such as std::complex.
  if (status == zorStsNoErr) std::memset(static_cast<void*>(dst), 0, len * sizeof(T));
  return status;
}

template <class T>
ZorStatus zorsSet(T value, T* dst, int len) {
  return zor::Run<zor::Fill, T>(zor::Check(len, dst), [&](auto k) { k.Set(value, dst, len); });
}

inline ZorStatus zorsEqual(const unsigned char* a, const unsigned char* b, int len, bool* equal) {
  const ZorStatus status = zor::Check(len, a, b, equal);
  // After a refusal *equal keeps its old value, so the status has to be looked at first.
  if (status == zorStsNoErr) *equal = std::memcmp(a, b, len) == 0;
  return status;
}

/// dst may be src.
template <class T>
ZorStatus zorsFlip(const T* src, T* dst, int len) {
  return zor::Run<zor::Layout, T>(zor::Check(len, src, dst), [&](auto k) { k.Flip(src, dst, len); });
}

namespace zor {

template <class T>
ZorStatus CheckChannels(const T* const* planes, int channels, const T* interleaved, int frames) {
  // The smaller count stands for both: 2 channels of -1 frames are checked as -1. This has to pass
  // before the planes are read below.
  const ZorStatus status = Check(std::min(channels, frames), planes, interleaved);
  if (status != zorStsNoErr) return status;
  return std::count(planes, planes + channels, nullptr) == 0 ? zorStsNoErr : zorStsNullPtrErr;
}

}  // namespace zor

template <class T>
ZorStatus zorsInterleave(const T* const* src, int channels, T* dst, int frames) {
  // The check only looks at the pointers, so the interleaved side can be the output here and the
  // input in zorsDeinterleave.
  return zor::Run<zor::Layout, T>(zor::CheckChannels(src, channels, dst, frames),
                                  [&](auto k) { k.Interleave(src, channels, dst, frames); });
}

template <class T>
ZorStatus zorsDeinterleave(const T* src, int channels, T* const* dst, int frames) {
  return zor::Run<zor::Layout, T>(zor::CheckChannels(dst, channels, src, frames),
                                  [&](auto k) { k.Deinterleave(src, channels, dst, frames); });
}
