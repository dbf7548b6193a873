/*
 * Sweeps the element-wise arithmetic of quavel::utility over drawn arrays and compares it with the
 * same formula evaluated in a wider type. Each check hands Elementwise a name, the call, a
 * tolerance with a draw, and a reference lambda; small adapters first bring the calls that take a
 * constant to one signature. Further tests pin down what a sweep would miss: refused divisors,
 * squares out of range, floating-point flags, and a 16-bit product that must not depend on the
 * rounding mode.
 */
#include <algorithm>
#include <cfenv>
#include <climits>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"
#include "unittests/reference/Math.h"

namespace {

using namespace quavel::utility;
using namespace sweep;

template <class T>
class Arithmetic : public testing::Test {};
using Types = testing::Types<float, double, std::complex<float>, std::complex<double>>;
TYPED_TEST_SUITE(Arithmetic, Types, );

TYPED_TEST(Arithmetic, Sweep) {
  using T = TypeParam;
  using W = Wide<T>;
  using Binary = Elementwise<T(T, T)>;
  using Unary = Elementwise<T(T)>;
  using InPlace = Elementwise<T()>;
  Options options{kRounded, Sprinkled(Scattered(-30, 30), Specials<Real<T>>())};
  // Complex results combine several rounded steps, so they are allowed four epsilons, and the
  // special values are left out.
  if (kIsComplex<T>) options = {Epsilons(4), Scattered(-30, 30)};
  Rng rng;
  const T c = Random<T>(rng);
  const W w = c;

  Binary("Add", Add, options, [](W a, W b) { return a + b; });
  // The first source is the one subtracted, and in Div the one divided by: sources 2 and 6 must
  // give 4 and 3.
  Binary("Sub", Sub, options, [](W a, W b) { return b - a; });
  Binary("Mul", Mul, options, [](W a, W b) { return a * b; });
  Binary("Div", Div, options, [](W a, W b) { return b / a; });
  // The last reference argument is what the destination held before the call: x = 2 and y = 6 make
  // Sub_InPlace leave 4.
  Unary("Add_InPlace", Add_InPlace, options, [](W x, W y) { return y + x; });
  Unary("Sub_InPlace", Sub_InPlace, options, [](W x, W y) { return y - x; });
  Unary("Mul_InPlace", Mul_InPlace, options, [](W x, W y) { return y * x; });
  Unary("Div_InPlace", Div_InPlace, options, [](W x, W y) { return y / x; });

  // An operation with a constant, and its in-place form.
  using ConstantFirst = void (*)(unsigned int, const T*, T, T*);
  using ConstantLast = void (*)(unsigned int, const T*, T*, T);
  const auto first = [c](ConstantFirst f) { return [=](unsigned int n, const T* x, T* y) { f(n, x, c, y); }; };
  const auto last = [c](ConstantLast f) { return [=](unsigned int n, const T* x, T* y) { f(n, x, y, c); }; };
  const auto both = [&](std::string name, auto apart, void (*inPlace)(unsigned int, T*, T), auto reference) {
    Unary(name, apart, options, reference);
    const auto call = [=](unsigned int n, T* x) { inPlace(n, x, c); };
    InPlace(name + "_InPlace", call, options, reference);
  };
  both("AddConstant", first(AddConstant), AddConstant_InPlace, [w](W x) { return x + w; });
  both("SubConstant", first(SubConstant), SubConstant_InPlace, [w](W x) { return x - w; });
  both("SubConstantRev", first(SubConstantRev), SubConstantRev_InPlace, [w](W x) { return w - x; });
  both("MulConstant", last(MulConstant), MulConstant_InPlace, [w](W x) { return x * w; });
  both("DivConstant", last(DivConstant), DivConstant_InPlace, [w](W x) { return x / w; });
  if constexpr (std::is_same_v<T, float>) {
    const auto call = [c](unsigned int n, const T* x, T* y) { DivConstantRev(n, c, x, y); };
    Unary("DivConstantRev", call, options, [w](W x) { return w / x; });
  }

  if constexpr (kIsComplex<T>) {
    // Smith's quotient in T, rounded step by step as written: a fused step or another formula changes some bits.
    const auto smith = [](W x, W d) { return W(quavel::test::cpp::Quotient(T(x), T(d))); };
    const Options exact{Epsilons(0), options.draw};
    Binary("Div, bit for bit", Div, exact, [&](W a, W b) { return smith(b, a); });
    // A constant divisor fixes the order of each sum, by which of its parts is the larger: both orders are tried.
    for (const T d : {c, T(c.imag(), c.real())}) {
      const auto divide = [d](unsigned int n, const T* x, T* y) { DivConstant(n, x, y, d); };
      Unary("DivConstant, bit for bit", divide, exact, [&](W x) { return smith(x, W(d)); });
    }
  }

  // The second member is the size the error is measured against. With sum = 1 and a * b = -1 the
  // result is 0, yet the tolerance is taken from 2, because the rounding error of the product
  // survives the cancellation.
  const auto accumulated = [](W a, W b, W sum) { return Scaled<W>{sum + a * b, std::abs(sum) + std::abs(a * b)}; };
  options.tolerance = Epsilons(kIsComplex<T> ? 4 : 1);
  options.draw = Scattered(-4, 4);
  Binary("AddProduct", AddProduct, options, accumulated);
  if constexpr (!kIsComplex<T>) {
    Unary("AddConstantProduct", last(AddConstantProduct), options, [&](W x, W sum) { return accumulated(x, w, sum); });
  }
}

TYPED_TEST(Arithmetic, DivisionByAZeroConstantIsRefused) {
  using T = TypeParam;
  const T src[] = {1, 2};
  T dst[] = {3, 4};
  DivConstant(2, src, dst, T(0));
  DivConstant_InPlace(2, dst, -T(0));
  // A divisor of 0 + min i is refused as well, although it is not zero.
  if constexpr (kIsComplex<T>) DivConstant(2, src, dst, T(0, std::numeric_limits<Real<T>>::min()));
  EXPECT_EQ(std::vector(dst, dst + 2), (std::vector<T>{3, 4}));
}

TYPED_TEST(Arithmetic, DivisionSurvivesSquaresOutOfRangeAndZeroDivisors) {
  using T = TypeParam;
  // For float this is 120: squares of 2^120 overflow and squares of 2^-120 vanish, while the
  // quotient of two such numbers stays near 1.
  const int huge = std::numeric_limits<Real<T>>::max_exponent - 8;
  const auto quotient = [](Wide<T> a, Wide<T> b) { return b / a; };
  for (const int exponent : {huge, -huge}) {
    Elementwise<T(T, T)>("Div", Div, {Epsilons(4), Scattered(exponent - 2, exponent + 2)}, quotient);
  }

  T x[] = {2, 0, 4};
  const T dividends[] = {8, 8, 8};
  Div(3, x, dividends, x);
  EXPECT_EQ(x[0], T(4));
  EXPECT_FALSE(std::isfinite(std::abs(x[1])));
  EXPECT_EQ(x[2], T(2));
}

TYPED_TEST(Arithmetic, UnusedLanesRaiseNoFlag) {
  using T = TypeParam;
  for (unsigned int n = 1; n <= 33; ++n) {
    std::vector<T> x(n, T(3));
    std::feclearexcept(FE_ALL_EXCEPT);
    // 3 / 3 and then 1 / 1 are exact, so not even the inexact flag may rise; a spare lane
    // computing 0 / 0 would raise the invalid flag.
    DivConstant_InPlace(n, x.data(), T(3));
    Div_InPlace(n, x.data(), x.data());
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "length " << n;
  }
}

TEST(Arithmetic16, ScaledProductRoundsToEvenAndSaturates) {
  for (const int mode : kRoundingModes) {
    SCOPED_TRACE(RoundingModeName(mode));
    for (const short c : {-32768, -3, 1, 12345}) {
      for (const int scale : {INT_MIN, -17, -16, -15, -1, 0, 1, 2, 15, 30, 31, 32, INT_MAX}) {
        const auto call = InRoundingMode(mode, [=](unsigned int n, short* x) { MulConstant_InPlace(n, x, c, scale); });
        const auto reference = [=](long double x) {
          // Scale 1 turns a product of 3 into 1.5 and then 2, but 1 into 0.5 and then 0. With c =
          // x = -32768 and scale 15 the value 32768 saturates to 32767. The inner clamp keeps
          // INT_MIN from being negated, and changes no result, as no product exceeds 2^30.
          return std::clamp(std::nearbyint(std::ldexp(x * c, -std::clamp(scale, -100, 100))), -32768.0L, 32767.0L);
        };
        Elementwise<short()>("MulConstant_InPlace by " + std::to_string(c) + " with scale " + std::to_string(scale),
                             call, {.draw = Sprinkled(Uniform(-32768, 32768), {-32768, -16384, -1, 0, 1, 32767})},
                             reference);
      }
    }
  }
}

}  // namespace
