#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

/// A float chain of order 1 to kMaxBlockOrder runs in double, kIirBlock samples at a time: each section maps its
/// state and a block of inputs to a block of outputs and its next state by one matrix, which Init and SetTaps make.
inline constexpr std::size_t kIirBlock = 8, kMaxBlockOrder = 8;
/// The rows of a column of that matrix: the outputs of the block, then the next state, then zeros.
inline constexpr std::size_t kIirBlockRows = kIirBlock + kMaxBlockOrder;

/// A chain of sections of one order, as the kernels see it. A direct form is a chain of one.
template <class T>
struct IirChain {
  std::size_t order = 0;
  std::size_t sections = 0;
  T* taps = nullptr;   // For each section B0 ... Bn, A0 ... An, divided by A0.
  T* delay = nullptr;  // For each section the n values of its transposed direct form II.
  // Only for a chain that runs in blocks, null otherwise. For each section, the columns of its matrix, kIirBlockRows
  // each: the response to each value of the state, then to an impulse at each sample of the block.
  double* blocks = nullptr;
  double* wide = nullptr;  // The delay line in double, while a call runs.
};

template <Path, class T>
struct Iir {
  static void Filter(const T* src, T* dst, std::size_t n, IirChain<T>& chain);
};

}  // namespace zor
