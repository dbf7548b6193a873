// Wrong versions of some functions. check-runner preloads them, so that they take the place of the library's.
#include <algorithm>
#include <limits>
#include <numeric>

#include "quavel/utility.h"

namespace quavel::utility {

// Swapped operands.
void Sub(unsigned int len, const float* a, const float* b, float* dst) {
  for (unsigned int i = 0; i < len; ++i) dst[i] = a[i] - b[i];
}

// A dropped tail.
void Copy(unsigned int len, const float* src, float* dst) { std::copy_n(src, len / 8 * 8, dst); }

// A wrong sum that still lets a NaN through.
float Sum(unsigned int len, const float* src) { return std::accumulate(src + 1, src + len, 0.0f); }

// Infinities, which have no distance in units in the last place.
void Multiply(MatrixDataOrder, int m, int n, int, const float*, const float*, float* dst) {
  std::fill_n(dst, m * n, std::numeric_limits<float>::infinity());
}

}  // namespace quavel::utility
