#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

/// n counts the samples that are not dropped or inserted.
template <Path, class T>
struct Resampling {
  static void Up(const T* src, T* dst, std::size_t n, std::size_t factor, std::size_t phase);
  static void Down(const T* src, T* dst, std::size_t n, std::size_t factor);
};

}  // namespace zor
