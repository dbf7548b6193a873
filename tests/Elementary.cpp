// The elementary functions, thresholds and complex helpers in the sweep. Accuracy.cpp has their hard inputs.
#include <algorithm>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::utility;
using namespace sweep;
using W = long double;
using Z = std::complex<W>;

template <class T>
class Elementary : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Elementary, Types, );

template <class T>
Draw WithSpecials(Draw draw) {
  return Sprinkled(draw, Specials<T>());
}

// Every size that T has, subnormal ones included.
template <class T>
Draw WholeRange() {
  using Limits = std::numeric_limits<T>;
  // For float the lower end is -125 - 24 = -149, the exponent of the smallest subnormal.
  return Scattered(Limits::min_exponent - Limits::digits, Limits::max_exponent);
}

// function(len, arrays..., constants...) as a function of the arrays alone.
#define WITH(function, ...) [=](unsigned int n, auto*... arrays) { function(n, arrays..., __VA_ARGS__); }

TYPED_TEST(Elementary, Functions) {
  using T = TypeParam;
  using Unary = Elementwise<T(T)>;
  const Draw draw = WithSpecials<T>(Scattered(-6, 6));
  const Options rounded{kRounded, draw}, faithful{Ulps(1), draw};
  // The parameters are plain function pointers, so that each overloaded name resolves to the
  // version for T. Both forms get the same draw and reference.
  const auto both = [](std::string name, void (*apart)(unsigned int, const T*, T*), void (*inPlace)(unsigned int, T*),
                       const Options& options, W (*reference)(W)) {
    Unary(name, apart, options, reference);
    Elementwise<T()>(name + "_InPlace", inPlace, options, reference);
  };
  const auto log = [](W x) { return std::log(x); };
  const auto pow = [](W a, W b) { return std::pow(a, b); };
  const auto inverse = [](W x) { return 1 / x; };

  both("Abs", Abs, Abs_InPlace, rounded, [](W x) { return std::abs(x); });
  both("Sqr", Sqr, Sqr_InPlace, rounded, [](W x) { return x * x; });
  both("Sqrt", Sqrt, Sqrt_InPlace, rounded, [](W x) { return std::sqrt(x); });
  both("Exp", Exp, Exp_InPlace, faithful, [](W x) { return std::exp(x); });
  Elementwise<T(T, T)>("Pow", Pow, faithful, pow);
  Unary("Inverse", Inverse, rounded, inverse);
  Unary("Round", Round, {Ulps(0), draw}, [](W x) { return std::round(x); });
  // The two constants are the offset and the divisor, in that order: 3.75 becomes (3.75 - 0.75) /
  // -3 = -1.
  Unary("Normalize", WITH(Normalize, T(0.75), T(-3)), {{.ulps = 0.5, .epsilons = 1}, draw},
        [](W x) { return (x - 0.75) / -3; });
  if constexpr (std::is_same_v<T, float>) {
    both("Ln", Ln, Ln_InPlace, faithful, log);
    Unary("Ln_Prec24", Ln_Prec24, faithful, log);
    Unary("Ln_Prec21", Ln_Prec21, {Ulps(4), draw}, log);
    // 4096 epsilons of 2^-23 are 2^-11, a tolerance that matches the number in the name.
    Unary("Ln_Prec11", Ln_Prec11, {Epsilons(1 << 12), draw}, log);
  } else {
    const Options rough{{.ulps = 1, .epsilons = 1 << 26}, draw};
    Unary("Ln", Ln, faithful, log);
    Elementwise<T(T, T)>("Pow_Prec26", Pow_Prec26, rough, pow);
    Unary("Inverse_Prec26", Inverse_Prec26, rough, inverse);
  }
}

