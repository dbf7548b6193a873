/*
 * Maps a requested size to an order and keeps a state and a work buffer that fit it. A rebuild
 * makes the state first, because that step can throw and because the buffer's size is read from
 * the new state. Processing passes both to the free FFT functions.
 */
#include <cmath>
#include <utility>

#include "quavel/transform/State.h"

namespace quavel::transform {
namespace {

// The cast drops the fraction: 6 gives 2.58 + 0.5 = 3.08, so order 3, while 5 gives 2.82, so order
// 2. Zero is caught first, as its logarithm is minus infinity, which has no integer value.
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
  if (fftSize != fftSize_) return Build(NearestOrder(fftSize), fftSize);
  // Memory for the tables or the buffer runs out without an exception, so a retry builds what is missing. An order too
  // large stays refused.
  if (state_ && !state_->spec && order_ <= State::Spec::kMaxOrder) Renew(order_);
  AllocateBuffer();
}

template <class State, class Complex>
void FFTImpl<State, Complex>::Build(unsigned int order, unsigned int fftSize) {
  Renew(order);  // The only step that can throw.
  // The old buffer was sized for the old state. It must be null again, or AllocateBuffer would
  // keep it.
  utility::Free(std::exchange(workBuf_, nullptr));
  order_ = order;
  fftSize_ = fftSize;
  AllocateBuffer();
}

template <class State, class Complex>
void FFTImpl<State, Complex>::Renew(unsigned int order) {
  State* const old = state_;
  // Overwrites state_ only once the new state exists, so after a throw the object still holds the
  // old one.
  FFTInit(&state_, order);
  FFTFree(old);
}

// For a state with tables, if it needs a buffer and has none.
template <class State, class Complex>
void FFTImpl<State, Complex>::AllocateBuffer() {
  if (state_ && state_->spec && state_->workBufSize && !workBuf_) workBuf_ = utility::Malloc_Byte(state_->workBufSize);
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
  // Shifting a 32-bit value by 32 or more is undefined. Order 31 still gives 2147483648.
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

// The member definitions are visible only here, so another state type needs its own instantiation.
template class FFTImpl<FFTState_Complex_Float_Deinterleaved, std::complex<float>>;
template class FFTImpl<FFTState_Complex_Double_Deinterleaved, std::complex<double>>;

}  // namespace quavel::transform
