/*
 * Wraps zor's FIR filters in heap-allocated states that the caller creates with an init call and
 * releases with the matching free. An init call prepares a spec on the stack and moves it into a
 * new state only after zor accepts the parameters. The state derives from that spec, so later
 * calls hand it straight to zor.
 */
#include "zor/Fir.h"

#include <utility>

#include "quavel/Wrapper.h"
#include "quavel/filter.h"

namespace quavel {

struct FIRState_Float : ZorsFIRSpec<float> {};

// Must stay an aggregate with the spec first, since InitMultiRate fills it through nested braces.
template <class T>
struct MultiRateState : ZorsFIRSpec<T> {
  // Set when init received a delay line. Otherwise ProcessMultiRate sets the line from null after
  // each successful call.
  bool keepsHistory;
};
struct MRFState_Float : MultiRateState<float> {};
struct MRFState_Double : MultiRateState<double> {};

namespace filter {
namespace {

// The delay line is one shorter than the taps: 5 taps give 4.
int DlyLen(const FIRState_Float* state) { return state ? static_cast<int>(state->tapsLen) - 1 : 0; }

template <class State, class T, class Vector>
void InitMultiRate(State** ppState, ZorFIRRates rates, const T* taps, unsigned int tapsLen, const Vector& dlyLine) {
  ZorsFIRSpec<T> spec;
  // A refusal leaves *ppState as it was, whereas FIRInit nulls it first.
  if (!ppState || zorsFIRInit(taps, Length(tapsLen), rates, &spec) != zorStsNoErr) return;
  if (!dlyLine.empty()) {
    // zor is told to read depth values: at depth 4, a line of 3 is refused and one of 6 passes its
    // first 4.
    if (dlyLine.size() < spec.depth) return;
    zorsFIRSetDlyLine(dlyLine.data(), static_cast<int>(spec.depth), &spec);
  }
  *ppState = new State{{std::move(spec), !dlyLine.empty()}};
}

template <class T>
void ProcessMultiRate(const T* src, T* dst, unsigned int numIters, MultiRateState<T>* state) {
  if (zorsFIR(src, dst, Length(numIters), state) != zorStsNoErr || state->keepsHistory) return;
  // T is spelled out because nullptr gives nothing to deduce it from.
  zorsFIRSetDlyLine<T>(nullptr, static_cast<int>(state->depth), state);
}

}  // namespace

void FIRInit(FIRState_Float** ppState, const float* taps, unsigned int tapsLen, const float* dlyLine) {
  if (!ppState) return;
  *ppState = nullptr;
  ZorsFIRSpec<float> spec;
  if (zorsFIRInit(taps, Length(tapsLen), {}, &spec) != zorStsNoErr) return;
  *ppState = new FIRState_Float{std::move(spec)};
  // Comes after the move, because the length is read from the new state.
  FIRSetDlyLine(*ppState, dlyLine);
}

void FIRFree(FIRState_Float* state) { delete state; }

void FIR(FIRState_Float* state, unsigned int len, const float* src, float* dst) {
  zorsFIR(src, dst, Length(len), state);
}

float FIR(FIRState_Float* state, float x) {
  float y = 0;
  zorsFIRPeek(x, &y, state);
  return y;
}

void FIRGetDlyLine(const FIRState_Float* state, float* dst) { zorsFIRGetDlyLine(dst, DlyLen(state), state); }
void FIRSetDlyLine(FIRState_Float* state, const float* src) { zorsFIRSetDlyLine(src, DlyLen(state), state); }
void FIRSetTaps(FIRState_Float* state, const float* taps) { zorsFIRSetTaps(taps, state); }

void MRFInit(MRFState_Float** ppState, unsigned int up, unsigned int down, const float* taps, unsigned int tapsLen,
             const std::vector<float, tolmicore::allocator::STLAllocator<float>>& dlyLine, unsigned int upPhase,
             unsigned int downPhase) {
  // Rates pair each factor with its phase, unlike the parameters: up 2, down 3, upPhase 0,
  // downPhase 1 become {2, 0, 3, 1}.
  InitMultiRate(ppState, {Length(up), Length(upPhase), Length(down), Length(downPhase)}, taps, tapsLen, dlyLine);
}
void MRFInit(MRFState_Double** ppState, unsigned int up, unsigned int down, const double* taps, unsigned int tapsLen,
             const std::vector<double, tolmicore::allocator::STLAllocator<double>>& dlyLine, unsigned int upPhase,
             unsigned int downPhase) {
  InitMultiRate(ppState, {Length(up), Length(upPhase), Length(down), Length(downPhase)}, taps, tapsLen, dlyLine);
}

void MRFFree(MRFState_Float* state) { delete state; }
void MRFFree(MRFState_Double* state) { delete state; }

void MRFProcess(const float* src, float* dst, unsigned int numIters, MRFState_Float* state) {
  ProcessMultiRate(src, dst, numIters, state);
}
void MRFProcess(const double* src, double* dst, unsigned int numIters, MRFState_Double* state) {
  ProcessMultiRate(src, dst, numIters, state);
}

}  // namespace filter
}  // namespace quavel
