/*
 * Checks recursive filters in float and double against a plain recursion worked in long double.
 * Make turns the taps of a Design into a filter state, Filtered drives a state in blocks, and
 * Recursion gives the true outputs and delay line for WorstError to compare. Easy designs are held
 * to a fixed tolerance, hard ones to a multiple of the error that the plain recursion makes in the
 * tested type. Further tests compare outputs exactly and check what refused or failed calls leave
 * behind.
 */
#include <algorithm>
#include <memory>
#include <numbers>

#include "quavel/filter.h"
#include "tests/support/Heap.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::filter;
using namespace sweep;
using std::size_t;
using Taps = std::vector<double>;

// ---- Filters

// Sections of the given order. Those of order 2 are run as a cascade, and any other as a direct form.
struct Design {
  std::string name;
  unsigned int order;
  // Each section has order + 1 taps B for the inputs, then order + 1 taps A for the outputs,
  // starting with A0. At order 2 that is 6 values, so 12 taps are two sections with 4 delay
  // values.
  Taps taps;

  unsigned int Sections() const { return static_cast<unsigned int>(taps.size() / (2 * order + 2)); }
  unsigned int DelayLen() const { return Sections() * order; }
};

enum Kind { kLowpass, kHighpass, kBandpass };

Taps Biquad(Kind kind, double hertz, double q) {
  const double w = 2 * std::numbers::pi * hertz / 48000, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  const Taps b[] = {{(1 - c) / 2, 1 - c, (1 - c) / 2}, {(1 + c) / 2, -1 - c, (1 + c) / 2}, {alpha, 0, -alpha}};
  // The taps are not divided by A0 = 1 + alpha here. A higher q makes alpha smaller, which brings
  // complex poles closer to the unit circle.
  return {b[kind][0], b[kind][1], b[kind][2], 1 + alpha, -2 * c, 1 - alpha};
}

Design Butterworth(Kind kind, double hertz, int sections) {
  Design design{"Butterworth " + std::to_string(kind) + " at " + Text(hertz) + " of " + Text(sections), 2, {}};
  for (int k = 0; k < sections; ++k) {
    // The sections differ only in q: a single one gets 0.5 / cos(pi / 4) = 0.707, and two get
    // 0.541 and 1.307.
    const Taps taps = Biquad(kind, hertz, 0.5 / std::cos(std::numbers::pi * (2 * k + 1) / (4 * sections)));
    design.taps.insert(design.taps.end(), taps.begin(), taps.end());
  }
  return design;
}

Design MultipliedOut(const Design& cascade) {
  const unsigned int order = cascade.DelayLen();
  Taps taps(2 * order + 2);
  for (const size_t half : {0, 1}) {
    double* product = &taps[half * (order + 1)];
    product[0] = 1;
    for (size_t start = 3 * half; start < cascade.taps.size(); start += 6) {
      const double* c = &cascade.taps[start];
      // Multiplies by c in place. Going down, product[k - 1] and product[k - 2] still hold the
      // values from before this section, which going up would have replaced. 1, -2, 1 taken twice
      // gives 1, -4, 6, -4, 1.
      for (size_t k = order + 1; k-- > 0;) {
        product[k] = c[0] * product[k] + (k > 0 ? c[1] * product[k - 1] : 0) + (k > 1 ? c[2] * product[k - 2] : 0);
      }
    }
  }
  return {cascade.name + " as a direct form", order, taps};
}

// Well-behaved filters of every shape that the kernels tell apart. A0 outweighs the other A, which makes them stable.
std::vector<Design> EasyDesigns() {
  const std::pair<unsigned int, unsigned int> shapes[] = {{0, 1}, {1, 1},  {2, 1},  {3, 1}, {8, 1},
                                                          {9, 1}, {21, 1}, {75, 1}, {2, 2}, {2, 19}};
  Rng rng;
  std::vector<Design> designs;
  for (const auto& [order, sections] : shapes) {
    Design design{std::to_string(sections) + " of order " + std::to_string(order), order, {}};
    for (unsigned int i = 0; i < sections * (2 * order + 2); ++i) {
      // B0 and A0 get the size 1.1 * (order + 1), more than the other taps of their half can add
      // up to: 3.3 against 2 at order 2. A0 is negative, so dividing by it also changes signs.
      design.taps.push_back(i % (order + 1) == 0 ? -1.1 * (order + 1) : Random<double>(rng, Uniform(-1, 1)));
    }
    for (size_t b0 = 0; b0 < design.taps.size(); b0 += 2 * order + 2) design.taps[b0] *= 0.9;
    designs.push_back(design);
  }
  return designs;
}

