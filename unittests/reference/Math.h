// Scalar references for the vector functions. Each operation rounds once: the build forbids fused multiply-adds here.
#pragma once

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>

namespace quavel::test::cpp {

template <class T>
T Product(T a, T b) {
  return a * b;
}

template <class T>
std::complex<T> Product(std::complex<T> a, std::complex<T> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

template <class T>
T Quotient(T x, T d) {
  return x / d;
}

/// Smith's method. A divisor that is zero or holds a NaN gives NaN in both parts.
template <class T>
std::complex<T> Quotient(std::complex<T> x, std::complex<T> d) {
  if (std::abs(d.real()) > std::abs(d.imag())) {
    const T r = d.imag() / d.real(), den = d.real() + r * d.imag();
    return {(x.real() + r * x.imag()) / den, (x.imag() - r * x.real()) / den};
  }
  const T r = d.real() / d.imag(), den = d.imag() + r * d.real();
  return {(r * x.real() + x.imag()) / den, (r * x.imag() - x.real()) / den};
}

template <class T>
void AddProduct(unsigned int n, const T* a, const T* b, T* acc) {
  for (unsigned int i = 0; i < n; ++i) acc[i] += Product(a[i], b[i]);
}

template <class T>
void Interleave(unsigned int n, const T* a, const T* b, T* dst) {
  for (unsigned int i = 0; i < n; ++i) {
    dst[2 * i] = a[i];
    dst[2 * i + 1] = b[i];
  }
}

template <class T>
void DeInterleave(unsigned int n, const T* src, T* out1, T* out2) {
  for (unsigned int i = 0; i < n; ++i) {
    out1[i] = src[2 * i];
    out2[i] = src[2 * i + 1];
  }
}

/// dst[i] = src[i] * 2^-sf.
template <class Src, class Dst>
void ConvertScaled(unsigned int count, const Src* src, Dst* dst, int sf) {
  const auto factor = static_cast<Dst>(std::pow(2.0, -sf));
  for (unsigned int i = 0; i < count; ++i) dst[i] = static_cast<Dst>(src[i]) * factor;
}

/// Truncates. Only for +0 and the normal range of binary16, as is HalfToFloat.
inline unsigned short FloatToHalf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (bits == 0) return 0;
  const std::uint32_t exponent = (bits >> 23 & 0xFF) - 112;
  return static_cast<unsigned short>((bits >> 16 & 0x8000) | (exponent << 10 & 0x7C00) | (bits & 0x7FFFFF) >> 13);
}

inline float HalfToFloat(unsigned short code) {
  if (code == 0) return 0;
  const std::uint32_t exponent = (code >> 10 & 0x1F) + 112;
  return std::bit_cast<float>((code & 0x8000u) << 16 | exponent << 23 | (code & 0x3FFu) << 13);
}

}  // namespace quavel::test::cpp
