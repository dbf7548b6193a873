// The reference multi-rate filter: one polyphase branch for each position on the up-sampled grid.
#pragma once

#include <algorithm>

#include "unittests/TestHelper.h"

namespace quavel::test::cpp {

struct MRFState {
  int upFactor, downFactor;
  Vector<Vector<float>> phaseTaps;  // Each branch in reverse, so that it meets the oldest input first.
  Vector<float> history;            // The inputs before the block, newest first.
  int phase;                        // The branch of the next output,
  int inputIndex;                   // and the newest input that it uses, counted from the start of the block.
  Vector<float> scratch;            // The outputs, until the inputs are no longer needed.
};

/// The library's arguments, but the history always starts as zeros. The caller deletes *state.
inline void MRFInit(MRFState** state, unsigned int up, unsigned int down, const float* taps, unsigned int tapsLen,
                    const Vector<float>& /*delayLine*/, unsigned int upPhase, unsigned int downPhase) {
  MRFState& s = *(*state = new MRFState{});
  s.upFactor = up;
  s.downFactor = down;
  s.phaseTaps.resize(up);
  for (unsigned int j = tapsLen; j-- > 0;) s.phaseTaps[j % up].push_back(taps[j]);
  s.history.resize((tapsLen + 1 + up) / up);
  const unsigned int position = up + downPhase - upPhase;  // One input late, to keep it positive.
  s.phase = position % up;
  s.inputIndex = static_cast<int>(position / up) - 1;
}

/// Reads numIters * down samples and writes numIters * up. dst may be src.
inline void MRFProcess(const float* src, float* dst, unsigned int numIters, MRFState* state) {
  MRFState& s = *state;
  const auto input = [&](int index) { return index >= 0 ? src[index] : s.history[-index - 1]; };
  s.scratch.assign(numIters * s.upFactor, 0);
  for (float& sum : s.scratch) {
    const Vector<float>& taps = s.phaseTaps[s.phase];
    int index = s.inputIndex - static_cast<int>(taps.size());
    for (const float tap : taps) sum += input(++index) * tap;
    s.phase += s.downFactor;
    s.inputIndex += s.phase / s.upFactor;
    s.phase %= s.upFactor;
  }
  const int inCount = numIters * s.downFactor;
  for (int i = static_cast<int>(s.history.size()); i-- > 0;) s.history[i] = input(inCount - 1 - i);
  s.inputIndex -= inCount;
  std::copy(s.scratch.begin(), s.scratch.end(), dst);
}

}  // namespace quavel::test::cpp
