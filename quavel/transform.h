// quavel::transform: fast Fourier transforms of N = 2^order points.
//
//   forward   X[k] =         sum over n of x[n] e^(-2 pi i k n / N)
//   inverse   x[n] = (1 / N) sum over k of X[k] e^(+2 pi i k n / N)
//
// so the inverse undoes the forward transform. Both sides are in natural order. The relative error, as a root mean
// square, grows from about 0.5 epsilons at 16 points to about 1.4 at a million.
//
//   FFTState_Float* state;
//   FFTInit(&state, 10);
//   unsigned int bytes;
//   FFTGetBufSize(state, &bytes);
//   unsigned char* buffer = utility::Malloc_Byte(bytes);
//   FFTFwd(samples, spectrum, state, buffer);  // 1024 samples in, 1026 values out; for every block
//   utility::Free(buffer);
//   FFTFree(state);
#pragma once

#include <complex>

#include "quavel/utility.h"

namespace quavel {

// A state holds the tables for one length, layout and precision. Its orders run from 0 to 2 GiB of data.
struct FFTState_Complex_Float_Interleaved;     // up to order 28
struct FFTState_Complex_Double_Interleaved;    // up to order 27
struct FFTState_Complex_Float_Deinterleaved;   // up to order 28
struct FFTState_Complex_Double_Deinterleaved;  // up to order 27
struct FFTState_Float;                         // up to order 29
struct FFTState_Double;                        // up to order 28

}  // namespace quavel

namespace quavel::transform {

// ---------------------------------------------------------------------------------------------------------------------
// States

/// Creates a state, which the caller releases with FFTFree. If the order is too large or there is no memory for the
/// tables, the state is empty, and transforms with it write nothing. Throws std::bad_alloc, and leaves *ppState alone,
/// if there is none even for that. Nothing is measured or shared: this takes a few transforms' time, on any thread.
QUAVEL_API void FFTInit(FFTState_Complex_Float_Interleaved** ppState, unsigned int order);
QUAVEL_API void FFTInit(FFTState_Complex_Double_Interleaved** ppState, unsigned int order);
QUAVEL_API void FFTInit(FFTState_Complex_Float_Deinterleaved** ppState, unsigned int order);
QUAVEL_API void FFTInit(FFTState_Complex_Double_Deinterleaved** ppState, unsigned int order);
QUAVEL_API void FFTInit(FFTState_Float** ppState, unsigned int order);
QUAVEL_API void FFTInit(FFTState_Double** ppState, unsigned int order);

/// Writes the bytes of work buffer that a transform needs: none for the shortest lengths, then about the data's size,
/// and a small part of it beyond 4 MiB. Writes 0 for a null state, and for one whose order was too large.
QUAVEL_API void FFTGetBufSize(const FFTState_Complex_Float_Interleaved* state, unsigned int* size);
QUAVEL_API void FFTGetBufSize(const FFTState_Complex_Double_Interleaved* state, unsigned int* size);
QUAVEL_API void FFTGetBufSize(const FFTState_Complex_Float_Deinterleaved* state, unsigned int* size);
QUAVEL_API void FFTGetBufSize(const FFTState_Complex_Double_Deinterleaved* state, unsigned int* size);
QUAVEL_API void FFTGetBufSize(const FFTState_Float* state, unsigned int* size);
QUAVEL_API void FFTGetBufSize(const FFTState_Double* state, unsigned int* size);

/// Releases a state; null is ignored.
QUAVEL_API void FFTFree(FFTState_Complex_Float_Interleaved* state);
QUAVEL_API void FFTFree(FFTState_Complex_Double_Interleaved* state);
QUAVEL_API void FFTFree(FFTState_Complex_Float_Deinterleaved* state);
QUAVEL_API void FFTFree(FFTState_Complex_Double_Deinterleaved* state);
QUAVEL_API void FFTFree(FFTState_Float* state);
QUAVEL_API void FFTFree(FFTState_Double* state);

// ---------------------------------------------------------------------------------------------------------------------
// Transforms
//
//  - A destination is either its source or apart from it, and then the source is only read.
//  - Arrays need no alignment beyond their element's and the buffer needs none, though 64 bytes is fastest.
//  - `buffer` has FFTGetBufSize's bytes, and keeps nothing between calls. With it a transform neither allocates nor
//    locks. Without it (null) the transform allocates one for the call.
//  - The state is only read, so threads may share it if each has its own buffer.
//  - With a null array, or a null or empty state, nothing is written.

/// N complex values to N complex values.
QUAVEL_API void FFTFwd(const std::complex<float>* src, std::complex<float>* dst,
                       FFTState_Complex_Float_Interleaved* state, unsigned char* buffer);
QUAVEL_API void FFTFwd(const std::complex<double>* src, std::complex<double>* dst,
                       FFTState_Complex_Double_Interleaved* state, unsigned char* buffer);
QUAVEL_API void FFTInv(const std::complex<float>* src, std::complex<float>* dst,
                       FFTState_Complex_Float_Interleaved* state, unsigned char* buffer);
QUAVEL_API void FFTInv(const std::complex<double>* src, std::complex<double>* dst,
                       FFTState_Complex_Double_Interleaved* state, unsigned char* buffer);

/// The same with the real and the imaginary parts in arrays of their own, N values each.
QUAVEL_API void FFTFwd(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                       FFTState_Complex_Float_Deinterleaved* state, unsigned char* buffer);
QUAVEL_API void FFTFwd(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                       FFTState_Complex_Double_Deinterleaved* state, unsigned char* buffer);
QUAVEL_API void FFTInv(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                       FFTState_Complex_Float_Deinterleaved* state, unsigned char* buffer);
QUAVEL_API void FFTInv(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                       FFTState_Complex_Double_Deinterleaved* state, unsigned char* buffer);

/// N real samples to their spectrum in CCS packing, and back. The upper half of that spectrum mirrors the lower one,
/// X[N - k] = conj(X[k]), so CCS holds only bins 0 to N / 2, as N + 2 values:
///
///   Re X[0], Im X[0], Re X[1], Im X[1], ..., Re X[N / 2], Im X[N / 2]
///
/// For example, {1, 2, 3, 4} has the spectrum {10, -2 + 2i, -2, -2 - 2i}, which is packed as {10, 0, -2, 2, -2, 0}.
/// Im X[0] and Im X[N / 2] are written as 0 and ignored when read. At order 0 there is one bin, so two values. In
/// place, the array needs room for the spectrum.
QUAVEL_API void FFTFwd(const float* src, float* dst, FFTState_Float* state, unsigned char* buffer);
QUAVEL_API void FFTFwd(const double* src, double* dst, FFTState_Double* state, unsigned char* buffer);
QUAVEL_API void FFTInv(const float* src, float* dst, FFTState_Float* state, unsigned char* buffer);
QUAVEL_API void FFTInv(const double* src, double* dst, FFTState_Double* state, unsigned char* buffer);

// ---------------------------------------------------------------------------------------------------------------------
// The FFT class

/// A de-interleaved complex transform that owns its state and its work buffer, for one thread at a time.
///
/// A size is rounded to the nearest power of two on a logarithmic scale: 1000 to 1024, 5 to 4, 6 to 8. It is
/// GetBlockSize() elements that are transformed, which can be MORE than the size asked for: make the arrays that long.
template <class State, class Complex>
class FFTImpl : private tolmicore::utility::noncopyable {
  using T = typename Complex::value_type;