// The recursion of the header in precision P, on taps normalised in T. Updates the delay line z.
template <class P, class T>
std::vector<P> Recursion(const Design& design, std::span<const T> src, std::vector<P>& z) {
  const size_t order = design.order;
  std::vector<P> signal(src.begin(), src.end());
  for (size_t section = 0; section < design.Sections(); ++section) {
    const double* taps = &design.taps[section * (2 * order + 2)];
    std::vector<P> c;
    // Dividing in T gives runs in different P the same rounded taps, so they differ only by the
    // error of the recursion itself.
    for (size_t k = 0; k < 2 * order + 2; ++k) c.push_back(T(taps[k]) / T(taps[order + 1]));
    P* s = z.data() + section * order;
    for (P& x : signal) {
      const P y = c[0] * x + (order ? s[0] : 0);
      // s[k] is read here before the next step overwrites it, so k must go up. The last value has
      // no successor to add, and at order 0 z is empty and s is left alone.
      for (size_t k = 1; k <= order; ++k) s[k - 1] = c[k] * x - c[order + 1 + k] * y + (k < order ? s[k] : 0);
      x = y;
    }
  }
  return signal;
}

template <class T>
using State = std::conditional_t<sizeof(T) == 4, quavel::IIRState_Float, quavel::IIRState_Double>;

template <class T>
auto Make(const Design& design, const T* dlyLine = nullptr) {
  const std::vector<T> taps(design.taps.begin(), design.taps.end());
  State<T>* state = nullptr;
  if (design.order == 2) IIRInit_BiQuad(&state, taps.data(), design.Sections(), dlyLine);
  if (design.order != 2) IIRInit(&state, taps.data(), design.order, dlyLine);
  EXPECT_NE(state, nullptr);
  return std::unique_ptr<State<T>, void (*)(State<T>*)>(state, IIRFree);
}

template <class T>
std::vector<T> Filtered(State<T>* state, std::vector<T> signal, size_t block = SIZE_MAX) {
  for (size_t i = 0, n; i < signal.size(); i += n) {
    n = std::min(block, signal.size() - i);
    if (n == 1) signal[i] = IIR(signal[i], state);
    if (n > 1) IIR_InPlace(static_cast<unsigned int>(n), &signal[i], state);
  }
  return signal;
}

template <class T>
std::vector<T> Noise(size_t n) {
  Rng rng;
  const Draw draw = Uniform(-1, 1);
  std::vector<T> noise(n);
  for (T& x : noise) x = Random<T>(rng, draw);
  return noise;
}

// Infinite if there is a NaN.
template <class T>
long double WorstError(const T* actual, const std::vector<long double>& truth) {
  long double worst = 0;
  for (size_t i = 0; i < truth.size(); ++i) {
    // std::max(worst, NaN) returns worst and would lose the NaN, hence the test. Once infinite,
    // worst stays so.
    worst = std::isnan(actual[i]) ? INFINITY : std::max(worst, std::abs(actual[i] - truth[i]));
  }
  return worst;
}

// ---- Tests

template <class T>
class Iir : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Iir, Types, );

TYPED_TEST(Iir, OutputsAndDelayLineFollowTheRecursion) {
  using T = TypeParam;
  for (const Design& design : EasyDesigns()) {
    const auto test = [&](Trial& trial) {
      const T *src = trial.Source<T>(trial.n, Uniform(-1, 1)), *z = trial.Source<T>(design.DelayLen(), Uniform(-1, 1));
      T *dst = trial.Array<T>(trial.n), *zAfter = trial.Array<T>(design.DelayLen());
      const auto state = Make(design, z);
      ExpectRealTimeSafe([&] { IIR(trial.n, src, dst, state.get()), IIRGetDlyLine(state.get(), zAfter); });

      std::vector<long double> zTrue(z, z + design.DelayLen());
      const long double tolerance = 8 * (1 + design.Sections()) * std::numeric_limits<T>::epsilon();
      // Recursion moves zTrue on to the end of the signal, so this must come before the check of
      // zAfter.
      EXPECT_LE(WorstError(dst, Recursion<long double, T>(design, {src, trial.n}, zTrue)), tolerance);
      EXPECT_LE(WorstError(zAfter, zTrue), tolerance);
    };
    sweep::Run(design.name, test, {1, 2, 7, 16, 23, 31, 32, 33, 40, 63, 64, 65, 79, 120, 128, 137, 256, 519, 1100});
  }
}

