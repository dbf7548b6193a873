// IIR filters on float and double: a direct form of any order, or a cascade of biquads.
#pragma once

#include <algorithm>

#include "zor/Entry.h"
#include "zor/Memory.h"
#include "zor/kernels/Iir.h"

template <class T>
struct ZorsIIRState {
  zor::IirChain<T> chain;
  zor::Block<T> memory;  // Behind the chain's arrays.
};

template <class T>
ZorStatus zorsIIRGetDlyLine(const ZorsIIRState<T>* state, T* dst) {
  if (!state || !dst) return zorStsNullPtrErr;
  std::copy_n(state->chain.delay, state->chain.sections * state->chain.order, dst);
  return zorStsNoErr;
}

/// A null src zeroes the delay line.
template <class T>
ZorStatus zorsIIRSetDlyLine(ZorsIIRState<T>* state, const T* src) {
  if (!state) return zorStsNullPtrErr;
  const zor::IirChain<T>& chain = state->chain;
  for (std::size_t i = 0; i < chain.sections * chain.order; ++i) chain.delay[i] = src ? src[i] : 0;
  return zorStsNoErr;
}

namespace zor {

/// The columns of each section's block matrix: the recursion in double, from each unit state and each unit impulse.
template <class T>
void MakeBlocks(const IirChain<T>& chain) {
  const std::size_t n = chain.order, columns = n + kIirBlock;
  for (std::size_t section = 0; section < chain.sections; ++section) {
    const T* taps = chain.taps + section * 2 * (n + 1);
    double* column = chain.blocks + section * columns * kIirBlockRows;
    for (std::size_t c = 0; c < columns; ++c, column += kIirBlockRows) {
      double z[kMaxBlockOrder + 1] = {};
      if (c < n) z[c] = 1;
      for (std::size_t i = 0; i < kIirBlock; ++i) {
        const double x = c == n + i ? 1 : 0, y = taps[0] * x + z[0];
        for (std::size_t k = 1; k <= n; ++k) z[k - 1] = taps[k] * x - taps[n + 1 + k] * y + z[k];
        column[i] = y;
      }
      std::copy_n(z, kMaxBlockOrder, column + kIirBlock);
    }
  }
}

}  // namespace zor

/// Keeps the delay line. Refuses an A0 of zero in any section.
template <class T>
ZorStatus zorsIIRSetTaps(ZorsIIRState<T>* state, const T* taps) {
  if (!state || !taps) return zorStsNullPtrErr;
  zor::IirChain<T>& chain = state->chain;
  const std::size_t a0 = chain.order + 1, sectionLen = 2 * a0, tapsLen = chain.sections * sectionLen;
  for (std::size_t start = 0; start < tapsLen; start += sectionLen) {
    if (taps[start + a0] == 0) return zorStsDivByZeroErr;
  }
  for (std::size_t start = 0; start < tapsLen; start += sectionLen) {
    for (std::size_t i = start; i < start + sectionLen; ++i) chain.taps[i] = taps[i] / taps[start + a0];
  }
  if (chain.blocks) zor::MakeBlocks(chain);
  return zorStsNoErr;
}

/// Makes `sections` sections of the given order. After a refusal the state is only fit to be destroyed.
template <class T>
ZorStatus zorsIIRInit(ZorsIIRState<T>& state, const T* taps, int order, int sections, const T* dlyLine) {
  if (order < 0 || sections < 1) return zorStsSizeErr;
  zor::IirChain<T>& chain = state.chain;
  chain.order = order;
  chain.sections = sections;
  const std::size_t tapsLen = chain.sections * 2 * (chain.order + 1), len = tapsLen + chain.sections * chain.order;
  // The doubles of a chain that runs in blocks come after the rest, on a boundary of kAlignment bytes.
  const bool inBlocks = sizeof(T) < sizeof(double) && chain.order >= 1 && chain.order <= zor::kMaxBlockOrder;
  const std::size_t blocksStart = (len * sizeof(T) + zor::kAlignment - 1) / zor::kAlignment * zor::kAlignment;
  const std::size_t doubles =
      inBlocks ? chain.sections * ((chain.order + zor::kIirBlock) * zor::kIirBlockRows + chain.order) : 0;
  const std::size_t bytes = doubles ? blocksStart + doubles * sizeof(double) : len * sizeof(T);
  if (bytes > INT_MAX) return zorStsSizeErr;
  state.memory.reset(zorsMalloc<T>(static_cast<int>((bytes + sizeof(T) - 1) / sizeof(T))));
  if (!state.memory) return zorStsMemAllocErr;

  chain.taps = state.memory.get();
  chain.delay = chain.taps + tapsLen;
  if (doubles) {
    chain.blocks = reinterpret_cast<double*>(reinterpret_cast<char*>(chain.taps) + blocksStart);
    chain.wide = chain.blocks + chain.sections * (chain.order + zor::kIirBlock) * zor::kIirBlockRows;
  }
  zorsIIRSetDlyLine(&state, dlyLine);
  return zorsIIRSetTaps(&state, taps);
}

/// dst may be src.
template <class T>
ZorStatus zorsIIR(const T* src, T* dst, int len, ZorsIIRState<T>* state) {
  return zor::Run<zor::Iir, T>(zor::Check(len, src, dst, state),
                               [&](auto k) { k.Filter(src, dst, len, state->chain); });
}
