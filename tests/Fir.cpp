// The FIR and multi-rate filters, convolution and resampling, all against one definition.
#include <algorithm>
#include <climits>
#include <memory>

#include "quavel/filter.h"
#include "tests/support/Heap.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel;
using namespace quavel::filter;
using namespace quavel::utility;
using namespace sweep;

using Expected = std::vector<Scaled<long double>>;
constexpr Tolerance kSum = Epsilons(6);  // Of the sum of the terms' magnitudes.

struct Rates {
  unsigned int up = 1, down = 1, upPhase = 0, downPhase = 0;
};

// The outputs of a multi-rate filter whose input 0 is x[past]. Samples outside x take no part.
template <class T>
Expected Filtered(std::span<const T> x, long long past, std::span<const T> taps, long long outputs, Rates rates = {}) {
  // value sums the terms and scale their magnitudes, so the allowed error follows the size of what
  // was added, even where the result nearly cancels out.
  Expected y(outputs);
  const long long up = rates.up;
  for (long long i = 0; i < outputs; ++i) {
    // place is a slot in the input stretched by up, counted from x[0]. With rates 2/3, upPhase 1
    // and past 2, output 1 is at 3 + 0 - 1 + 4 = 6 and adds taps[0] * x[3], taps[2] * x[2] and so
    // on; the taps between would meet zeros. It must not be negative, or k would be too, so a
    // caller with an upPhase needs a past of at least 1.
    const long long place = i * rates.down + rates.downPhase - rates.upPhase + past * up;
    for (long long k = place % up, n = place / up; k < std::ssize(taps) && n >= 0; k += up, --n) {
      if (n >= std::ssize(x)) continue;
      const long double term = static_cast<long double>(taps[k]) * x[n];
      y[i].value += term;
      y[i].scale += std::abs(term);
    }
  }
  return y;
}

template <class T>
void ExpectOutputs(const T* actual, const Expected& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(Close(actual[i], expected[i], kSum)) << "at " << i;
  }
}

// Random values. Half the time one of them is not finite, so that the outputs show how far it gets.
template <class T>
std::span<const T> Signal(Trial& trial, std::size_t count, bool mayBeSpoilt = true) {
  T* x = trial.Array<T>(count, Uniform(-1, 1));
  if (mayBeSpoilt && count > 0 && trial.rng() % 2) x[trial.rng() % count] = trial.rng() % 2 ? NAN : INFINITY;
  trial.MustNotChange(x, count * sizeof(T));
  return {x, count};
}

// Calls process(done, count) for blocks that cover [0, total): single ones, short ones and long ones.
template <class Process>
void InRandomBlocks(Rng& rng, unsigned int total, Process process) {
  for (unsigned int done = 0, count; done < total; done += count) {
    const unsigned int longest[] = {1, 20, 300, total};
    // Draws one of four limits, then a length from 1 to it, cut to what is left. At least one
    // sample is taken, so the loop ends.
    count = std::min<unsigned int>(total - done, 1 + rng() % longest[rng() % 4]);
    ExpectRealTimeSafe([&] { process(done, count); });
  }
}

// Runs `init` with each of its allocations failing in turn, until it has enough.
template <class State, class Init>
void ExpectCleanFailures(State* afterFailure, Init init, void (*release)(State*)) {
  for (std::size_t failing = 0;; ++failing) {
    char somewhere;
    // A failure must leave *state equal to afterFailure. If that is null, state starts at the
    // address of a local instead, so that a null afterwards proves init wrote it.
    State* const before = afterFailure ? afterFailure : reinterpret_cast<State*>(&somewhere);
    State* state = before;
    HeapWatch heap(failing);
    try {
      init(&state);
    } catch (const std::bad_alloc&) {
    }
    // A count no higher than failing means that the failing allocation was not reached, so init
    // succeeded. If init needs two, runs 0 and 1 fail and run 2 succeeds. The state is released
    // before the look at Outstanding, which would otherwise count it.
    const bool hadEnough = heap.Allocations() <= failing;
    if (hadEnough) release(state);
    ASSERT_EQ(heap.Outstanding(), 0);
    if (hadEnough) return;
    ASSERT_EQ(state, afterFailure);
  }
}

