/*
 * Offers zor's IIR filters in float and double through states that the caller owns from IIRInit or
 * IIRInit_BiQuad until IIRFree. Both kinds of init reduce to one template that describes a filter
 * as a number of sections of a given order. Single samples, blocks and in-place blocks all run
 * through zorsIIR on the same state.
 */
#include "zor/Iir.h"

#include <memory>

#include "quavel/Wrapper.h"
#include "quavel/filter.h"

namespace quavel {

struct IIRState_Float : ZorsIIRState<float> {};
struct IIRState_Double : ZorsIIRState<double> {};

namespace filter {
namespace {

template <class State, class T>
void Init(State** ppState, const T* taps, unsigned int order, unsigned int sections, const T* dlyLine) {
  if (!ppState) return;
  // The unique_ptr keeps ownership until zor accepts the parameters. On a refusal the state is
  // freed here and *ppState stays as it was, so a caller can detect failure only if it set the
  // pointer to null beforehand.
  auto state = std::make_unique<State>();
  if (zorsIIRInit(*state, taps, Length(order), Length(sections), dlyLine) == zorStsNoErr) *ppState = state.release();
}

template <class T>
T FilterOne(T x, ZorsIIRState<T>* state) {
  T y = 0;
  // A sample is a block of length 1. If zor writes nothing, the 0 above is returned.
  zorsIIR(&x, &y, 1, state);
  return y;
}

}  // namespace

void IIRInit(IIRState_Float** ppState, const float* taps, unsigned int order, const float* dlyLine) {
  Init(ppState, taps, order, 1, dlyLine);
}
void IIRInit(IIRState_Double** ppState, const double* taps, unsigned int order, const double* dlyLine) {
  Init(ppState, taps, order, 1, dlyLine);
}

void IIRInit_BiQuad(IIRState_Float** ppState, const float* taps, unsigned int numBiquads, const float* dlyLine) {
  // A cascade of second-order sections: 3 biquads make a filter of order 6 in all.
  Init(ppState, taps, 2, numBiquads, dlyLine);
}
void IIRInit_BiQuad(IIRState_Double** ppState, const double* taps, unsigned int numBiquads, const double* dlyLine) {
  Init(ppState, taps, 2, numBiquads, dlyLine);
}

float IIR(float x, IIRState_Float* state) { return FilterOne(x, state); }
double IIR(double x, IIRState_Double* state) { return FilterOne(x, state); }

void IIR(unsigned int len, const float* src, float* dst, IIRState_Float* state) {
  zorsIIR(src, dst, Length(len), state);
}
void IIR(unsigned int len, const double* src, double* dst, IIRState_Double* state) {
  zorsIIR(src, dst, Length(len), state);
}

// Relies on zorsIIR accepting the same array as source and destination.
void IIR_InPlace(unsigned int len, float* srcDst, IIRState_Float* state) { IIR(len, srcDst, srcDst, state); }
void IIR_InPlace(unsigned int len, double* srcDst, IIRState_Double* state) { IIR(len, srcDst, srcDst, state); }

// No length is passed here or in the setters below, so the arrays must suit the order and sections
// given at init.
void IIRGetDlyLine(const IIRState_Float* state, float* dst) { zorsIIRGetDlyLine(state, dst); }
void IIRGetDlyLine(const IIRState_Double* state, double* dst) { zorsIIRGetDlyLine(state, dst); }

void IIRSetDlyLine(IIRState_Float* state, const float* src) { zorsIIRSetDlyLine(state, src); }
void IIRSetDlyLine(IIRState_Double* state, const double* src) { zorsIIRSetDlyLine(state, src); }

void IIRSetTaps(IIRState_Float* state, const float* taps) { zorsIIRSetTaps(state, taps); }
void IIRSetTaps(IIRState_Double* state, const double* taps) { zorsIIRSetTaps(state, taps); }

void IIRFree(IIRState_Float* state) { delete state; }
void IIRFree(IIRState_Double* state) { delete state; }

}  // namespace filter
}  // namespace quavel
