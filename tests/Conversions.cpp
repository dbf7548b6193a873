/*
 * Checks conversions between integers and floating point, half floats and byte swaps against
 * references computed in long double. In the scaled conversions the value is divided by two to the
 * power of the scale factor; SweepScaled drives their sweeps, given a call, a reference and a
 * function that makes a suitable draw for each factor. SweepToReal and SweepToInteger supply those
 * three for a pair of types, the latter once for rounding and once for truncating, in every listed
 * rounding mode.
 */
#include <algorithm>
#include <bit>
#include <climits>
#include <numeric>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::utility;
using namespace sweep;
using tolmicore::utility::int24_t;

// The usual ones, and those round each point where a method or the range of a type ends.
constexpr int kScaleFactors[] = {INT_MIN, -2045, -1080, -1023, -1000, -253, -160, -128, -127, -126, -100, -31,    -24,
                                 -23,     -15,   -8,    -1,    0,     1,    2,    8,    15,   23,   30,   31,     32,
                                 126,     127,   149,   151,   160,   180,  253,  1022, 1023, 1080, 2045, INT_MAX};

// Scale(40, 3) is 40 / 8 = 5. The clamp comes before the minus sign because -INT_MIN overflows an
// int.
long double Scale(long double x, int scaleFactor) { return std::ldexp(x, -std::clamp(scaleFactor, -5000, 5000)); }

template <class Int>
constexpr long double kLowest = std::is_unsigned_v<Int> ? 0 : -(1ll << (8 * sizeof(Int) - 1));
// For short this is -32768 + 65536 - 1 = 32767, for unsigned char 0 + 256 - 1 = 255. The shift is
// done in long long, so a 32-bit type fits too.
template <class Int>
constexpr long double kHighest = kLowest<Int> + (1ll << 8 * sizeof(Int)) - 1;

template <class Int>
long double Saturated(long double x) {
  // NaN needs its own case: both comparisons in std::clamp are false for it, so it would come out
  // unchanged.
  return std::isnan(x) ? 0 : std::clamp(x, kLowest<Int>, kHighest<Int>);
}

// Integers of every size, with the ends of the range.
template <class Int>
Draw Integers() {
  // The random shift makes small magnitudes as common as large ones; plain random bits would
  // nearly always be close to the full width.
  const Draw anySize = [](Rng& rng) { return Int(static_cast<int>(rng())) >> rng() % (8 * sizeof(Int)); };
  return Sprinkled(anySize, {kLowest<Int>, kHighest<Int>, 0, -1, 1});
}

// What the scale takes to whole numbers, halves and their neighbours, within and beyond the range of Int.
template <class Real, class Int>
Draw NearTies(int scaleFactor) {
  const Draw nearTie = [=, whole = Integers<Int>()](Rng& rng) -> long double {
    // Applies the inverse of the conversion's scale, so that the conversion lands on the tie: 5.5
    // with factor 2 becomes 22, which is divided by 4 again. The bound of -INT_MAX keeps INT_MIN
    // from being negated.
    const Real tie = static_cast<Real>(Scale(whole(rng) + (rng() % 3 - 1.0L) / 2, -std::max(scaleFactor, -INT_MAX)));
    return rng() % 2 ? tie : std::nextafter(tie, rng() % 2 ? Real{INFINITY} : -Real{INFINITY});
  };
  using Limits = std::numeric_limits<Real>;
  const Draw wild = Scattered(Limits::min_exponent - Limits::digits, Limits::max_exponent - 1),
             tame = Scattered(-4, 34);
  // Half of the draws are near ties, a quarter span the exponent range of Real, and a quarter lie
  // around the integer ranges.
  return Sprinkled([=](Rng& rng) { return (rng() % 2 ? nearTie : rng() % 2 ? wild : tame)(rng); }, Specials<Real>());
}