// ---- FIR

using FirOwner = std::unique_ptr<FIRState_Float, decltype(&FIRFree)>;

FirOwner MakeFir(std::span<const float> taps, const float* dlyLine = nullptr) {
  FIRState_Float* state = nullptr;
  FIRInit(&state, taps.data(), taps.size(), dlyLine);
  return {state, FIRFree};
}

TEST(Fir, FiltersAStreamCutAnyhow) {
  std::vector<unsigned int> tapCounts = UsualLengths();
  tapCounts.back() = 1100;  // More than the filter takes in at a time.
  const auto test = [](Trial& trial) {
    const unsigned int past = trial.n - 1, total = trial.n % 10 == 0 ? 2600 : 600;
    const auto taps = Signal<float>(trial, trial.n, trial.n % 4 == 1), x = Signal<float>(trial, past + total);
    const FirOwner fir = MakeFir(taps, x.data());
    float* y = trial.Array<float>(total);
    const bool inPlace = trial.rng() % 2;
    // std::copy_n returns the end of the copy, so taking total off gives y. Each block then
    // overwrites its own inputs and leaves those of later blocks alone.
    const float* src = inPlace ? std::copy_n(&x[past], total, y) - total : &x[past];
    InRandomBlocks(trial.rng, total, [&](auto done, auto count) { FIR(fir.get(), count, src + done, y + done); });
    ExpectOutputs(y, Filtered(x, past, taps, total));

    float* dlyLine = trial.Array<float>(past);
    FIRGetDlyLine(fir.get(), dlyLine);
    // The delay line must hold the newest samples, oldest first, and these begin at x[total].
    // Comparing bytes lets a NaN match itself, which == would not.
    EXPECT_EQ(std::memcmp(dlyLine, x.data() + total, past * sizeof(float)), 0);
  };
  sweep::Run("taps", test, tapCounts);
}

TEST(Fir, TapsAndDelayLineAreSetApart) {
  // The digits show which tap met which sample: 5 after 3, 4 gives 5 + 40 + 300 = 345. The block
  // 5, 6 gives 345 and 6 + 50 + 400 = 456 and becomes the delay line, so 7 under the second taps
  // gives 14 + 120 + 1000 = 2 * 567.
  const float first[] = {1, 10, 100}, second[] = {2, 20, 200}, past[] = {3, 4}, block[] = {5, 6};
  const FirOwner owner = MakeFir(first);
  FIRState_Float* fir = owner.get();
  float y[2];
  ExpectRealTimeSafe([&] {
    EXPECT_EQ(FIR(fir, 7), 7);
    FIRSetDlyLine(fir, past);
    EXPECT_EQ(FIR(fir, 5), 345);
    EXPECT_EQ(FIR(fir, 5), 345) << "a single sample does not move the delay line on";
    FIR(fir, 2, block, y);
    FIRSetTaps(fir, second);
    EXPECT_EQ(FIR(fir, 7), 2 * 567);

    FIRSetTaps(fir, nullptr);
    FIRGetDlyLine(fir, nullptr);
    for (const unsigned int len : kRefusedLengths) FIR(fir, len, past, y);
    FIR(fir, 2, nullptr, y);
    FIR(fir, 2, past, nullptr);
    EXPECT_EQ(FIR(fir, 7), 2 * 567) << "refused calls change nothing";
    EXPECT_TRUE(y[0] == 345 && y[1] == 456);

    FIRSetDlyLine(fir, nullptr);
    EXPECT_EQ(FIR(fir, 7), 2 * 7);
  });
}

