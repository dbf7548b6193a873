// Self-tests of the single-rate FIR filter.
#include "quavel/filter.h"
#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/FIR.h"

namespace quavel::test {
namespace {

constexpr char kSuite[] = "quavel.filter.FIR";
constexpr unsigned int kSize = 512;
// Inputs and taps made by Fill lie in [-1, 1], so a sum of up to 512 products stays within 512 in
// size and cannot be mistaken for this value.
constexpr float kSentinel = 4095.0f;  // Stands before and behind the outputs.

struct Implementation {
  void (*create)(FIRState_Float**, const float* taps, unsigned int tapsLen, const float* delayLine);
  void (*filterBlock)(FIRState_Float*, unsigned int len, const float* src, float* dst);
  float (*filterSample)(FIRState_Float*, float x);
  void (*release)(FIRState_Float*);
};
// WithFilter indexes this by ImplementationType, so the rows must keep the order kCPP = 0, kZOR =
// 1; later enumerators have no row. The two mentions of filter::FIR are different overloads,
// picked by the member's pointer type.
constexpr Implementation kImplementations[] = {{cpp::FIRInit, cpp::FIR, cpp::FIRSingle, cpp::FIRFree},
                                               {filter::FIRInit, filter::FIR, filter::FIR, filter::FIRFree}};

// Borrows its arrays, which must outlive the filter run. A null delayLine means that none is
// given, and seed must be the one that src was filled with, since failure texts print it.
struct Input {
  const float* src;
  const float* taps;
  unsigned int tapsLen;
  const float* delayLine;
  unsigned int seed;
};

/// Times a filter's whole life, in which use(implementation, state) filters with it.
void WithFilter(const Input& in, Timings& timings, ImplementationType impl, const auto& use) {
  timings.Time(impl, [&] {
    FIRState_Float* state = nullptr;
    kImplementations[impl].create(&state, in.taps, in.tapsLen, in.delayLine);
    use(kImplementations[impl], state);
    kImplementations[impl].release(state);
  });
}

/// In two halves, so that the second needs the delay line that the first left.
void RunFIR(const Input& in, float* dst, Timings& timings, ImplementationType impl) {
  WithFilter(in, timings, impl, [&](const Implementation& fir, FIRState_Float* state) {
    // The blocks start at 0 and 256. With 512 taps an output reaches back 511 samples, further
    // than one block, so early outputs of the second block need the initial delay line as well as
    // the first block.
    for (const unsigned int start : {0u, kSize / 2}) fir.filterBlock(state, kSize / 2, in.src + start, dst + start);
  });
}

void RunFIRSingle(const Input& in, float* dst, Timings& timings, ImplementationType impl) {
  WithFilter(in, timings, impl, [&](const Implementation& fir, FIRState_Float* state) {
    for (unsigned int i = 0; i < kSize; ++i) dst[i] = fir.filterSample(state, in.src[i]);
  });
}

void CheckOutputs(const Input& in, const float* expected, const float* actual, const std::string& label,
                  unsigned short epsilonFactor) {
  unsigned int i;
  const bool status = equal_arrays(expected, actual, kSize, &i, epsilonFactor);
  ASSERT_TRUE(status) << MismatchMessage(in.src, kSize, i, &expected[i], &actual[i], label, in.seed);
}

void CheckFIR(const Input& in, const float* expected, Timings& timings, const std::string& label) {
  std::vector<float> aTarget(kSize + 2);
  // The outputs go to elements 1 to 512, which leaves the sentinels in 0 and 513 to reveal a write
  // just outside the block.
  utility::Set(kSize + 2, aTarget.data(), kSentinel);
  RunFIR(in, &aTarget[1], timings, kZOR);
  ASSERT_TRUE(aTarget[0] == kSentinel) << "Beginning sentinel value clobbered";
  ASSERT_TRUE(aTarget[aTarget.size() - 1] == kSentinel) << "End sentinel value clobbered";
  CheckOutputs(in, expected, &aTarget[1], label, 200);
}

void CheckFIRSingle(const Input& in, const float* expected, Timings& timings, const std::string& label) {
  // No sentinels are needed: RunFIRSingle stores the returned values itself, and the filter gets
  // no pointer to this array.
  std::vector<float> result(kSize);
  RunFIRSingle(in, result.data(), timings, kZOR);
  CheckOutputs(in, expected, result.data(), label, 100);
}

struct Case {
  std::string name;
  bool singleSamples = false;
  bool withDelayLine = false;
  unsigned int iterations = kIterations;
  // Called twice for an iteration, to fill the data and to label it, so equal r must give equal
  // seeds. The default ignores r and thus repeats one data set.
  unsigned int (*seed)(unsigned int r) = [](unsigned int) { return GetRandomSeed(); };
};

/// A pass with 512 taps and one with 256. A mismatch does not end the loop.
template <class T>
void FIRLoop(const Case& c) {
  const std::string label = ImplLabel<T>(kZOR, "void __cdecl quavel::test::" + c.name + "<float>(void)");
  std::vector<T> values(kSize), destCPP(kSize + 2, kSentinel);
  Timings timings;
  for (const unsigned int tapsLen : {kSize, kSize / 2}) {
    for (unsigned int r = 0; r < c.iterations; ++r) {
      Fill(values, c.seed(r));
      const std::vector<T> taps = values, delayLine = values;
      const Input in{values.data(), taps.data(), tapsLen, c.withDelayLine ? delayLine.data() : nullptr, c.seed(r)};
      (c.singleSamples ? RunFIRSingle : RunFIR)(in, &destCPP[1], timings, kCPP);
      // Unlike a failure inside the Check functions, one here returns from FIRLoop itself, so no
      // timings are reported.
      ASSERT_TRUE(destCPP[0] == kSentinel);
      ASSERT_TRUE(destCPP[destCPP.size() - 1] == kSentinel);
      (c.singleSamples ? CheckFIRSingle : CheckFIR)(in, &destCPP[1], timings, label);
    }
  }
  timings.Report<T>(c.name);
}

template <class T>
void SingleElementFIRWithoutDelayLineTest() {
  FIRLoop<T>({.name = __func__, .singleSamples = true});
}

template <class T>
void SingleElementFIRWithDelayLineTest() {
  FIRLoop<T>({.name = __func__, .singleSamples = true, .withDelayLine = true});
}

template <class T>
void MultiElementFIRWithoutDelayLineTest() {
  FIRLoop<T>({.name = __func__});
}

template <class T>
void MultiElementFIRWithDelayLineTest() {
  // The seeds run from 22 to 76 for each tap length and do not depend on the date, so the data is
  // the same in each run.
  FIRLoop<T>(
      {.name = __func__, .withDelayLine = true, .iterations = 55, .seed = [](unsigned int r) { return 22 + r; }});
}

}  // namespace

QARN_TEST(kSuite, TestSingleElementFIRWithoutDelayLine) { SingleElementFIRWithoutDelayLineTest<float>(); }

QARN_TEST(kSuite, TestSingleElementFIRWithDelayLine) { SingleElementFIRWithDelayLineTest<float>(); }

QARN_TEST(kSuite, TestMultiElementFIRWithoutDelayLine) { MultiElementFIRWithoutDelayLineTest<float>(); }

QARN_TEST(kSuite, TestMultiElementFIRWithDelayLine) { MultiElementFIRWithDelayLineTest<float>(); }

QARN_TEST(kSuite, TestSourceDestSameLocation) {
  constexpr unsigned int kLength = 800;
  constexpr float kTaps[] = {10, 20, 30, 40, 50}, kDelayLine[] = {1, 2, 3, 4};
  std::vector<float> source(kLength + 2, kSentinel);
  const Input in{source.data(), kTaps, 5, kDelayLine, GetRandomSeed()};
  FillRandom(&source[1], kLength, false, -1, 1, in.seed);

  // Each filter works in place on its own copy, indexed by kCPP = 0 and kZOR = 1. Five taps need
  // the four inputs before the current one, and in place those may already be overwritten by
  // outputs.
  std::vector<float> data[] = {source, source};
  Timings timings;
  for (const ImplementationType impl : {kCPP, kZOR}) {
    WithFilter(in, timings, impl, [&](const Implementation& fir, FIRState_Float* state) {
      fir.filterBlock(state, kLength, &data[impl][1], &data[impl][1]);
    });
  }
  unsigned int i;
  // The comparison takes in the sentinels, so i = 0 is the front one, 1 the first output and 801
  // the rear one.
  const bool status = equal_arrays(data[kCPP].data(), data[kZOR].data(), kLength + 2, &i, 100);
  ASSERT_TRUE(status) << MismatchMessage(in.src, kLength, i, &data[kCPP][i], &data[kZOR][i],
                                         "ZOR::SourceDestSameLocation", in.seed);
  timings.Report<float>("SourceDestSameLocationTest");
}

}  // namespace quavel::test
