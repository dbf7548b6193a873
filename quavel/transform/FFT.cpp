/*
 * Implements the free FFT functions on top of zor for six state types, which differ in layout and
 * precision. Init builds the tables in memory that the state owns and records the size of the work
 * buffer, which the caller allocates and passes to each transform. A failed init still yields a
 * state, but without a spec. SpecOf turns that case and a null state into the same null spec, so
 * the transforms need no checks of their own.
 */
#include "quavel/Wrapper.h"
#include "quavel/transform/State.h"

namespace quavel::transform {
namespace {

template <class State>
void Init(State** ppState, unsigned int order) {
  if (!ppState) return;
  // Published before the steps that can fail, so the caller has a state to free even when it ends
  // up empty. If new throws, the assignment has not happened and *ppState keeps its value, which
  // FFTImpl::Renew depends on.
  State* state = *ppState = new State;
  int specSize = 0, workSize = 0;
  // State::Spec selects the layout and precision, which lets one template serve all the states. An
  // order beyond the limit ends here, before a work size is recorded: order 28 is refused for
  // complex double, whose limit is 27.
  if (zorsFFTGetSize<typename State::Spec>(Length(order), &specSize, &workSize) != zorStsNoErr) return;
  // Recorded before the tables are allocated, so a state that found no memory for them still
  // reports its work size. A nonzero size is therefore no proof that the state can transform.
  state->workBufSize = workSize;
  // The state owns this memory and spec depends on it, so the two must be replaced or released
  // together.
  state->specMem.reset(zorsMalloc<unsigned char>(specSize));
  zorsFFTInit(&state->spec, Length(order), state->specMem.get());  // Refuses null memory, and the state stays empty.
}

template <class State>
void GetBufSize(const State* state, unsigned int* size) {
  if (size) *size = state ? state->workBufSize : 0;
}

// The result is const because transforms only read the tables, which is what lets threads share a
// state.
template <class State>
const typename State::Spec* SpecOf(const State* state) {
  return state ? state->spec : nullptr;
}

}  // namespace

// The templates above are local to this file. These overloads are their public entry points, and
// the pointer type picks the instance.
void FFTInit(FFTState_Complex_Float_Interleaved** ppState, unsigned int order) { Init(ppState, order); }
void FFTInit(FFTState_Complex_Double_Interleaved** ppState, unsigned int order) { Init(ppState, order); }
void FFTInit(FFTState_Complex_Float_Deinterleaved** ppState, unsigned int order) { Init(ppState, order); }
void FFTInit(FFTState_Complex_Double_Deinterleaved** ppState, unsigned int order) { Init(ppState, order); }
void FFTInit(FFTState_Float** ppState, unsigned int order) { Init(ppState, order); }
void FFTInit(FFTState_Double** ppState, unsigned int order) { Init(ppState, order); }

void FFTGetBufSize(const FFTState_Complex_Float_Interleaved* state, unsigned int* size) { GetBufSize(state, size); }
void FFTGetBufSize(const FFTState_Complex_Double_Interleaved* state, unsigned int* size) { GetBufSize(state, size); }
void FFTGetBufSize(const FFTState_Complex_Float_Deinterleaved* state, unsigned int* size) { GetBufSize(state, size); }
void FFTGetBufSize(const FFTState_Complex_Double_Deinterleaved* state, unsigned int* size) { GetBufSize(state, size); }
void FFTGetBufSize(const FFTState_Float* state, unsigned int* size) { GetBufSize(state, size); }
void FFTGetBufSize(const FFTState_Double* state, unsigned int* size) { GetBufSize(state, size); }

// Deleting the state also releases its tables, but not the work buffer, which belongs to the
// caller.
void FFTFree(FFTState_Complex_Float_Interleaved* state) { delete state; }
void FFTFree(FFTState_Complex_Double_Interleaved* state) { delete state; }
void FFTFree(FFTState_Complex_Float_Deinterleaved* state) { delete state; }
void FFTFree(FFTState_Complex_Double_Deinterleaved* state) { delete state; }
void FFTFree(FFTState_Float* state) { delete state; }
void FFTFree(FFTState_Double* state) { delete state; }

void FFTFwd(const std::complex<float>* src, std::complex<float>* dst, FFTState_Complex_Float_Interleaved* state,
            unsigned char* buffer) {
  // The status is dropped here and in the other transforms, so a refusal shows only in a
  // destination left unwritten.
  zorsFFTFwd_CToC(src, dst, SpecOf(state), buffer);
}
void FFTFwd(const std::complex<double>* src, std::complex<double>* dst, FFTState_Complex_Double_Interleaved* state,
            unsigned char* buffer) {
  zorsFFTFwd_CToC(src, dst, SpecOf(state), buffer);
}
void FFTFwd(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
            FFTState_Complex_Float_Deinterleaved* state, unsigned char* buffer) {
  zorsFFTFwd_CToC(srcRe, srcIm, dstRe, dstIm, SpecOf(state), buffer);
}
void FFTFwd(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
            FFTState_Complex_Double_Deinterleaved* state, unsigned char* buffer) {
  zorsFFTFwd_CToC(srcRe, srcIm, dstRe, dstIm, SpecOf(state), buffer);
}
void FFTFwd(const float* src, float* dst, FFTState_Float* state, unsigned char* buffer) {
  // The destination is longer than the source: order 3 reads 8 samples and writes 10 values.
  zorsFFTFwd_RToCCS(src, dst, SpecOf(state), buffer);
}
void FFTFwd(const double* src, double* dst, FFTState_Double* state, unsigned char* buffer) {
  zorsFFTFwd_RToCCS(src, dst, SpecOf(state), buffer);
}

// Nothing in these overloads rescales the result, so the factor 1 / N, 1 / 8 at order 3, has to
// come from zor.
void FFTInv(const std::complex<float>* src, std::complex<float>* dst, FFTState_Complex_Float_Interleaved* state,
            unsigned char* buffer) {
  zorsFFTInv_CToC(src, dst, SpecOf(state), buffer);
}
void FFTInv(const std::complex<double>* src, std::complex<double>* dst, FFTState_Complex_Double_Interleaved* state,
            unsigned char* buffer) {
  zorsFFTInv_CToC(src, dst, SpecOf(state), buffer);
}
void FFTInv(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
            FFTState_Complex_Float_Deinterleaved* state, unsigned char* buffer) {
  zorsFFTInv_CToC(srcRe, srcIm, dstRe, dstIm, SpecOf(state), buffer);
}
void FFTInv(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
            FFTState_Complex_Double_Deinterleaved* state, unsigned char* buffer) {
  zorsFFTInv_CToC(srcRe, srcIm, dstRe, dstIm, SpecOf(state), buffer);
}
void FFTInv(const float* src, float* dst, FFTState_Float* state, unsigned char* buffer) {
  // The lengths are the reverse of the forward case: order 3 reads 10 values and writes 8 samples.
  zorsFFTInv_CCSToR(src, dst, SpecOf(state), buffer);
}
void FFTInv(const double* src, double* dst, FFTState_Double* state, unsigned char* buffer) {
  zorsFFTInv_CCSToR(src, dst, SpecOf(state), buffer);
}

}  // namespace quavel::transform