TEST(Fir, FailedInitGivesAHarmlessNull) {
  const float taps[] = {1, 2, 3};
  const auto init = [&](FIRState_Float** state) { FIRInit(state, taps, 3, taps); };
  ExpectCleanFailures<FIRState_Float>(nullptr, init, FIRFree);
  init(nullptr);

  const FirOwner other = MakeFir(taps);
  FIRState_Float* state;
  // state points at a live filter before each call, so a null afterwards comes from FIRInit. taps
  // has only 3 values, so a length must be refused before the taps are read. 1u << 29 floats would
  // take 2^31 bytes, one more than INT_MAX.
  for (const unsigned int tapsLen : {0u, 1u << 29, unsigned{INT_MAX}, 1u << 31, ~0u}) {
    FIRInit(&(state = other.get()), taps, tapsLen, nullptr);
    EXPECT_EQ(state, nullptr);
  }
  FIRInit(&(state = other.get()), nullptr, 3, nullptr);
  ASSERT_EQ(state, nullptr);

  float y = 5;
  FIR(state, 1, taps, &y);
  FIRGetDlyLine(state, &y);
  FIRSetDlyLine(state, taps);
  FIRSetTaps(state, taps);
  EXPECT_EQ(FIR(state, 1.0f), 0);
  EXPECT_EQ(y, 5);
  FIRFree(state);
}

// ---- Multi-rate

template <class T>
struct MultiRate : testing::Test {
  using State = std::conditional_t<std::is_same_v<T, float>, MRFState_Float, MRFState_Double>;
  using Owner = std::unique_ptr<State, void (*)(State*)>;

  static Owner Make(Rates rates, std::span<const T> taps, std::span<const T> dlyLine) {
    State* state = nullptr;
    MRFInit(&state, rates.up, rates.down, taps.data(), taps.size(), {dlyLine.begin(), dlyLine.end()}, rates.upPhase,
            rates.downPhase);
    return {state, MRFFree};
  }

  static void Stream(unsigned int up, unsigned int down, unsigned int iterations, std::vector<unsigned int> tapCounts) {
    const auto test = [&](Trial& trial) {
      const Rates rates{up, down, unsigned(trial.rng() % up), unsigned(trial.rng() % down)};
      // The taps reach back over this many inputs, rounded up: 20 taps at up 6 need (20 + 5) / 6 =
      // 4. Make sometimes gets one sample more, which is the stream's own first input and must
      // have no effect.
      const unsigned int past = (trial.n + up - 1) / up;
      const auto taps = Signal<T>(trial, trial.n, trial.rng() % 2), x = Signal<T>(trial, past + iterations * down);
      const Owner filter = Make(rates, taps, x.first(past + trial.rng() % 2));
      // Outputs must not overtake inputs, hence up <= down. y then needs room for the inputs,
      // which are at least as many as the outputs.
      const bool inPlace = up <= down && trial.rng() % 2;
      T* y = trial.Array<T>(iterations * (inPlace ? down : up));
      InRandomBlocks(trial.rng, iterations, [&](auto done, auto count) {
        const T* src = &x[past + done * down];
        // The inputs are copied to where this block's outputs go, done * up and not done * down,
        // so that both coincide. Earlier outputs end just there and are kept.
        if (inPlace) src = std::copy_n(src, count * down, y + done * up) - count * down;
        MRFProcess(src, y + done * up, count, filter.get());
      });
      ExpectOutputs(y, Filtered(x, past, taps, iterations * up, rates));
    };
    sweep::Run(std::to_string(up) + "/" + std::to_string(down) + ", taps", test, tapCounts);
  }
};
using Reals = testing::Types<float, double>;
TYPED_TEST_SUITE(MultiRate, Reals, );

TYPED_TEST(MultiRate, FiltersAStreamCutAnyhow) {
  for (unsigned int up = 1; up <= 6; ++up) {
    for (unsigned int down = 1; down <= 6; ++down)
      this->Stream(up, down, up + down < 5 ? 700 : 90, {1, 3, 20, 48, 131});
  }
  this->Stream(16, 15, 300, {7, 100});
  this->Stream(1, 17, 200, {5, 300});
  this->Stream(40, 60, 40, {30, 333});
  this->Stream(160, 147, 9, {100, 2567, 5120});
  this->Stream(3, 2500, 3, {2, 4000});
  this->Stream(5003, 4999, 2, {1, 6000});
}

