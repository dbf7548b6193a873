/*
 * Designs symmetric low-pass FIR taps by tapering a sampled sinc with a window. Everything happens
 * in place in the caller's array: the sinc is written first, then windowed, and scaled last, as
 * the sum must include the window. The work buffer is only checked for null.
 */
#include "zor/Lowpass.h"

#include <cmath>
#include <numbers>
#include <span>

#include "zor/Arithmetic.h"
#include "zor/Memory.h"
#include "zor/Window.h"

namespace {

constexpr int kMinTaps = 5;

void FillWithSinc(double rFreq, std::span<double> taps) {
  for (std::size_t i = 0, j = taps.size() - 1; i <= j; ++i, --j) {
    // j - i is twice the distance from the centre. Of 5 taps at rFreq 0.25, the outer pair gets x
    // = pi and the inner pair pi / 2.
    const double x = std::numbers::pi * static_cast<double>(j - i) * rFreq;
    taps[i] = taps[j] = i == j ? 1 : std::sin(x) / x;
  }
}

// Kahan's sum, whose error does not grow with the number of taps.
double Sum(std::span<const double> taps) {
  double sum = 0, excess = 0;
  for (const double tap : taps) {
    const double term = tap - excess, next = sum + term;
    // What rounding added beyond term, taken off the next tap. Reassociating the arithmetic would
    // cancel it to 0.
    excess = (next - sum) - term;
    sum = next;
  }
  return sum;
}

}  // namespace

// The taps are computed where they lie. The size is not 0 because that tells callers of a refusal.
ZorStatus zorsFIRGenGetBufferSize(int tapsLen, int* bytes) {
  if (tapsLen < kMinTaps) return zorStsSizeErr;
  *bytes = zor::kAlignment;
  return zorStsNoErr;
}

ZorStatus zorsFIRGenLowpass(double rFreq, double* taps, int tapsLen, ZorWinType window, bool normalize,
                            unsigned char* buffer) {
  if (!taps || !buffer) return zorStsNullPtrErr;
  if (tapsLen < kMinTaps) return zorStsSizeErr;
  // Negated so that a NaN is refused too.
  if (!(rFreq > 0 && rFreq < 0.5)) return zorStsBadArgErr;

  const std::span all(taps, tapsLen);
  FillWithSinc(rFreq, all);
  if (window == zorWinBartlett) zorsWinBartlett(taps, taps, tapsLen);
  if (window == zorWinBlackman) zorsWinBlackman(taps, taps, tapsLen, -0.16);
  if (window == zorWinHamming) zorsWinHamming(taps, taps, tapsLen);
  if (window == zorWinHann) zorsWinHann(taps, taps, tapsLen);
  // Dividing by the sum makes the gain 1 at zero frequency.
  return normalize ? zorsDivC(taps, Sum(all), taps, tapsLen) : zorsMulC(taps, 2 * rFreq, taps, tapsLen);
}
