// Self-tests of the IIR filter: the first output from rest, which is the input times each section's b0 / a0.
#include <span>

#include "quavel/filter.h"
#include "unittests/TestHelper.h"

namespace quavel::test {
namespace {

constexpr char kSuite[] = "quavel.filter.IIR";

// Eleven numerator values, then eleven denominator values, for the size of 10 that TestIIR passes.
// With b0 = 0.0031 and a0 = 0.08, an input of 0.6 gives 0.6 * 0.0031 / 0.08 = 0.02325.
constexpr double kDirectTaps[] = {
    0.0031, 0.014, 0.0069, 0.111,  0.2119, 0.0091, 0.074,   0.1, 1.0,    0,     0,  // Numerator.
    0.08,   1.0,   0.005,  0.0005, 0.33,   0.044,  0.00035, 0,   0.7779, 0.113, 0.006};
constexpr double kBiquadTaps[] = {0.0031, 0.014, 0.0069, 0.111, 0.2119, 0.0091,  // First section.
                                  0.074,  0.1,   1.0,    0.08,  1.0,    0.005};

template <class T, class State>
void CheckFirstOutput(void (*init)(State**, const T*, unsigned int, const T*), std::span<const double> taps,
                      unsigned int size, T expected, const char* message) {
  State* state = nullptr;
  // The vector of converted taps is a temporary that is destroyed once init has returned, before
  // the state is used.
  init(&state, std::vector<T>(taps.begin(), taps.end()).data(), size, nullptr);
  const T y = filter::IIR(static_cast<T>(0.6), state);
  filter::IIRFree(state);
  // The expected values are below 1, so the tolerance is one absolute epsilon of T.
  CompareArrays(&expected, &y, 1, message, 1);
}

}  // namespace

QARN_TEST(kSuite, TestIIR) {
  CheckFirstOutput<float, IIRState_Float>(filter::IIRInit, kDirectTaps, 10, 0.02325f, "IIR[float] failed");
  CheckFirstOutput<double, IIRState_Double>(filter::IIRInit, kDirectTaps, 10, 0.02325, "IIR[double] failed");
}

QARN_TEST(kSuite, TestIIRBiquad) {
  CheckFirstOutput<float, IIRState_Float>(filter::IIRInit_BiQuad, kBiquadTaps, 2, 0.0155f, "IIRBiquad[float] failed");
  CheckFirstOutput<double, IIRState_Double>(filter::IIRInit_BiQuad, kBiquadTaps, 2, 0.0155, "IIRBiquad[double] failed");
}

}  // namespace quavel::test