TYPED_TEST(Elementary, Thresholds) {
  using T = TypeParam;
  using InPlace = Elementwise<T()>;
  for (const T level : {T(0), T(0.5)}) {
    const T value = 7;
    // Drawing the level itself tests that the comparisons are strict: for x equal to the level,
    // LTVal must leave x and not write 7. A level of 0 brings in both signed zeros.
    const Options options{kRounded, Sprinkled(WithSpecials<T>(Uniform(-2, 2)), {level, -level})};
    // A NaN compares false, so it stays as it is in both directions.
    const auto below = [=](W x) { return x < level ? value : x; };
    const auto above = [=](W x) { return x > level ? value : x; };
    InPlace("LT", WITH(Threshold_LT_InPlace, level), options, [=](W x) { return x < level ? level : x; });
    InPlace("GT", WITH(Threshold_GT_InPlace, level), options, [=](W x) { return x > level ? level : x; });
    InPlace("LTVal_InPlace", WITH(Threshold_LTVal_InPlace, level, value), options, below);
    InPlace("GTVal_InPlace", WITH(Threshold_GTVal_InPlace, level, value), options, above);
    Elementwise<T(T)>("LTVal", WITH(Threshold_LTVal, level, value), options, below);
    Elementwise<T(T)>("GTVal", WITH(Threshold_GTVal, level, value), options, above);
    // The magnitude is raised to the level and the sign kept: with level 0.5, 0.1 gives 2 and -0.1
    // gives -2, while either zero gives +2. std::max returns its first argument when the
    // comparison is false, which lets a NaN through.
    InPlace("Invert", WITH(Invert_Threshold_InPlace, level), options,
            [=](W x) { return x == 0 ? 1 / W(level) : 1 / std::copysign(std::max<W>(std::abs(x), level), x); });
    if constexpr (std::is_same_v<T, float>) {
      InPlace("Trim", WITH(Trim, -level, level), options, [=](W x) { return std::clamp<W>(x, -level, level); });
    }
  }
}