TYPED_TEST(MultiRate, WithoutADelayLineEveryBlockStartsFromZeros) {
  using T = TypeParam;
  // upPhase 1 puts each sample in its second slot, so the stretched input is 0, 1, 0, 2. That
  // gives 0, 1, 10 and 2 + 100 = 102, and the second call must repeat it, since nothing is carried
  // over.
  const T taps[] = {1, 10, 100}, x[] = {1, 2};
  const auto filter = this->Make({2, 1, 1, 0}, taps, {});
  for (int call = 0; call < 2; ++call) {
    std::vector<T> y(4);
    MRFProcess(x, y.data(), 2, filter.get());
    EXPECT_EQ(y, (std::vector<T>{0, 1, 10, 102}));
  }
}

TYPED_TEST(MultiRate, HugeFactorsCostNoMemoryAndNeverWrap) {
  using T = TypeParam;
  const T taps[] = {1, 2, 3};
  // Iterations times the larger rate do not fit in an int: 2 * 2^30 is 2^31, and 4 * 2^30 is 2^32,
  // which is 0 in 32 bits and would look like an empty block. y has room for one value, so the
  // calls must be refused before they write.
  for (const Rates rates : {Rates{INT_MAX, 1, INT_MAX - 1}, {1, INT_MAX}, {1 << 30, 1 << 30}, {1 << 30, 1 << 29}}) {
    HeapWatch heap;
    const auto filter = this->Make(rates, taps, taps);
    ASSERT_TRUE(filter);
    EXPECT_LT(heap.Bytes(), 20000u);
    T y = 5;
    for (const unsigned int numIters : {2, 4, 8}) MRFProcess(taps, &y, numIters, filter.get());
    EXPECT_EQ(y, 5);
  }
}

TYPED_TEST(MultiRate, Refusals) {
  using T = TypeParam;
  using State = typename TestFixture::State;
  const T taps[] = {1, 2, 3, 4, 5};
  const auto filter = this->Make({2, 3}, taps, {taps, 3});
  ASSERT_TRUE(filter);
  // 5 taps need (5 + 1) / 2 = 3 past samples at up 2, and 5 at up 1. So 5 serve the three forms
  // below, and 2 are too few for 2/3.
  const std::vector<T, tolmicore::allocator::STLAllocator<T>> enough(5), tooShort(2);
  // A band, inputs dealt into planes, and streams woven together: each form allocates buffers of its own.
  for (const Rates rates : {Rates{2, 3}, {1, 2}, {2, 1}}) {
    const auto init = [&](State** state) { MRFInit(state, rates.up, rates.down, taps, 5, enough, 0, 0); };
    ExpectCleanFailures<State>(filter.get(), init, MRFFree);
    init(nullptr);
  }

  State* state = filter.get();
  // A rate must be from 1 to INT_MAX and a phase below its rate, so upPhase 2 is too large for up
  // 2. One check after these calls is enough, as a success would have replaced state.
  for (const Rates bad : {Rates{0, 1}, {1, 0}, {2, 3, 2, 0}, {2, 3, 0, 3}, {2, 3, ~0u, 0}, {1u << 31, 1}, {1, ~0u}}) {
    MRFInit(&state, bad.up, bad.down, taps, 5, enough, bad.upPhase, bad.downPhase);
  }
  for (const unsigned int tapsLen : kRefusedLengths) MRFInit(&state, 2, 3, taps, tapsLen, {}, 0, 0);
  MRFInit(&state, 2, 3, nullptr, 5, enough, 0, 0);
  MRFInit(&state, 2, 3, taps, 5, tooShort, 0, 0);
  ASSERT_EQ(state, filter.get());

  T y[2] = {};
  for (const unsigned int numIters : kRefusedLengths) MRFProcess(taps, y, numIters, state);
  MRFProcess(nullptr, y, 1, state);
  MRFProcess(taps, nullptr, 1, state);
  MRFProcess(taps, y, 1, static_cast<State*>(nullptr));
  MRFFree(static_cast<State*>(nullptr));
  EXPECT_TRUE(y[0] == 0 && y[1] == 0);
}

