/*
 * Designs windowed lowpass FIR coefficients with zor, and reports how many bytes of work buffer
 * the design needs for a number of taps.
 */
#include "zor/Lowpass.h"

#include "quavel/Wrapper.h"
#include "quavel/filter.h"

namespace quavel::filter {
namespace {

ZorWinType ToZor(utility::DSPWindowType window) {
  switch (window) {
    case utility::DSPWindowType::Bartlett:
      return zorWinBartlett;
    case utility::DSPWindowType::Blackman:
      return zorWinBlackman;
    case utility::DSPWindowType::Hamming:
      return zorWinHamming;
    // Hann also stands in for any window not listed above.
    default:
      return zorWinHann;
  }
}

}  // namespace

unsigned int FIRGetWorkBufferSize(unsigned int tapsLen) {
  int bytes = 0;
  zorsFIRGenGetBufferSize(Length(tapsLen), &bytes);
  return bytes;
}

// The buffer must come from a FIRGetWorkBufferSize query for the same tapsLen.
void GenerateLowpassFIRCoefficients(double rFreq, unsigned int tapsLen, double* taps, utility::DSPWindowType window,
                                    bool normalize, unsigned char* buffer) {
  zorsFIRGenLowpass(rFreq, taps, Length(tapsLen), ToZor(window), normalize, buffer);
}

}  // namespace quavel::filter
