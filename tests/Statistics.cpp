/*
 * Checks sums, norms, deviations and extremes against references computed in long double or by a
 * simple scan. The sums are summed pairwise and compared within a tolerance, over long arrays,
 * large means and magnitudes whose squares leave the range of the type. Extremes are checked for
 * value and for the index of the first winner, with NaNs, signed zeros and ties mixed in. The two
 * kinds of test have separate helpers, and the path test must end on the CPU path it found.
 */
#include <algorithm>
#include <bit>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"
#include "zor/Core.h"
#include "zor/Entry.h"

namespace {

using namespace quavel::utility;
using namespace sweep;

template <class T>
T Deviation(unsigned int n, const T* x) {
  // The preset -1 shows when StandardDeviation leaves its output alone, as it does for a single
  // element or a refused call.
  T out = -1;
  StandardDeviation(n, x, out);
  return out;
}

// Pairwise, because a million roundings would cost even a long double the precision of a double.
template <class Term>
long double Total(std::size_t begin, std::size_t end, const Term& term) {
  // The range must not be empty, for an empty one would still evaluate term(begin). Total(0, 3)
  // adds term(0) to the sum of term(1) and term(2). A million terms pass through about 20 levels
  // of rounding instead of a million.
  const std::size_t middle = (begin + end) / 2;
  return middle == begin ? term(begin) : Total(begin, middle, term) + Total(middle, end, term);
}

template <class T>
long double TrueDeviation(unsigned int n, const T* x) {
  // Subtracting the middle element first keeps the terms small when the mean is large, so little
  // precision is lost to cancellation. The caller must ensure n > 1, because the variance divides
  // by n - 1.
  const auto shifted = [&](std::size_t i) { return static_cast<long double>(x[i]) - x[n / 2]; };
  const long double mean = Total(0, n, shifted) / n;
  return std::sqrt(Total(0, n, [&](std::size_t i) { return (shifted(i) - mean) * (shifted(i) - mean); }) / (n - 1));
}

template <class T>
void CheckSums(unsigned int n, const T* x, const T* y, Tolerance tolerance) {
  // Returns the sum together with the sum of the magnitudes. The latter is the scale for the
  // tolerance, which stays meaningful when the terms cancel; for the plain sum it is also the
  // expected L1 norm.
  const auto sum = [n](auto term) {
    return Scaled<long double>{Total(0, n, term), Total(0, n, [&](std::size_t i) { return std::abs(term(i)); })};
  };
  const auto plain = sum([&](std::size_t i) -> long double { return x[i]; });
  const auto dot = [&](const T* z) {
    return sum([&](std::size_t i) { return static_cast<long double>(x[i]) * z[i]; });
  };
  EXPECT_TRUE(Close(Sum(n, x), plain, tolerance));
  EXPECT_TRUE(Close(Mean(n, x), Scaled<long double>{plain.value / n, plain.scale / n}, tolerance));
  EXPECT_TRUE(Close(NormL1(n, x), plain.scale, tolerance));
  EXPECT_TRUE(Close(NormL2(n, x), std::sqrt(dot(x).value), tolerance));
  EXPECT_TRUE(Close(DotProduct(n, x, y), dot(y), tolerance));
  EXPECT_TRUE(Close(Deviation(n, x), n > 1 ? TrueDeviation(n, x) : -1, tolerance));
}

template <class T>
std::array<T, 6> AllSums(unsigned int n, const T* x) {
  return {Sum(n, x), Mean(n, x), NormL1(n, x), NormL2(n, x), DotProduct(n, x, x), Deviation(n, x)};
}

template <class T>
std::vector<T> Drawn(std::size_t n, const Draw& draw) {
  // The length is the seed, so a failing case draws the same values again.
  Rng rng(n);
  std::vector<T> values(n);
  for (T& value : values) value = Random<T>(rng, draw);
  return values;
}

template <class T>
class Statistics : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Statistics, Types, );

TYPED_TEST(Statistics, Sweep) {
  using T = TypeParam;
  auto lengths = UsualLengths();
  lengths.insert(lengths.end(), {2048, 2049, 4096, 7001});
  const auto test = [](Trial& trial) {
    const T* x = trial.Source<T>(trial.n);
    CheckSums(trial.n, x, trial.Source<T>(trial.n), Epsilons(3));
    ExpectRealTimeSafe([&] { AllSums(trial.n, x); });
  };
  sweep::Run("Sums", test, lengths);
}