// ---- Convolution and resampling

template <class T>
class Convolution : public testing::Test {};
TYPED_TEST_SUITE(Convolution, Reals, );

template <class T>
const T* Convolved(Trial& trial, std::span<const T> a, std::span<const T> b) {
  T* dst = trial.Array<T>(a.size() + b.size() - 1);
  // The work buffer starts as NaN, so reading it before writing it shows up in dst.
  T* work = trial.Array<T>(ConvolutionWorkBufferSize(a.size(), b.size()), [](Rng&) { return NAN; });
  ExpectRealTimeSafe([&] { Convolve(a.size(), a.data(), b.size(), b.data(), dst, work); });
  return dst;
}

TYPED_TEST(Convolution, ShortSourcesAreSummedDirectly) {
  using T = TypeParam;
  for (const unsigned int shorter : {1, 2, 7, 21, 32}) {
    const auto test = [&](Trial& trial) {
      auto a = Signal<T>(trial, trial.n), b = Signal<T>(trial, shorter);
      if (trial.rng() % 2) std::swap(a, b);
      ExpectOutputs(Convolved(trial, a, b), Filtered(a, 0, b, trial.n + shorter - 1));
    };
    sweep::Run("with " + std::to_string(shorter), test, {1, 2, 3, 9, 15, 16, 31, 33, 100, 512, 1024, 1025, 2507});
  }
}

TYPED_TEST(Convolution, LongSources) {
  using T = TypeParam;
  for (const auto& [len1, len2] :
       {std::pair(33u, 33u), {64, 700}, {300, 257}, {5000, 200}, {512, 512}, {1100, 1025}, {700, 9000}}) {
    const auto test = [len2 = len2](Trial& trial) {
      const auto a = Signal<T>(trial, trial.n, false), b = Signal<T>(trial, len2, false);
      Expected expected = Filtered(a, 0, b, trial.n + len2 - 1);
      long double largest = 0;
      for (const auto& y : expected) largest = std::max(largest, std::abs(y.value));
      // The error is measured against the largest output and not each output's own terms. With
      // kSum this allows 6 * 3 = 18 epsilons of largest everywhere.
      for (auto& y : expected) y.scale = 3 * largest;
      ExpectOutputs(Convolved(trial, a, b), expected);
    };
    sweep::Run("with " + std::to_string(len2), test, {len1});
  }
}

TYPED_TEST(Convolution, OwnBufferAndRefusals) {
  using T = TypeParam;
  const T a[] = {1, 2, 3}, b[] = {1, 1}, *const none = nullptr;
  std::vector<T> y(4), work(ConvolutionWorkBufferSize(3, 2));
  ExpectRealTimeSafe([&] {
    // The result has len1 + len2 - 1 values, which must fit in an int. INT_MAX and 2 give 2^31 and
    // are refused; INT_MAX and 1, or 2^30 twice, give exactly INT_MAX and are accepted below.
    for (const auto& [len1, len2] :
         {std::pair(0u, 2u), {3, 0}, {1u << 31, 2}, {3, ~0u}, {INT_MAX, 2}, {INT_MAX, INT_MAX}}) {
      EXPECT_EQ(ConvolutionWorkBufferSize(len1, len2), 0u);
      Convolve(len1, a, len2, b, y.data(), work.data());
      Convolve(len1, a, len2, b, y.data());
    }
    Convolve(3, none, 2, b, y.data());
    Convolve(3, a, 2, none, y.data(), work.data());
    Convolve(3, a, 2, b, nullptr, work.data());
    Convolve(3, a, 2, b, y.data(), nullptr);
  });
  EXPECT_GT(ConvolutionWorkBufferSize(INT_MAX, 1), 0u);
  EXPECT_GT(ConvolutionWorkBufferSize(1 << 30, 1 << 30), 0u);

  // Without a work buffer Convolve allocates its own. y must still be zero after runs 0 and 1,
  // which therefore have to fail without a throw, and run 2 must succeed. The first check of y
  // also covers the refused calls above.
  for (std::size_t failing = 0; failing < 3; ++failing) {
    EXPECT_EQ(y, std::vector<T>(4));
    HeapWatch heap(failing);
    Convolve(3, a, 2, b, y.data());
    EXPECT_EQ(heap.Outstanding(), 0);
  }
  EXPECT_EQ(y, (std::vector<T>{1, 3, 5, 3}));
}

