// Fast Fourier transforms of N = 2^order points. The forward transform is unscaled and the inverse divides by N.
//
// A specification lives in the caller's memory, is only read after zorsFFTInit, and needs no destruction. That memory,
// the data and the work buffer may have any alignment. A destination may be its source. Nothing here allocates, except
// a transform that needs a work buffer and is handed null.
#pragma once

#include <complex>
#include <cstdint>
#include <new>

#include "zor/Entry.h"
#include "zor/Memory.h"
#include "zor/kernels/Fft.h"

template <zor::FftLayout kLayout, class T>
struct alignas(zor::kAlignment) ZorsFFTSpec {
  /// 2 GiB of data.
  static constexpr int kMaxOrder = (sizeof(T) == 4 ? 28 : 27) + (kLayout == zor::FftLayout::Real);

  zor::Path path;
  int workSize;
  zor::FftPlan plan;  // Its tables follow.
};

template <class T>
using ZorsFFTSpec_Interleaved = ZorsFFTSpec<zor::FftLayout::Interleaved, T>;
template <class T>
using ZorsFFTSpec_Split = ZorsFFTSpec<zor::FftLayout::Split, T>;
template <class T>
using ZorsFFTSpec_Real = ZorsFFTSpec<zor::FftLayout::Real, T>;

namespace zor {

/// The first aligned address at or after p.
inline void* AlignUp(unsigned char* p) { return p + (0 - reinterpret_cast<std::uintptr_t>(p)) % kAlignment; }

/// Fills in a specification for the chosen path, and returns the bytes of its tables. Null `tables` only measures.
template <FftLayout kLayout, class T>
std::size_t PlanFft(ZorsFFTSpec<kLayout, T>& spec, int order, void* tables) {
  spec.path = ActivePath();
  const FftSizes sizes = RunOn<Fft, T>(spec.path, [&](auto k) { return k.Plan(kLayout, order, spec.plan, tables); });
  spec.workSize = sizes.work ? static_cast<int>(sizes.work + kAlignment) : 0;
  return sizes.tables;
}

/// Hands `call` the kernels of the specification's path and an aligned work buffer.
template <FftLayout kLayout, class T, class Call, class... Array>
ZorStatus RunFft(const ZorsFFTSpec<kLayout, T>* spec, unsigned char* work, Call call, const Array*... arrays) {
  if (const ZorStatus status = Check(1, spec, arrays...)) return status;
  const auto run = [&](void* aligned) { RunOn<Fft, T>(spec->path, [&](auto k) { call(k, aligned); }); };
  if (work || spec->workSize == 0) {
    run(AlignUp(work));
  } else {
    const Block<unsigned char> own(zorsMalloc<unsigned char>(spec->workSize));
    if (!own) return zorStsMemAllocErr;
    run(own.get());
  }
  return zorStsNoErr;
}

}  // namespace zor

/// The bytes that zorsFFTInit and each transform need, for one of the ZorsFFTSpec types. workSize may come out as 0.
template <class Spec>
ZorStatus zorsFFTGetSize(int order, int* specSize, int* workSize) {
  if (!specSize || !workSize) return zorStsNullPtrErr;
  if (order < 0 || order > Spec::kMaxOrder) return zorStsSizeErr;
  Spec spec;
  *specSize = static_cast<int>(zor::kAlignment + sizeof(Spec) + zor::PlanFft(spec, order, nullptr));
  *workSize = spec.workSize;
  return zorStsNoErr;
}

/// Builds a specification inside `memory`. It takes a few transforms' time at most.
template <class Spec>
ZorStatus zorsFFTInit(Spec** spec, int order, unsigned char* memory) {
  if (!spec || !memory) return zorStsNullPtrErr;
  if (order < 0 || order > Spec::kMaxOrder) return zorStsSizeErr;
  *spec = new (zor::AlignUp(memory)) Spec;
  zor::PlanFft(**spec, order, *spec + 1);
  return zorStsNoErr;
}

template <class T>
ZorStatus zorsFFTFwd_CToC(const std::complex<T>* src, std::complex<T>* dst, const ZorsFFTSpec_Interleaved<T>* spec,
                          unsigned char* work) {
  const auto call = [&](auto k, void* w) {
    k.Forward(spec->plan, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst), w);
  };
  return zor::RunFft(spec, work, call, src, dst);
}

template <class T>
ZorStatus zorsFFTInv_CToC(const std::complex<T>* src, std::complex<T>* dst, const ZorsFFTSpec_Interleaved<T>* spec,
                          unsigned char* work) {
  const auto call = [&](auto k, void* w) {
    k.Inverse(spec->plan, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst), w);
  };
  return zor::RunFft(spec, work, call, src, dst);
}

template <class T>
ZorStatus zorsFFTFwd_CToC(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, const ZorsFFTSpec_Split<T>* spec,
                          unsigned char* work) {
  const auto call = [&](auto k, void* w) { k.ForwardSplit(spec->plan, srcRe, srcIm, dstRe, dstIm, w); };
  return zor::RunFft(spec, work, call, srcRe, srcIm, dstRe, dstIm);
}

template <class T>
ZorStatus zorsFFTInv_CToC(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, const ZorsFFTSpec_Split<T>* spec,
                          unsigned char* work) {
  const auto call = [&](auto k, void* w) { k.InverseSplit(spec->plan, srcRe, srcIm, dstRe, dstIm, w); };
  return zor::RunFft(spec, work, call, srcRe, srcIm, dstRe, dstIm);
}

/// CCS is bins 0 to N / 2 as (re, im) pairs: N + 2 values, or 2 when N is 1.
template <class T>
ZorStatus zorsFFTFwd_RToCCS(const T* src, T* dst, const ZorsFFTSpec_Real<T>* spec, unsigned char* work) {
  const auto call = [&](auto k, void* w) { k.ForwardReal(spec->plan, src, dst, w); };
  return zor::RunFft(spec, work, call, src, dst);
}

template <class T>
ZorStatus zorsFFTInv_CCSToR(const T* src, T* dst, const ZorsFFTSpec_Real<T>* spec, unsigned char* work) {
  const auto call = [&](auto k, void* w) { k.InverseReal(spec->plan, src, dst, w); };
  return zor::RunFft(spec, work, call, src, dst);
}
