#pragma once

#include <complex>
#include <cstddef>
#include <type_traits>

#include "zor/Path.h"

namespace zor {

template <Path, class T>
struct Arithmetic {
  // A constant comes as its real and imaginary parts, the second 0 for a real T. g++ moves a complex value through
  // memory in halves, and a load of the whole then waits for both stores; its parts stay in registers.
  using Part = decltype(std::real(T()));

  static void Add(const T* a, const T* b, T* dst, std::size_t n);
  static void AddC(const T* src, Part re, Part im, T* dst, std::size_t n);
  static void AddProduct(const T* a, const T* b, T* srcDst, std::size_t n);
  static void Sub(const T* a, const T* b, T* dst, std::size_t n);
  static void SubCRev(const T* src, Part re, Part im, T* dst, std::size_t n);
  static void Mul(const T* a, const T* b, T* dst, std::size_t n);
  static void MulC(const T* src, Part re, Part im, T* dst, std::size_t n);
  static void Div(const T* a, const T* b, T* dst, std::size_t n);
  static void DivC(const T* src, Part re, Part im, T* dst, std::size_t n);
};

template <Path, class T>
struct RealArithmetic {
  static void AddProductC(const T* src, T c, T* srcDst, std::size_t n);
  static void DivCRev(const T* src, T c, T* dst, std::size_t n);
};

template <Path>
struct ScaledArithmetic {
  static void MulC(const short* src, short c, short* dst, std::size_t n, int scaleFactor);
};

}  // namespace zor
