// Element-wise arithmetic on float, double and their complex types. dst may be any of the sources.
#pragma once

#include <complex>

#include "zor/Entry.h"
#include "zor/kernels/Arithmetic.h"

// The length and pointers go through zor::Check before Run is entered, and Run receives that
// result together with the work. The lambda is generic, so one body fits whatever kernel object
// Run passes as k.
template <class T>
ZorStatus zorsAdd(const T* a, const T* b, T* dst, int len) {
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, a, b, dst), [&](auto k) { k.Add(a, b, dst, len); });
}

template <class T>
ZorStatus zorsAddC(const T* src, const T& c, T* dst, int len) {
  // For a real T, std::real gives c itself and std::imag gives 0, so real and complex types share
  // one kernel signature.
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, src, dst),
                                      [&](auto k) { k.AddC(src, std::real(c), std::imag(c), dst, len); });
}

/// srcDst += a * b
template <class T>
ZorStatus zorsAddProduct(const T* a, const T* b, T* srcDst, int len) {
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, a, b, srcDst), [&](auto k) { k.AddProduct(a, b, srcDst, len); });
}

/// srcDst += src * c
template <class T>
ZorStatus zorsAddProductC(const T* src, const T& c, T* srcDst, int len) {
  return zor::Run<zor::RealArithmetic, T>(zor::Check(len, src, srcDst),
                                          [&](auto k) { k.AddProductC(src, c, srcDst, len); });
}

/// dst = b - a
template <class T>
ZorStatus zorsSub(const T* a, const T* b, T* dst, int len) {
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, a, b, dst), [&](auto k) { k.Sub(a, b, dst, len); });
}

template <class T>
ZorStatus zorsSubC(const T* src, const T& c, T* dst, int len) {
  // Adding the negated constant gives the same result as subtracting it, so no separate kernel is
  // needed; a complex 1+2i is added as -1-2i.
  return zorsAddC(src, -c, dst, len);
}

/// dst = c - src
template <class T>
ZorStatus zorsSubCRev(const T* src, const T& c, T* dst, int len) {
  // Unlike zorsSubC this cannot be handed to zorsAddC, since here src is the operand that changes
  // sign.
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, src, dst),
                                      [&](auto k) { k.SubCRev(src, std::real(c), std::imag(c), dst, len); });
}

template <class T>
ZorStatus zorsMul(const T* a, const T* b, T* dst, int len) {
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, a, b, dst), [&](auto k) { k.Mul(a, b, dst, len); });
}

template <class T>
ZorStatus zorsMulC(const T* src, const T& c, T* dst, int len) {
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, src, dst),
                                      [&](auto k) { k.MulC(src, std::real(c), std::imag(c), dst, len); });
}

/// dst = src * c * 2^-scaleFactor, rounded to nearest with ties to even, and saturated.
inline ZorStatus zorsMulC_Sfs(const short* src, short c, short* dst, int len, int scaleFactor) {
  // With scaleFactor 1, 5 * 3 = 15 becomes 7.5 and rounds to 8, while 300 * 300 = 90000 becomes
  // 45000 and saturates to 32767.
  return zor::Run<zor::ScaledArithmetic>(zor::Check(len, src, dst),
                                         [&](auto k) { k.MulC(src, c, dst, len, scaleFactor); });
}

/// dst = b / a
template <class T>
ZorStatus zorsDiv(const T* a, const T* b, T* dst, int len) {
  // The lambda returns nothing, so a zero element in a cannot be reported through it; only the
  // constant divisor of zorsDivC is tested for zero.
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, a, b, dst), [&](auto k) { k.Div(a, b, dst, len); });
}

/// Refuses a c of zero, and a complex c whose squared magnitude underflows to zero.
template <class T>
ZorStatus zorsDivC(const T* src, const T& c, T* dst, int len) {
  // The divisor is tested before zor::Check, so a zero c yields zorStsDivByZeroErr even if the
  // length or a pointer is bad as well. Negative zero compares equal to 0 and is refused too.
  if constexpr (std::is_floating_point_v<T>) {
    if (c == 0) return zorStsDivByZeroErr;
  } else {
    // In float, c = 1e-30 + 0i squares to 1e-60, which is below the smallest float and becomes 0,
    // so it is refused; in double the same c passes.
    if (c.real() * c.real() + c.imag() * c.imag() == 0) return zorStsDivByZeroErr;
  }
  return zor::Run<zor::Arithmetic, T>(zor::Check(len, src, dst),
                                      [&](auto k) { k.DivC(src, std::real(c), std::imag(c), dst, len); });
}

/// dst = c / src
template <class T>
ZorStatus zorsDivCRev(const T* src, const T& c, T* dst, int len) {
  // Here c is the dividend, so a zero c is valid and needs no test like the one in zorsDivC.
  return zor::Run<zor::RealArithmetic, T>(zor::Check(len, src, dst), [&](auto k) { k.DivCRev(src, c, dst, len); });
}