TYPED_TEST(Elementary, BadLevelsAndDivisorsAreRefused) {
  using T = TypeParam;
  T x = 3;
  std::complex<T> z = 3;
  Normalize(1, &x, &x, 1, 0);
  // Half the smallest normal number is subnormal, and such a divisor is refused like 0.
  Normalize(1, &x, &x, 1, -std::numeric_limits<T>::min() / 2);
  Invert_Threshold_InPlace(1, &x, -1);
  Invert_Threshold_InPlace(1, &z, -1);
  if constexpr (std::is_same_v<T, float>) Trim(1, &x, 1, -1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(z, T(3));

  // The smallest normal divisor is accepted: (3 - 1) / -min is -2^127 in float, still finite.
  Normalize(1, &x, &x, 1, -std::numeric_limits<T>::min());
  EXPECT_EQ(x, -2 / std::numeric_limits<T>::min());
}

TYPED_TEST(Elementary, VectorSlope) {
  using T = TypeParam;
  const T offset = -2.1, slope = 0.1;
  sweep::Run("VectorSlope", [=](Trial& trial) {
    T* dst = trial.Array<T>(trial.n);
    VectorSlope(trial.n, static_cast<T*>(nullptr), offset, slope);
    ExpectRealTimeSafe([&] { VectorSlope(trial.n, dst, offset, slope); });
    // Offset and slope are swapped here, so a refused call that writes after all spoils the values
    // checked below.
    for (const unsigned int len : kRefusedLengths) VectorSlope(len, dst, slope, offset);
    for (unsigned int i = 0; i < trial.n; ++i) ASSERT_TRUE(Close(dst[i], offset + W(slope) * i, kRounded)) << i;
  });
}

TEST(Elementary, VectorSlopeCountsBeyondWhatAFloatHolds) {
  constexpr int kLimit = 1 << 24;
  std::vector<float> ramp(kLimit + 40);
  // Beyond 2^24 a float cannot hold each integer: an index of 2^24 + 1 kept as a float would
  // become 2^24 and yield 0 where 1 is expected.
  VectorSlope(ramp.size(), ramp.data(), -kLimit, 1);
  for (int i = -40; i < 40; ++i) ASSERT_EQ(ramp[kLimit + i], i);
}

TYPED_TEST(Elementary, Magnitudes) {
  using T = TypeParam;
  using OfComplex = Elementwise<T(std::complex<T>)>;
  // The second draw reaches parts whose squares overflow or vanish although the magnitude itself
  // is representable. It can also pair infinity with NaN, for which std::hypot returns infinity.
  for (const Draw& draw : {Uniform(-1, 1), Sprinkled(WholeRange<T>(), {0, -INFINITY, NAN})}) {
    const Options options{{.ulps = 1, .epsilons = 1}, draw};
    Elementwise<T(T, T)>("Magnitude", Magnitude, options, [](W re, W im) { return std::hypot(re, im); });
    OfComplex("Magnitude", Magnitude, options, [](Z z) { return std::hypot(z.real(), z.imag()); });
    OfComplex("PowerSpectr", PowerSpectr, options, [](Z z) { return z.real() * z.real() + z.imag() * z.imag(); });
  }
}

TYPED_TEST(Elementary, ComplexInverses) {
  using T = TypeParam;
  using Limits = std::numeric_limits<T>;
  for (const T level : {Limits::min() / 3, std::sqrt(Limits::min()), T(0.7), Limits::max() / 3}) {
    const auto reference = [=](Z z) {
      // Conjugate over magnitude is a number of length 1, which is then divided by the limited
      // magnitude. For z = 0.3 + 0.4i and level 0.7 that is (0.6 - 0.8i) / 0.7. Zero has no
      // direction and gives the real 1 / level.
      const Z inverse = z == Z() ? 1 / W(level) : std::conj(z) / std::abs(z) / std::max<W>(std::abs(z), level);
      // Below the smallest normal number precision is lost bit by bit, so the error is never
      // measured against less than that.
      return Scaled<Z>{inverse, std::max<W>(std::abs(inverse), Limits::min())};
    };
    const Draw draw = Sprinkled(level == T(0.7) ? Uniform(-1, 1) : WholeRange<T>(), {0, -0.0L, level, Limits::max()});
    Elementwise<std::complex<T>()>("Invert", WITH(Invert_Threshold_InPlace, level), {Epsilons(4), draw}, reference);
  }

  std::complex<T> z[] = {{-T(0), 0}, {1, -Limits::infinity()}, {Limits::quiet_NaN(), 1}};
  Invert_Threshold_InPlace(3, z, 0);
  // Comparing with a real number also demands an imaginary part of 0.
  EXPECT_EQ(z[0], Limits::infinity());
  EXPECT_EQ(z[1], T(0));
  EXPECT_TRUE(std::isnan(z[2].real()) && std::isnan(z[2].imag()));
}

TEST(Elementary, CartToPolar) {
  sweep::Run("CartToPolar", [](Trial& trial) {
    const unsigned int n = trial.n;
    const float* src = trial.Source<float>(2 * n, n % 2 ? WithSpecials<float>(Uniform(-1, 1)) : Uniform(-1, 1));
    float *magnitude = trial.Array<float>(n), *phase = trial.Array<float>(n);
    ExpectRealTimeSafe([&] { CartToPolar(n, src, magnitude, phase); });
    // The two outputs change places in each refused call, so a write would put angles among the
    // magnitudes and fail the checks below.
    for (const unsigned int len : kRefusedLengths) CartToPolar(len, src, phase, magnitude);
    CartToPolar(n, nullptr, phase, magnitude);
    CartToPolar(n, src, nullptr, magnitude);
    CartToPolar(n, src, phase, nullptr);
    for (unsigned int i = 0; i < n; ++i) {
      ASSERT_TRUE(Close(magnitude[i], std::hypot(W(src[2 * i]), W(src[2 * i + 1])), Ulps(2))) << i;
      ASSERT_TRUE(Close(phase[i], std::atan2(W(src[2 * i + 1]), W(src[2 * i])), Ulps(4))) << i;
    }
  });
}

TEST(Elementary, PolarToCart) {
  sweep::Run("PolarToCart", [](Trial& trial) {
    const unsigned int n = trial.n;
    const float *magnitude = trial.Source<float>(n), *phase = trial.Source<float>(n, Scattered(-4, 22));
    float* dst = trial.Array<float>(2 * n);
    const auto check = [&](const float* m, const float* p) {
      ExpectRealTimeSafe([&] { PolarToCart(n, m, p, dst); });
      for (const unsigned int len : kRefusedLengths) PolarToCart(len, phase, magnitude, dst);
      PolarToCart(n, nullptr, magnitude, dst);
      PolarToCart(n, phase, nullptr, dst);
      PolarToCart(n, phase, magnitude, nullptr);
      for (unsigned int i = 0; i < n; ++i) {
        ASSERT_TRUE(Close(dst[2 * i], magnitude[i] * std::cos(W(phase[i])), Epsilons(4))) << i;
        ASSERT_TRUE(Close(dst[2 * i + 1], magnitude[i] * std::sin(W(phase[i])), Epsilons(4))) << i;
      }
    };
    check(magnitude, phase);
    // std::copy_n returns the end of the copy, so minus n this is dst itself, now holding the
    // magnitudes in its first half. Results 2i and 2i + 1 overtake the inputs: the pair for i = 1
    // lands on inputs 2 and 3, which must have been read by then. The expected values use the
    // separate originals.
    check(std::copy_n(magnitude, n, dst) - n, phase);
    check(magnitude, std::copy_n(phase, n, dst) - n);
  });
}

// Against values from mpmath. The middle two phases are among the floats nearest to a multiple of pi/2.
TEST(Elementary, PolarToCartAtHugePhases) {
  const double cases[][3] = {{0x1p20, 0.943808393901, 0.330493140022},
                             {0x1.47d0fep34, -2.01264603192e-9, 1.0},
                             {0x1.f37c8ap95, -1.61476979825e-9, 1.0},
                             {-0x1.fffffep127, 0.85302103983, 0.521876523334}};
  // Each row holds a phase, its cosine and its sine; with magnitude 1 these are the two results.
  for (const auto& row : cases) {
    const float magnitude = 1, phase = row[0];
    float z[2];
    PolarToCart(1, &magnitude, &phase, z);
    EXPECT_TRUE(Close(z[0], row[1], Epsilons(4)));
    EXPECT_TRUE(Close(z[1], row[2], Epsilons(4)));
  }
}

// Neither the denormal modes nor an extreme neighbour, which takes a vector off the fast road, may move a normal result
// by more than the underflow of a negligible term does.
TYPED_TEST(Elementary, NormalResultsSurviveDenormalModesAndNeighbours) {
  using T = TypeParam;
  using Call = void (*)(unsigned int, const T*, const T*, T*);
  // The wrappers give functions of one source the signature of those with two; b is then ignored.
  std::vector<Call> calls = {Pow, Magnitude, [](unsigned int n, const T* a, const T*, T* y) { Exp(n, a, y); },
                             [](unsigned int n, const T* a, const T*, T* y) { Ln(n, a, y); }};
  if constexpr (std::is_same_v<T, double>) {
    calls.insert(calls.end(),
                 {Pow_Prec26, [](unsigned int n, const T* a, const T*, T* y) { Inverse_Prec26(n, a, y); }});
  }

  constexpr unsigned int kN = 20000;
  Rng rng;
  std::vector<T> a(kN), b(kN), together(kN), flushed(kN);
  const Draw any = WholeRange<T>(), factor = Scattered(-14, 1), moderate = Scattered(-2, 10);
  for (unsigned int i = 0; i < kN; ++i) {
    a[i] = (i % 2 ? any : moderate)(rng);
    // In half of the pairs b is a times a factor of roughly 2^-14 to 2, so that in Magnitude the
    // second part ranges from negligible to dominant.
    b[i] = i % 4 < 2 ? a[i] * factor(rng) : moderate(rng);
  }
  for (std::size_t k = 0; k < calls.size(); ++k) {
    calls[k](kN, a.data(), b.data(), together.data());
    // The modes cover the second run alone and must be off again before the single-element calls
    // that serve as reference.
    SetDenormalsAreZero(true), SetFlushDenormalsToZero(true);
    calls[k](kN, a.data(), b.data(), flushed.data());
    SetDenormalsAreZero(false), SetFlushDenormalsToZero(false);
    for (unsigned int i = 0; i < kN; ++i) {
      T alone;
      calls[k](1, &a[i], &b[i], &alone);
      ASSERT_TRUE(Close(together[i], W(alone), Ulps(0))) << "call " << k << " of " << a[i] << ", " << b[i];
      // Flushing may rightly change subnormal inputs and results, so those are compared only in
      // the run without it.
      if (!std::isnormal(a[i]) || !std::isnormal(b[i]) || !std::isnormal(alone)) continue;
      ASSERT_TRUE(Close(flushed[i], W(alone), Ulps(1))) << "call " << k << " of " << a[i] << ", " << b[i];
    }
  }
}

}  // namespace
