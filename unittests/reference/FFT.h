// The reference FFT: plain radix 2, with the conventions and the call shapes of quavel/transform.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "quavel/utility.h"
#include "unittests/reference/AlignedAllocator.h"
#include "unittests/reference/Math.h"

namespace quavel::test::cpp {

enum class FFTKind { Real, Complex };

template <class T>
class FFTCore {
 public:
  using Complex = std::complex<T>;

  /// n is a power of two, at least 2 for the real kind. No transform allocates afterwards.
  void Init(FFTKind kind, unsigned int n) {
    n_ = n;
    const double theta = 2 * std::numbers::pi / n;
    const std::complex<double> step(std::cos(theta), -std::sin(theta));
    for (std::complex<double> w = 1; twiddles_.size() < n / 2; w = Product(step, w)) twiddles_.emplace_back(w);

    if (kind == FFTKind::Complex) {
      swapTable_.resize(n);
      for (unsigned int i = 1; i < n; ++i) swapTable_[i] = swapTable_[i / 2] / 2 + i % 2 * (n / 2);
      work3_.resize(2 * n);
    } else {
      half_ = std::make_unique<FFTCore>();
      half_->Init(FFTKind::Complex, n / 2);
      work1_.resize(n);
      work2_.resize(n + 2);
    }
  }

  /// Decimation in time, in place.
  void Forward(Complex* x) const {
    for (unsigned int i = 0; i < n_; ++i) {
      if (i < swapTable_[i]) std::swap(x[i], x[swapTable_[i]]);
    }
    for (unsigned int span = 2; span <= n_; span *= 2) {
      for (unsigned int j = 0; j < span / 2; ++j) {
        const Complex w = span == 4 && j == 1 ? Complex(0, -1) : twiddles_[j * (n_ / span)];
        for (unsigned int i = j; i < n_; i += span) {
          const Complex t = Product(w, x[i + span / 2]);
          x[i + span / 2] = x[i] - t;
          x[i] += t;
        }
      }
    }
  }

  void Inverse(Complex* x) const {
    for (unsigned int i = 0; i < n_; ++i) x[i] = std::conj(x[i]);
    Forward(x);
    for (unsigned int i = 0; i < n_; ++i) x[i] = std::conj(x[i]) * Scale();
  }

  void ForwardDeinterleaved(T* re, T* im) { Deinterleaved(&FFTCore::Forward, re, im); }
  void InverseDeinterleaved(T* re, T* im) { Deinterleaved(&FFTCore::Inverse, re, im); }

  /// Transforms the even and the odd samples at once, as one complex signal of half the length. dst may be src.
  void RealForward(const T* src, T* dst) {
    const unsigned int m = n_ / 2;
    utility::Copy(n_, src, work1_.data());
    auto* z = reinterpret_cast<Complex*>(work1_.data());
    auto* spectrum = reinterpret_cast<Complex*>(dst);
    half_->Forward(z);
    spectrum[0] = z[0].real() + z[0].imag();
    spectrum[m] = z[0].real() - z[0].imag();
    for (unsigned int k = 1; k < m; ++k) {
      const Complex a = z[k], b = z[m - k], w = twiddles_[k];
      const Complex even = (a + std::conj(b)) * T{0.5};
      const Complex odd = Complex(a.imag() + b.imag(), b.real() - a.real()) * T{0.5};
      spectrum[k] = {odd.real() * w.real() + even.real() - odd.imag() * w.imag(),
                     odd.real() * w.imag() + even.imag() + odd.imag() * w.real()};
    }
  }

  /// By way of the Hartley transform, which is its own inverse. dst must not overlap src.
  void RealInverse(const T* src, T* dst) {
    Hartley(src, dst, 1);
    RealForward(dst, work2_.data());
    Hartley(work2_.data(), dst, Scale());
  }

 private:
  T Scale() const { return 1 / static_cast<T>(n_); }

  /// Unfolds a packed spectrum into the sum of its real and imaginary parts at all n frequencies.
  void Hartley(const T* ccs, T* dst, T scale) const {
    for (unsigned int k = 0; k <= n_ / 2; ++k) dst[k] = (ccs[2 * k] + ccs[2 * k + 1]) * scale;
    for (unsigned int k = 1; k < n_ / 2; ++k) dst[n_ - k] = (ccs[2 * k] - ccs[2 * k + 1]) * scale;
  }

  void Deinterleaved(void (FFTCore::*transform)(Complex*) const, T* re, T* im) {
    T* channels[] = {re, im};
    utility::Interleave(2, n_, channels, work3_.data());
    (this->*transform)(reinterpret_cast<Complex*>(work3_.data()));
    utility::Deinterleave(2, n_, work3_.data(), channels);
  }

  unsigned int n_ = 0;
  std::vector<unsigned int> swapTable_;  // The bit reversal of each index.
  std::vector<Complex> twiddles_;        // exp(-2 pi i k / n) for k < n / 2.
  std::unique_ptr<FFTCore> half_;
  AlignedVector<T> work1_, work2_, work3_;
};

/// The reference's state. The Complex kind serves both complex layouts.
template <class T, FFTKind kind>
struct FFTTransform {
  unsigned int size;
  FFTCore<T> core;
};

/// Order 0 leaves *state alone.
template <class T, FFTKind kind>
void FFTInit(FFTTransform<T, kind>** state, unsigned int order) {
  if (!state || order == 0) return;
  *state = new FFTTransform<T, kind>{1u << order, {}};
  (*state)->core.Init(kind, (*state)->size);
}

template <class T, FFTKind kind>
void FFTFree(FFTTransform<T, kind>* state) {
  delete state;
}

// The last argument is the library's work buffer, which the reference does not need.

template <class T>
void FFTFwd(const T* src, T* dst, FFTTransform<T, FFTKind::Real>* state, unsigned char*) {
  state->core.RealForward(src, dst);
}

template <class T>
void FFTInv(const T* src, T* dst, FFTTransform<T, FFTKind::Real>* state, unsigned char*) {
  state->core.RealInverse(src, dst);
}

template <class T>
void FFTFwd(const std::complex<T>* src, std::complex<T>* dst, FFTTransform<T, FFTKind::Complex>* state,
            unsigned char*) {
  utility::Move(2 * state->size, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst));
  state->core.Forward(dst);
}

template <class T>
void FFTInv(const std::complex<T>* src, std::complex<T>* dst, FFTTransform<T, FFTKind::Complex>* state,
            unsigned char*) {
  utility::Move(2 * state->size, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst));
  state->core.Inverse(dst);
}

template <class T>
void FFTFwd(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, FFTTransform<T, FFTKind::Complex>* state,
            unsigned char*) {
  utility::Move(state->size, srcRe, dstRe);
  utility::Move(state->size, srcIm, dstIm);
  state->core.ForwardDeinterleaved(dstRe, dstIm);
}

template <class T>
void FFTInv(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, FFTTransform<T, FFTKind::Complex>* state,
            unsigned char*) {
  utility::Move(state->size, srcRe, dstRe);
  utility::Move(state->size, srcIm, dstIm);
  state->core.InverseDeinterleaved(dstRe, dstIm);
}

}  // namespace quavel::test::cpp