// One scale factor gets the whole sweep, and each of the others a long array.
template <class Src, class Dst, class Call, class Reference, class DrawFor>
void SweepScaled(Call call, Reference reference, DrawFor drawFor) {
  const auto scaled = [=](unsigned int n, const Src* src, Dst* dst) { call(n, src, dst, -3); };
  Elementwise<Dst(Src)>("Convert", scaled, {.draw = drawFor(-3)}, [=](long double x) { return reference(x, -3); });

  Rng rng;
  for (const int scaleFactor : kScaleFactors) {
    std::vector<Src> src(3001);
    std::vector<Dst> dst(src.size());
    std::ranges::generate(src, [&, draw = drawFor(scaleFactor)] { return Random<Src>(rng, draw); });
    call(src.size(), src.data(), dst.data(), scaleFactor);
    for (std::size_t i = 0; i < src.size(); ++i) {
      ASSERT_TRUE(Close(dst[i], reference(src[i], scaleFactor), {}))
          << TypeName<Src>() << " " << Text(src[i]) << " to " << TypeName<Dst>() << " with " << scaleFactor;
    }
  }
}

template <class Int, class Real>
void SweepToReal() {
  SweepScaled<Int, Real>([](auto... args) { Convert(args...); }, Scale, [](int) { return Integers<Int>(); });
}

// A conversion that says how it rounds does so in every rounding mode.
template <class Real, class Int, class Reference>
void SweepToInteger(bool round, Reference reference) {
  SCOPED_TRACE(round ? "rounding" : "truncating");
  for (const int mode : kRoundingModes) {
    SCOPED_TRACE(RoundingModeName(mode));
    SweepScaled<Real, Int>(
        InRoundingMode(mode, [=](auto... args) { Convert(args..., round); }),
        [=](long double x, int scaleFactor) { return Saturated<Int>(reference(x, scaleFactor)); }, NearTies<Real, Int>);
  }
}

template <class Real, class Int>
void SweepToInteger() {
  // std::round takes halves away from zero, 2.5 to 3 and -2.5 to -3, whatever the rounding mode.
  SweepToInteger<Real, Int>(true, [](long double x, int s) { return std::round(Scale(x, s)); });
  SweepToInteger<Real, Int>(false, [](long double x, int s) { return std::trunc(Scale(x, s)); });
}

TEST(Convert, Unscaled) {
  const auto same = [](long double x) { return x; };
  Elementwise<float(unsigned char)>("Convert", Convert, {}, same);
  Elementwise<int(int24_t)>("Convert", Convert, {}, same);
  Elementwise<double(float)>("Convert", Convert, {{}, Sprinkled(Scattered(-149, 127), Specials<float>())}, same);
  Elementwise<float(double)>("Convert", Convert, {{}, Sprinkled(Scattered(-160, 130), Specials<double>())}, same);
}

TEST(Convert, IntegerToReal) {
  SweepToReal<short, float>(), SweepToReal<short, double>(), SweepToReal<int24_t, float>();
  SweepToReal<int, float>(), SweepToReal<int, double>();

  // Just over half the smallest subnormal, but exactly half once it has been rounded to a float.
  const int x = (1 << 30) + 1;
  float y = 0;
  // The exact quotient is 2^-150 + 2^-180, and the smallest subnormal is 2^-149. Rounding x to the
  // float 2^30 first would leave a tie, which goes to the even neighbour 0.
  Convert(1, &x, &y, 180);
  EXPECT_EQ(y, std::numeric_limits<float>::denorm_min());
}

TEST(Convert, RealToInteger) {
  SweepToInteger<float, unsigned char>(), SweepToInteger<float, short>();
  SweepToInteger<float, int>(), SweepToInteger<double, int>();
}

