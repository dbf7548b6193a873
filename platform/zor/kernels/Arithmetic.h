#pragma once

#include <cstddef>
#include <type_traits>

#include "zor/Path.h"

namespace zor {

template <Path, class T>
struct Arithmetic {
  // g++ passes a complex<float> value on by storing its halves and loading the whole, which stalls for 20 cycles.
  using Constant = std::conditional_t<std::is_floating_point_v<T>, T, const T&>;

  static void Add(const T* a, const T* b, T* dst, std::size_t n);
  static void AddC(const T* src, Constant c, T* dst, std::size_t n);
  static void AddProduct(const T* a, const T* b, T* srcDst, std::size_t n);
  static void Sub(const T* a, const T* b, T* dst, std::size_t n);
  static void SubCRev(const T* src, Constant c, T* dst, std::size_t n);
  static void Mul(const T* a, const T* b, T* dst, std::size_t n);
  static void MulC(const T* src, Constant c, T* dst, std::size_t n);
  static void Div(const T* a, const T* b, T* dst, std::size_t n);
  static void DivC(const T* src, Constant c, T* dst, std::size_t n);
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