TYPED_TEST(Iir, ErrorOnHardFiltersIsWithinFourTimesThePlainOne) {
  using T = TypeParam;
  const double edge = sizeof(T) == 4 ? 3000 : 500;  // Nearly as low as a direct form of order 8 stays stable.
  const Design designs[] = {Butterworth(kHighpass, 20, 1),
                            Butterworth(kHighpass, 20, 4),
                            Butterworth(kLowpass, 23900, 2),
                            {"resonator", 2, Biquad(kBandpass, 1000, 1000)},
                            {"resonator at a quarter of the rate", 2, Biquad(kBandpass, 12100, 1e5)},
                            {"real poles far apart", 2, Biquad(kBandpass, 100, 0.01)},
                            {"double integrator", 2, {1, 0, 0, 1, -2, 1}},
                            MultipliedOut(Butterworth(kLowpass, edge, 4)),
                            MultipliedOut(Butterworth(kHighpass, edge, 4)),
                            MultipliedOut(Butterworth(kHighpass, 6000, 6))};
  for (const Design& design : designs) {
    // With offset 1 the double integrator climbs to about 40000^2 / 2 = 8 * 10^8, so one fixed
    // tolerance would not suit these designs.
    for (const T offset : {0, 1}) {
      std::vector<T> src = Noise<T>(40000), z(design.DelayLen());
      for (T& x : src) x += offset;
      std::vector<long double> zTrue(design.DelayLen());
      const auto truth = Recursion<long double, T>(design, src, zTrue);
      // The yardstick is the plain recursion in T on the same input. Each block size below is then
      // measured with a new state that starts from zeros.
      const long double plain = WorstError(Recursion<T, T>(design, src, z).data(), truth);
      for (const size_t block : {1, 5, 40, 64, 509, 40000}) {
        EXPECT_LE(WorstError(Filtered(Make<T>(design).get(), src, block).data(), truth), 4 * plain)
            << design.name << ", offset " << offset << ", blocks of " << block;
      }
    }
  }
}

TYPED_TEST(Iir, NanAndInfinityNeverReachEarlierOutputs) {
  using T = TypeParam;
  const std::vector<T> src = Noise<T>(300);
  for (const Design& design : EasyDesigns()) {
    const std::vector<T> clean = Filtered(Make<T>(design).get(), src);
    for (size_t at = 0; at < src.size(); at += 7) {
      std::vector<T> spoilt = src;
      spoilt[at] = at % 2 ? NAN : INFINITY;
      spoilt = Filtered(Make<T>(design).get(), spoilt);
      ASSERT_TRUE(std::equal(&clean[0], &clean[at], spoilt.begin())) << design.name << " at " << at;
      ASSERT_FALSE(std::isfinite(spoilt[at])) << design.name << " at " << at;
      // at stops at 294, so input 299 is itself finite. The spoilt value lives on in the delay
      // line through the feedback; order 0 has no delay line and recovers.
      ASSERT_EQ(std::isfinite(spoilt.back()), design.order == 0) << design.name << " at " << at;
    }
  }
}

TYPED_TEST(Iir, AnUnstableFilterAtRestStaysAtRest) {
  using T = TypeParam;
  std::vector<T> src(512), expected(512);
  // The filter is y = x + 1000 * the previous y. A residue left by the 510 leading zeros would
  // grow a thousandfold per sample, so the outputs must be exactly 0, then 1 and 1000.
  src[510] = expected[510] = 1;
  expected[511] = 1000;
  EXPECT_EQ(Filtered(Make<T>({"", 2, {1, 0, 0, 1, -1000, 0}}).get(), src), expected);
}

