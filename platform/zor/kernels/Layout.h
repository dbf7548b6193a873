/*
 * Declares fills and sample reordering by path and element type, where a frame is one sample of
 * each channel, adjacent once interleaved.
 */
#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

template <Path, class T>
struct Fill {
  static void Set(T value, T* dst, std::size_t n);
};

template <Path, class T>
struct Layout {
  static void Flip(const T* src, T* dst, std::size_t n);
  static void Interleave(const T* const* src, std::size_t channels, T* dst, std::size_t frames);
  static void Deinterleave(const T* src, std::size_t channels, T* const* dst, std::size_t frames);
};

}  // namespace zor