// Equal terms are the worst for a running sum, for all its roundings go the same way.
TYPED_TEST(Statistics, AMillionTerms) {
  using T = TypeParam;
  constexpr unsigned int n = 1000003;
  for (const Draw& draw : {Uniform(0, 1), Uniform(0.1, 0.1), Sprinkled(Uniform(0.7, 0.7), {0.3})}) {
    const auto x = Drawn<T>(n, draw);
    CheckSums(n, x.data(), x.data(), Epsilons(8));
  }
}

TYPED_TEST(Statistics, DeviationRoundALargeMean) {
  using T = TypeParam;
  // For float, next is 10000 + 2^-10, the smallest step above the mean.
  const T mean = sizeof(T) == 4 ? 1e4 : 1e8, next = std::nextafter(mean, 2 * mean);
  for (const unsigned int n : {2, 3, 100, 4099, 300000}) {
    std::vector<T> constant(n, mean), blip = constant, spike = Drawn<T>(n, Uniform(mean - 1, mean + 1));
    const std::vector<T> noise = spike;
    // With n = 2 this changes both elements, so blip is then another constant array with a
    // deviation of zero.
    blip.front() = blip.back() = next;
    spike.front() = 0;
    // A mean far from the first elements, and a long array whose pieces lie apart.
    std::vector<T> step = noise;
    // The first eighth drops to around zero, while the middle element and most of the rest stay
    // near the large mean.
    std::for_each(step.begin(), step.begin() + n / 8 + 1, [&](T& x) { x -= mean; });
    for (const auto& x : {noise, constant, blip, spike, step}) {
      EXPECT_TRUE(Close(Deviation(n, x.data()), TrueDeviation(n, x.data()), Epsilons(4))) << n << " from " << x[0];
    }
  }
}

TYPED_TEST(Statistics, SquaresOutOfRange) {
  using T = TypeParam;
  using Limits = std::numeric_limits<T>;
  constexpr unsigned int n = 301;
  constexpr Tolerance kTolerance{.ulps = 1, .epsilons = 3};
  // For float the exponents run from -149, the smallest denormal, to 127, where 1.9 * low still
  // fits. The squares overflow or underflow T at the two ends but not the long double of the
  // reference.
  for (int e = Limits::min_exponent - Limits::digits; e < Limits::max_exponent; ++e) {
    SCOPED_TRACE("exponent " + std::to_string(e));
    const long double low = std::ldexp(1.0L, e);
    for (const Draw& draw : {Uniform(low, 1.9 * low), Uniform(-1.9 * low, 1.9 * low), Uniform(low, low)}) {
      const auto x = Drawn<T>(n, draw);
      const long double squares = Total(0, n, [&](std::size_t i) { return static_cast<long double>(x[i]) * x[i]; });
      const long double mean = Total(0, n, [&](std::size_t i) -> long double { return x[i]; }) / n;
      ASSERT_TRUE(Close(NormL2(n, x.data()), std::sqrt(squares), kTolerance));
      ASSERT_TRUE(Close(Deviation(n, x.data()), TrueDeviation(n, x.data()), kTolerance));
      // Values of both signs can average to almost nothing, so the tolerance is tied to low rather
      // than to the mean.
      ASSERT_TRUE(Close(Mean(n, x.data()), Scaled<long double>{mean, low}, kTolerance));
      // Long arrays are measured in pieces, each in its own unit.
      const auto y = Drawn<T>(2100, draw);
      ASSERT_TRUE(Close(Deviation(2100, y.data()), TrueDeviation(2100, y.data()), kTolerance));
    }
  }
  // A slope that no piece of a long array finds too steep, though the square of its height overflows.
  constexpr unsigned int kLong = 1 << 20;
  std::vector<T> slope(kLong);
  // The slope rises to about four times the root of the maximum. Its deviation is that height over
  // the root of 12, about 1.15 times the root of the maximum, so even the variance overflows
  // although the deviation fits.
  for (unsigned int i = 0; i < kLong; ++i) slope[i] = 4 * std::sqrt(Limits::max()) / kLong * i;
  EXPECT_TRUE(Close(Deviation(kLong, slope.data()), TrueDeviation(kLong, slope.data()), kTolerance));
}