template <class T>
class Resampling : public testing::Test {};
TYPED_TEST_SUITE(Resampling, Reals, );

TYPED_TEST(Resampling, UpAndDownInBlocks) {
  using T = TypeParam;
  for (const unsigned int factor : {1, 2, 3, 4, 8, 16, 17, 100}) {
    const auto test = [&](Trial& trial) {
      // kept counts the samples start, start + factor and so on below n. For n 7, factor 3 and
      // start 1 it is (7 - 1 + 2) / 3 = 2, samples 1 and 4. If start exceeds n the unsigned
      // difference wraps, and adding factor - 1 brings it back.
      const unsigned int n = trial.n, start = trial.rng() % factor, kept = (n - start + factor - 1) / factor;
      const auto x = Signal<T>(trial, n);
      const bool inPlace = trial.rng() % 2;
      const auto source = [&](T* dst) { return inPlace ? std::copy_n(x.data(), n, dst) - n : x.data(); };
      unsigned int phase = start;

      T* up = trial.Array<T>(n * factor);
      ExpectRealTimeSafe([&] { UpSample(n, source(up), up, factor, &phase); });
      for (unsigned int i = 0; i < n * factor; ++i)
        ASSERT_TRUE(Close(up[i], i % factor == start ? x[i / factor] : 0, {}));
      ASSERT_EQ(phase, start);

      T* const down = trial.Array<T>(inPlace ? n : kept);
      const T* src = source(down);
      InRandomBlocks(trial.rng, n, [&](auto done, auto count) {
        // The offset is the number of samples kept among the first done: with factor 3 and start
        // 1, 5 samples give (5 + 2 - 1) / 3 = 2. phase carries the position over to the next
        // block.
        DownSample(count, src + done, down + (done + factor - 1 - start) / factor, factor, &phase);
      });
      for (unsigned int i = 0; i < kept; ++i) ASSERT_TRUE(Close(down[i], x[i * factor + start], {}));
      EXPECT_EQ(phase, start + kept * factor - n);
    };
    sweep::Run("by " + std::to_string(factor), test, {1, 2, 7, 16, 33, 64, 131, 700});
  }
}

TYPED_TEST(Resampling, Refusals) {
  using T = TypeParam;
  using Resample = void (*)(unsigned int, const T*, T*, unsigned int, unsigned int*);
  const T x[] = {1, 2, 3, 4};
  std::vector<T> y(8, 9);
  unsigned int phase = 1;
  for (const Resample resample : {Resample(UpSample), Resample(DownSample)}) {
    for (const unsigned int len : kRefusedLengths) resample(len, x, y.data(), 2, &phase);
    // phase is 1, so factor 1 is refused here because a phase must be below its factor;
    // UpAndDownInBlocks runs factor 1 with phase 0.
    for (const unsigned int factor : {0u, 1u, 1u << 31}) resample(4, x, y.data(), factor, &phase);
    resample(4, nullptr, y.data(), 2, &phase);
    resample(4, x, nullptr, 2, &phase);
    resample(4, x, y.data(), 2, nullptr);
  }
  UpSample(4, x, y.data(), (1 << 30) + 1, &phase);  // 4 outputs, modulo 2^32.
  EXPECT_EQ(y, std::vector<T>(8, 9));
  EXPECT_EQ(phase, 1u);

  // Only x[1] is kept. The next would be INT_MAX further on, so 1 + INT_MAX - 4 samples are still
  // to be passed over.
  DownSample(4, x, y.data(), INT_MAX, &phase);
  EXPECT_TRUE(y[0] == 2 && y[1] == 9);
  EXPECT_EQ(phase, INT_MAX - 3u);
}

}  // namespace