TEST(Convert, To24Bits) {
  const auto toEven = [](long double x, int s) { return Saturated<int24_t>(std::nearbyint(Scale(x, s))); };
  for (const int mode : kRoundingModes) {
    SCOPED_TRACE(RoundingModeName(mode));
    SweepScaled<int, int24_t>(InRoundingMode(mode, [](auto... args) { Convert(args...); }), toEven,
                              [](int) { return Integers<int>(); });
  }
  SweepToInteger<float, int24_t>(true, toEven);
  // Truncation to 24 bits first limits the source to -1..1 unless the factor is 0: with factor -3,
  // 1.5 gives 8 and not 12.
  SweepToInteger<float, int24_t>(
      false, [](long double x, int s) { return std::trunc(s == 0 ? x : Scale(std::clamp(x, -1.0L, 1.0L), s)); });
}

long double HalfValue(unsigned int code) {
  const int exponent = code >> 10 & 31, fraction = code & 1023;
  long double magnitude = fraction ? NAN : INFINITY;
  // Code 0x3C00 has exponent 15 and fraction 0, hence 1024 * 2^-10 = 1. Exponent 0 drops the
  // implied 1024 and shares the scale of exponent 1, so code 1 is 2^-24.
  if (exponent < 31) magnitude = std::ldexp(exponent ? 1024.0L + fraction : fraction, std::max(exponent, 1) - 25);
  return code & 0x8000 ? -magnitude : magnitude;
}

TEST(Convert, Halves) {
  const auto widen = [](unsigned int n, const unsigned short* src, float* dst) {
    ConvertHalf2Float(const_cast<unsigned short*>(src), dst, n);
  };
  const auto narrow = [](unsigned int n, const float* src, unsigned short* dst) {
    ConvertFloat2Half(const_cast<float*>(src), dst, n);
  };
  Elementwise<float(unsigned short)>("ConvertHalf2Float", widen, {}, HalfValue);
  Elementwise<unsigned short(float)>("ConvertFloat2Half", narrow, {.draw = Uniform(1, 2)},
                                     [](long double x) { return 0x3C00 + std::floor((x - 1) * 1024); });

  // Every code comes back from its own value, and from the last float before the next code's.
  std::vector<unsigned short> codes(1 << 16), back(codes.size()), truncated(codes.size());
  std::iota(codes.begin(), codes.end(), 0);
  std::vector<float> values(codes.size());
  widen(codes.size(), codes.data(), values.data());
  narrow(codes.size(), values.data(), back.data());
  for (const unsigned int code : codes) {
    ASSERT_TRUE(Close(values[code], HalfValue(code), {})) << code;
    // Ascending order matters, as the next value must still be unchanged when it is read. The
    // largest finite half is followed by infinity, so its entry becomes the largest float, which
    // must narrow to 0x7BFF and not to infinity.
    if (std::isfinite(values[code])) values[code] = std::nextafter(values[code + 1], 0.0f);
  }
  narrow(codes.size(), values.data(), truncated.data());
  for (const unsigned int code : codes) {
    // The round trip sets the top fraction bit of a NaN: 0x7C01 comes back as 0x7E01.
    const unsigned int quiet = std::isnan(values[code]) ? 0x200 : 0;
    ASSERT_EQ(back[code], code | quiet);
    ASSERT_EQ(truncated[code], code | quiet);
  }
}

template <class T>
void SweepSwapBytes() {
  const auto swapped = [](long double x) -> long double {
    auto bytes = std::bit_cast<std::array<char, sizeof(T)>>(T(x));
    std::ranges::reverse(bytes);
    return std::bit_cast<T>(bytes);
  };
  Elementwise<T(T)>("SwapBytes", SwapBytes, {}, swapped);
  Elementwise<T()>("SwapBytes in place", SwapBytes, {}, swapped);
}

TEST(SwapBytes, Sweep) {
  SweepSwapBytes<unsigned short>(), SweepSwapBytes<int24_t>();
  SweepSwapBytes<unsigned int>(), SweepSwapBytes<unsigned long long>();
}

}  // namespace