 public:
  /// Holds no transform until SetFFTSize gives it one, with a size other than 0.
  FFTImpl();
  /// `order` counts only if fftSize is 0.
  FFTImpl(unsigned int order, unsigned int fftSize);
  virtual ~FFTImpl();

  /// Replaces the transform, unless it was built for this size. An object made with an order, or holding none, has the
  /// size 0: FFTImpl(5, 0).SetFFTSize(0) keeps order 5, and FFTImpl().SetFFTSize(0) builds nothing. After another size,
  /// 0 gives order 0. With the size it has, this builds again only what found no memory before; an order too large
  /// stays refused, and then nothing is done. If this throws, nothing has changed.
  void SetFFTSize(unsigned int fftSize);

  unsigned int GetOrder() const;
  /// The size that was asked for.
  unsigned int GetFFTSize() const;
  /// N = 2^GetOrder(), or 0 if that does not fit.
  unsigned int GetBlockSize() const;

  /// As FFTFwd and FFTInv. They write nothing if the object holds no transform, its order is too large or its tables
  /// found no memory. If only the work buffer found none, each call allocates one for itself, until a later SetFFTSize
  /// allocates it.
  void ProcessFwd(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm);
  void ProcessInv(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm);

 private:
  void Build(unsigned int order, unsigned int fftSize);
  void Renew(unsigned int order);
  void AllocateBuffer();

  unsigned int order_ = 0;
  unsigned int fftSize_ = 0;
  State* state_ = nullptr;
  unsigned char* workBuf_ = nullptr;
};

extern template class QUAVEL_API FFTImpl<FFTState_Complex_Float_Deinterleaved, std::complex<float>>;
extern template class QUAVEL_API FFTImpl<FFTState_Complex_Double_Deinterleaved, std::complex<double>>;

}  // namespace quavel::transform
