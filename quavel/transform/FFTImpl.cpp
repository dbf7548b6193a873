#include <cmath>

#include "quavel/transform/State.h"

namespace quavel::transform {
namespace {

unsigned int NearestOrder(unsigned int size) { return size ? static_cast<unsigned int>(std::log2(size) + 0.5) : 0; }

}  // namespace

template <class State, class Complex>
FFTImpl<State, Complex>::FFTImpl() = default;

template <class State, class Complex>
FFTImpl<State, Complex>::FFTImpl(unsigned int order, unsigned int fftSize) {
  Build(fftSize ? NearestOrder(fftSize) : order, fftSize);
}

template <class State, class Complex>
FFTImpl<State, Complex>::~FFTImpl() {
  FFTFree(state_);
  utility::Free(workBuf_);
}

template <class State, class Complex>
void FFTImpl<State, Complex>::SetFFTSize(unsigned int fftSize) {
  // Memory for the tables or the buffer runs out without an exception, and a retry must mend that too.
  const bool complete = !state_ || (state_->spec && (workBuf_ || state_->workBufSize == 0));
  if (fftSize != fftSize_) {
    Build(NearestOrder(fftSize), fftSize);
  } else if (!complete) {
    Build(order_, fftSize);
  }
}

template <class State, class Complex>
void FFTImpl<State, Complex>::Build(unsigned int order, unsigned int fftSize) {
  State* const old = state_;
  FFTInit(&state_, order);  // The only step that can throw.
  FFTFree(old);
  utility::Free(workBuf_);
  workBuf_ = utility::Malloc_Byte(state_->workBufSize);
  order_ = order;
  fftSize_ = fftSize;
}

template <class State, class Complex>
unsigned int FFTImpl<State, Complex>::GetOrder() const {
  return order_;
}

template <class State, class Complex>
unsigned int FFTImpl<State, Complex>::GetFFTSize() const {
  return fftSize_;
}

template <class State, class Complex>
unsigned int FFTImpl<State, Complex>::GetBlockSize() const {
  return order_ < 32 ? 1u << order_ : 0;
}

template <class State, class Complex>
void FFTImpl<State, Complex>::ProcessFwd(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm) {
  FFTFwd(srcRe, srcIm, dstRe, dstIm, state_, workBuf_);
}

template <class State, class Complex>
void FFTImpl<State, Complex>::ProcessInv(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm) {
  FFTInv(srcRe, srcIm, dstRe, dstIm, state_, workBuf_);
}

template class FFTImpl<FFTState_Complex_Float_Deinterleaved, std::complex<float>>;
template class FFTImpl<FFTState_Complex_Double_Deinterleaved, std::complex<double>>;

}  // namespace quavel::transform
