#pragma once

#include <complex>

using Zor32fc = std::complex<float>;
using Zor64fc = std::complex<double>;

/// A packed 24-bit integer: two's complement, low byte first.
struct Zor24s {
  unsigned char bytes[3];
};

/// Toward zero, or to nearest with halves away from zero.
enum ZorRoundMode : int { zorRndZero = 0, zorRndFinancial = 2 };