TYPED_TEST(Statistics, NanAndInfinitiesPropagate) {
  using T = TypeParam;
  sweep::Run("Sums", [](Trial& trial) {
    T* x = trial.Array<T>(trial.n);
    // Earlier specials stay in the array unless the same position is drawn again. An array may
    // thus hold both infinities, whose sum is NaN in the reference as well.
    for (const T special : {INFINITY, -INFINITY, INFINITY, NAN}) {
      x[trial.rng() % trial.n] = special;
      CheckSums(trial.n, x, x, Epsilons(3));
    }
  });
}

TYPED_TEST(Statistics, SameBitsAtAnyAddressAndOnEitherPath) {
  using T = TypeParam;
  const zor::Path chosen = zor::ActivePath();
  for (const unsigned int n : {7, 100, 300, 1000, 2100, 9001}) {
    const auto x = Drawn<T>(n, Scattered(-8, 8));
    const auto expected = AllSums(n, x.data());
    std::vector<T> moved(n + 16);
    // The path found at the start comes last, so the loop leaves it selected for later tests.
    for (const zor::Path path : {zor::Path::Avx2, chosen}) {
      zorSelectPath(path);
      // Sixteen floats fill 64 bytes, so the offsets cover every position of a float within such a
      // block.
      for (int offset = 0; offset < 16; ++offset) {
        std::ranges::copy(x, moved.begin() + offset);
        EXPECT_EQ(AllSums(n, moved.data() + offset), expected) << n << " at " << offset;
      }
    }
  }
}

// ---- Extremes

// The first element that no other beats. NaN loses to everything.
template <class T, class Beats>
unsigned int Winner(unsigned int n, const T* x, Beats beats) {
  unsigned int best = 0;
  for (unsigned int i = 1; i < n; ++i) {
    // Comparisons with NaN are false, so a leading NaN needs the second condition to be displaced.
    // Ties keep the earlier index: {NaN, 3, 3} gives 1, and an array of NaNs gives 0.
    if (beats(x[i], x[best]) || (std::isnan(x[best]) && !std::isnan(x[i]))) best = i;
  }
  return best;
}

template <class T>
void CheckExtremes(unsigned int n, const T* x) {
  const unsigned int lowest = Winner(n, x, std::less()), highest = Winner(n, x, std::greater());
  EXPECT_TRUE(Close(Min(n, x), x[lowest], {}));
  EXPECT_TRUE(Close(Max(n, x), x[highest], {}));
  if constexpr (std::is_same_v<T, float>) {
    // The largest magnitude is at one end of the range: with extremes -5 and 3 it is 5.
    EXPECT_TRUE(Close(MaxAbs(x, n), std::max(x[highest], -x[lowest]), {}));
    float min[3], max[3];
    unsigned int minIndex[3], maxIndex[3];
    ExpectRealTimeSafe([&] {
      MinMax(n, x, min[0], max[0]);
      // Form 0 takes its values from MinMax and its indices from calls without a value pointer.
      // Form 1 gets both from the index calls, and form 2 from the combined call.
      minIndex[0] = MinIndex(n, x, nullptr), maxIndex[0] = MaxIndex(n, x, nullptr);
      minIndex[1] = MinIndex(n, x, &min[1]), maxIndex[1] = MaxIndex(n, x, &max[1]);
      MinMaxIndex(n, x, min[2], max[2], minIndex[2], maxIndex[2]);
    });
    for (int form = 0; form < 3; ++form) {
      EXPECT_TRUE(Close(min[form], x[lowest], {})) << form;
      EXPECT_TRUE(Close(max[form], x[highest], {})) << form;
      EXPECT_EQ(std::pair(minIndex[form], maxIndex[form]), std::pair(lowest, highest)) << form;
    }
  }
}