TYPED_TEST(Iir, TapsAndDelayLineAreAllThatIsRemembered) {
  using T = TypeParam;
  const std::vector<T> src = Noise<T>(200);
  for (const Design& design : EasyDesigns()) {
    SCOPED_TRACE(design.name);
    const std::vector<T> taps(design.taps.begin(), design.taps.end());
    std::vector<T> refused(taps.size(), 1), z(design.DelayLen());
    // This is A0 of the last section. The sections before it have a valid A0 of 1, so the taps
    // must be refused before any section is changed.
    refused[taps.size() - design.order - 1] = 0;
    Design other = design;
    other.taps.back() /= 2;

    const auto untouched = Make<T>(design), reset = Make<T>(design), converted = Make<T>(other);
    for (auto* state : {untouched.get(), reset.get(), converted.get()}) Filtered(state, src);
    ExpectRealTimeSafe([&] {
      // reset gets its own taps again and then two refused sets, which must not disturb its delay
      // line. converted has run with other taps; given the delay line of untouched and then its
      // taps, it must go on just like it, so IIRSetTaps has to keep the delay line.
      IIRSetTaps(reset.get(), taps.data());
      IIRSetTaps(reset.get(), refused.data());
      IIRSetTaps(reset.get(), nullptr);
      IIRGetDlyLine(untouched.get(), z.data());
      IIRSetDlyLine(converted.get(), z.data());
      IIRSetTaps(converted.get(), taps.data());
    });
    const std::vector<T> expected = Filtered(untouched.get(), src);
    EXPECT_EQ(Filtered(reset.get(), src), expected);
    EXPECT_EQ(Filtered(converted.get(), src), expected);

    IIRSetDlyLine(reset.get(), nullptr);
    EXPECT_EQ(Filtered(reset.get(), src), Filtered(Make<T>(design).get(), src));
  }
}

TYPED_TEST(Iir, AFailedInitLeavesTheOutPointerAndLeaksNothing) {
  using T = TypeParam;
  // As two sections, the first has A0 = 4 and the second A0 = 0, so a cascade of 2 and the direct
  // form at taps + 6 are refused. The first section alone is valid, and so are the 12 values as
  // order 5, where A0 is taps[6] = 1.
  const T taps[] = {1, 2, 3, 4, 1, 1, 1, 2, 3, 0, 1, 1};
  const auto existing = Make<T>(Butterworth(kLowpass, 100, 1));
  State<T>* state = existing.get();
  {
    HeapWatch heap;
    IIRInit(&state, taps + 6, 2, nullptr);
    IIRInit_BiQuad(&state, taps, 2, nullptr);
    for (const unsigned int count : {0u, 1u << 29, (1u << 31) - 1, 1u << 31, ~0u}) {
      // 0 is a valid order, a plain gain, but not a valid number of sections.
      if (count != 0) IIRInit(&state, taps, count, nullptr);
      IIRInit_BiQuad(&state, taps, count, nullptr);
    }
    IIRInit(&state, nullptr, 2, nullptr);
    IIRInit(static_cast<State<T>**>(nullptr), taps, 2, nullptr);
    EXPECT_EQ(heap.Outstanding(), 0);
  }
  EXPECT_EQ(state, existing.get());

  for (const bool cascade : {false, true}) {
    // Runs until an init succeeds and changes state, which must happen just when the failing
    // allocation is not reached. The freed pointer is only compared, then replaced before the next
    // form.
    for (size_t failing = 0; state == existing.get(); ++failing) {
      HeapWatch heap(failing);
      try {
        cascade ? IIRInit_BiQuad(&state, taps, 1, nullptr) : IIRInit(&state, taps, 5, nullptr);
      } catch (const std::bad_alloc&) {
      }
      const bool made = state != existing.get();
      if (made) IIRFree(state);
      ASSERT_EQ(made, heap.Allocations() <= failing);
      ASSERT_EQ(heap.Outstanding(), 0);
    }
    state = existing.get();
  }
}

TYPED_TEST(Iir, NullStatesAndRefusedBlocksChangeNothing) {
  using T = TypeParam;
  const std::vector<T> before = Noise<T>(6);
  std::vector<T> data = before, z(2);
  State<T>* const null = nullptr;
  EXPECT_EQ(IIR(T(1), null), 0);
  IIR(6, before.data(), data.data(), null);
  IIR_InPlace(6, data.data(), null);
  IIRGetDlyLine(null, data.data());
  IIRSetDlyLine(null, before.data());
  IIRSetTaps(null, before.data());
  IIRFree(null);

  // One section of order 2 has two delay values, here the first two of before. They must still be
  // there after the refused calls.
  const auto state = Make(Butterworth(kLowpass, 100, 1), before.data());
  for (const unsigned int len : kRefusedLengths) IIR_InPlace(len, data.data(), state.get());
  IIR(6, nullptr, data.data(), state.get());
  IIR(6, data.data(), nullptr, state.get());
  IIRGetDlyLine(state.get(), nullptr);
  IIRGetDlyLine(state.get(), z.data());
  EXPECT_EQ(data, before);
  EXPECT_TRUE(std::equal(z.begin(), z.end(), before.begin()));
}

}  // namespace
