// The reference FIR filter. It has the library's signatures, state type included, so that one runner drives both; a
// state goes back only to the side that made it.
#pragma once

#include <algorithm>
#include <functional>

#include "quavel/filter.h"
#include "quavel/utility.h"
#include "unittests/reference/AlignedAllocator.h"

namespace quavel::test::cpp {

struct FIRState {
  unsigned int tapsLen;
  AlignedVector<float> taps = AlignedVector<float>(tapsLen);
  AlignedVector<float> delayLine = AlignedVector<float>(tapsLen - 1);  // The last inputs, oldest first.
  AlignedVector<float> scratch = AlignedVector<float>(512);            // For filtering in place.
};

/// Null taps or a null delay line mean zeros. A tapsLen of 0 throws std::length_error.
inline void FIRInit(FIRState_Float** ppState, const float* taps, unsigned int tapsLen, const float* delayLine) {
  auto* state = new FIRState{tapsLen};
  if (taps) utility::Copy(tapsLen, taps, state->taps.data());
  if (delayLine) utility::Copy(tapsLen - 1, delayLine, state->delayLine.data());
  *ppState = reinterpret_cast<FIRState_Float*>(state);
}

inline void FIRFree(FIRState_Float* state) { delete reinterpret_cast<FIRState*>(state); }

/// Output n of a block, summed from the oldest input to the newest.
inline float FIROutput(const FIRState& state, const float* src, unsigned int n) {
  const unsigned int last = state.tapsLen - 1;
  float sum = 0;
  unsigned int j = 0;
  for (; n + j < last; ++j) sum += state.taps[last - j] * state.delayLine[n + j];
  for (; j <= last; ++j) sum += state.taps[last - j] * src[n + j - last];
  return sum;
}

/// dst must not overlap src.
inline void FIRBlock(FIRState& state, unsigned int len, const float* src, float* dst) {
  for (unsigned int n = 0; n < len; ++n) dst[n] = FIROutput(state, src, n);
  const unsigned int fresh = std::min(len, state.tapsLen - 1), kept = state.tapsLen - 1 - fresh;
  utility::Move(kept, state.delayLine.data() + fresh, state.delayLine.data());
  utility::Copy(fresh, src + len - fresh, state.delayLine.data() + kept);
}

/// dst may be src.
inline void FIR(FIRState_Float* handle, unsigned int len, const float* src, float* dst) {
  auto& state = *reinterpret_cast<FIRState*>(handle);
  const std::less_equal<const float*> notAfter;
  if (notAfter(src + len, dst) || notAfter(dst + len, src)) return FIRBlock(state, len, src, dst);
  for (unsigned int done = 0, chunk; done < len; done += chunk) {
    chunk = std::min(len - done, static_cast<unsigned int>(state.scratch.size()));
    FIRBlock(state, chunk, src + done, state.scratch.data());
    utility::Copy(chunk, state.scratch.data(), dst + done);
  }
}

/// Leaves the delay line as it is, like the library's single-sample form.
inline float FIRSingle(FIRState_Float* state, float x) { return FIROutput(*reinterpret_cast<FIRState*>(state), &x, 0); }

}  // namespace quavel::test::cpp
