#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

/// A chain of sections of one order, as the kernels see it. A direct form is a chain of one.
template <class T>
struct IirChain {
  std::size_t order = 0;
  std::size_t sections = 0;
  T* taps = nullptr;   // For each section B0 ... Bn, A0 ... An, divided by A0.
  T* delay = nullptr;  // For each section the n values of its transposed direct form II.
};

template <Path, class T>
struct Iir {
  static void Filter(const T* src, T* dst, std::size_t n, IirChain<T>& chain);
};

}  // namespace zor
