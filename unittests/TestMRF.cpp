// Self-tests of the multi-rate FIR filter.
#include "quavel/filter.h"
#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/MRF.h"

namespace quavel::test {
namespace {

constexpr char kSuite[] = "quavel.filter.MultiRate";

constexpr unsigned int kTapsLen = 20;
constexpr float kTaps[kTapsLen] = {0.0031f, 0.014f, 0.0069f,  0.111f,  0.2119f, 0.0091f, 0.074f,
                                   0.1f,    1.0f,   0.0f,     0.08f,   1.0f,    0.005f,  0.0005f,
                                   0.33f,   0.044f, 0.00035f, 0.7779f, 0.113f,  0.006f};

// Frees the state on each way out of a test, early returns included. Copying is barred because two
// holders would free the same state. The destructor's body runs before the members go, so
// delayLine still exists during MRFFree.
struct LibraryMRFHolder : private tolmicore::utility::noncopyable {
  unsigned int upFactor = 1, downFactor = 1;
  MRFState_Float* state = nullptr;
  Vector<float> delayLine;

  ~LibraryMRFHolder() { filter::MRFFree(state); }
};

}  // namespace

QARN_TEST(kSuite, TestMRF) {
  constexpr float kInput[15] = {0.6f, 0.9f, 0.0f, 1.0f, 2.5f};
  // Both arrays start as zeros and are compared in full, so elements that neither filter writes
  // count as equal.
  float resCPP[10] = {}, resZOR[10] = {};

  cpp::MRFState* stateFloat_cpp = nullptr;
  cpp::MRFInit(&stateFloat_cpp, 2, 3, kTaps, kTapsLen, {}, 1, 1);
  ASSERT_TRUE(stateFloat_cpp != 0) << "cpp::MRFInit did not return state!!!!";
  cpp::MRFProcess(kInput, resCPP, 5, stateFloat_cpp);
  // Deleted before the library's state is made, so that a return from the next assertion does not
  // leak it.
  delete stateFloat_cpp;

  MRFState_Float* stateFloat_zor = nullptr;
  filter::MRFInit(&stateFloat_zor, 2, 3, kTaps, kTapsLen, {}, 1, 1);
  ASSERT_TRUE(stateFloat_zor != 0) << "zor::MRFInit did not return state!!!!";
  filter::MRFProcess(kInput, resZOR, 5, stateFloat_zor);
  filter::MRFFree(stateFloat_zor);

  CompareArrays(resCPP, resZOR, 10, "MRF[float] failed", 1);
}

QARN_TEST(kSuite, TestMRFImpulse) {
  LibraryMRFHolder mrf;
  mrf.delayLine.resize(kTapsLen);
  utility::Zero(kTapsLen, mrf.delayLine.data());
  filter::MRFInit(&mrf.state, mrf.upFactor, mrf.downFactor, kTaps, kTapsLen, mrf.delayLine, 0, 0);

  // A single 1 followed by zeros, filtered from a zero history with both factors at 1, brings out
  // the taps in order: response[2] is kTaps[2] = 0.0069. Twenty samples are just enough to show
  // each tap once.
  constexpr float kImpulse[kTapsLen] = {1};
  float response[kTapsLen] = {};
  filter::MRFProcess(kImpulse, response, kTapsLen, mrf.state);
  CompareArrays(kTaps, response, kTapsLen, "MRF filter impulse test (no resampling) failed", 1);
}

}  // namespace quavel::test