TYPED_TEST(Statistics, Extremes) {
  using T = TypeParam;
  // The ties draw has just 200 possible values, -100 to 99, so longer arrays repeat their extremes
  // and the first index must win.
  const Draw nan = [](Rng&) { return NAN; }, ties = [](Rng&rng) { return rng() % 200 - 100.0L; };
  const Draw draws[] = {Scattered(-8, 8),
                        ties,
                        Sprinkled(Scattered(-8, 8), {NAN}),
                        Sprinkled(Uniform(-1, 1), Specials<T>()),
                        Sprinkled(Uniform(1, 2), {0.0, -0.0}),
                        Sprinkled(Uniform(-2, -1), {0.0, -0.0}),
                        Sprinkled(nan, {0.0, -0.0}),
                        Sprinkled(nan, {-INFINITY}),
                        Sprinkled(nan, {INFINITY}),
                        nan};
  for (const Draw& draw : draws) {
    sweep::Run("Extremes, draw " + std::to_string(&draw - draws),
               [&](Trial& trial) { CheckExtremes(trial.n, trial.Source<T>(trial.n, draw)); });
  }
}

TEST(Extremes, APeakCountsAtEveryPosition) {
  const auto test = [](Trial& trial) {
    float* x = trial.Array<float>(trial.n, Sprinkled(Uniform(-1, 1), {NAN}));
    for (unsigned int i = 0; i < trial.n; ++i) {
      // -100 is beyond anything drawn, and restoring the old value keeps a single peak in the
      // array at a time.
      const float before = std::exchange(x[i], -100.0f);
      ASSERT_EQ(MaxAbs(x, trial.n), 100) << i;
      ASSERT_EQ(MinIndex(trial.n, x, nullptr), i);
      x[i] = before;
    }
  };
  sweep::Run("MaxAbs and MinIndex", test);
}

TEST(Extremes, IndicesThatAFloatCannotHold) {
  // 2^24 + 1 = 16777217 is the first whole number a float cannot represent; it would round to
  // 16777216. The equal peaks after it must not displace the first maximum at kFar or the first
  // minimum at kFar + 2.
  constexpr unsigned int kFar = (1 << 24) + 1;
  std::vector<float> x(kFar + 5000);
  x[kFar] = x[kFar + 1] = x[kFar + 3000] = 1;
  x[kFar + 2] = x[kFar + 4000] = -1;
  CheckExtremes(x.size(), x.data());
}

TEST(Extremes, Elementwise) {
  const Options options{{}, Sprinkled(Sprinkled(Uniform(-1, 1), Specials<float>()), {0.0, -0.0})};
  const auto min = [](long double a, long double b) { return std::min(a, b); };
  const auto max = [](long double a, long double b) { return std::max(a, b); };
  Elementwise<float(float, float)>("MinEvery", MinEvery, options, min);
  Elementwise<float(float, float)>("MaxEvery", MaxEvery, options, max);
  Elementwise<float(float)>("MinEvery_InPlace", MinEvery_InPlace, options, min);
  Elementwise<float(float)>("MaxEvery_InPlace", MaxEvery_InPlace, options, max);
}

TYPED_TEST(Statistics, RefusedCalls) {
  using T = TypeParam;
  const T values[] = {1, 2, 3};
  for (const auto& [n, x] : {std::pair<unsigned int, const T*>{3, nullptr}, {0, nullptr}, {0, values}, {~0u, values}}) {
    // The final -1 is the preset from Deviation, so a refused deviation writes nothing while the
    // other five return zero.
    EXPECT_EQ(AllSums(n, x), (std::array<T, 6>{0, 0, 0, 0, 0, -1}));
    EXPECT_EQ((std::array{Min(n, x), Max(n, x), DotProduct(n, values, x), DotProduct(n, x, values)}),
              (std::array<T, 4>{}));
    if constexpr (std::is_same_v<T, float>) {
      float min = 7, max = 8;
      unsigned int minIndex = 9, maxIndex = 9;
      MinMax(n, x, min, max);
      MinMaxIndex(n, x, min, max, minIndex, maxIndex);
      // The combined calls zero the indices but leave min and max alone, whereas the single index
      // calls below also write zero through their value pointers.
      EXPECT_EQ(std::tuple(min, max, minIndex, maxIndex), std::tuple(7, 8, 0u, 0u));
      EXPECT_EQ(MinIndex(n, x, &min) + MaxIndex(n, x, &max), 0u);
      EXPECT_EQ(std::tuple(min, max, MaxAbs(x, n)), std::tuple(0, 0, 0));
    }
  }
}

}  // namespace
