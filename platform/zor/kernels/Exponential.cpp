// Exp, Ln and Pow. Each has a core for ordinary arguments and, out of line, a frame around the same core for the rest,
// which AVX-512's Exp does without.
// The worst errors are those that scripts/accuracy finds; both CPU paths give the same bits.
#include "zor/kernels/Exponential.h"

#include "zor/kernels/Coefficients.h"
#include "zor/kernels/Loop.h"
#include "zor/kernels/Numerics.h"

namespace zor {
namespace {

// A number as the unrounded sum of two, the second much the smaller.
template <class T>
struct Sum {
  Vec<T> high, low;
};

// a + b without error, if |a| >= |b| or a is zero.
template <class T>
HWY_INLINE Sum<T> ExactSum(Vec<T> a, Vec<T> b) {
  const Vec<T> high = a + b;
  return {high, a - high + b};
}

template <class T>
constexpr T kLn2 = T(0.693147180559945309417);

// How far a table's index is from the top of the fraction.
template <class T>
constexpr int kIndexShift = kFractionBits<T> - Coefficients<T>::kTableBits;

// ---- Exponentials

// e^x is normal, with room to spare, for |x| below this.
template <class T>
constexpr T kExpReach = (Limits<T>::max_exponent - 3) * kLn2<T>;

#if ZOR_AVX512
// e^x overflows, or rounds to zero, for |x| beyond this.
template <class T>
constexpr T kExpLimit = (Limits<T>::digits - Limits<T>::min_exponent + 2) * kLn2<T>;
#endif

template <class T>
HWY_INLINE auto InReach(Sum<T> x) {
  return hn::Abs(x.high) < Splat(kExpReach<T>);
}

// e^x * 2^bias = 2^(k + bias) * 2^(j/N) * e^r, where k + j/N is x / ln 2 rounded to a multiple of 1/N, so that
// |r| <= ln(2) / 2N. The table gives 2^(j/N) with its rounding error and the polynomial gives e^r - 1; their product
// is rounded once. AVX-512 then scales it by 2^(k + bias) with scalef, which rounds only a result past the normal
// range, where it overflows or underflows as the true value would; AVX2 adds k + bias to the exponent instead, which
// needs a caller that keeps the result normal. The worst errors that scripts/accuracy finds, 0.785 ulp in float and
// 0.800 in double, are at subnormal results, which are rounded twice; normal ones are within about 0.61 ulp.
template <const auto& kPolynomial, class T>
HWY_INLINE Vec<T> ExpCore(Sum<T> x, Vec<T> bias = Splat<T>(0)) {
  using C = Coefficients<T>;
  const Vec<T> rounder = Splat(kRounder<T, C::kTableBits>);
  const Vec<T> shifted = hn::MulAdd(x.high, Splat(1 / kLn2<T>), rounder + bias);
  const Vec<T> scale = shifted - rounder, steps = scale - bias;
  const Vec<T> r = hn::NegMulAdd(steps, Splat(C::kLn2[1]), hn::NegMulAdd(steps, Splat(C::kLn2[0]), x.high)) + x.low;
  const auto [entry, entryError] = LookUp(C::kExpTable, ToBits(shifted));
  const Vec<T> fraction = hn::MulAdd(r, Polynomial(kPolynomial, r), entryError);
#if ZOR_AVX512
  return Scale(hn::MulAdd(entry, fraction, entry), scale);
#else
  // The low bits of the shifted number are N (k + bias) + j.
  const auto exponent = hn::ShiftLeft<kFractionBits<T>>(hn::ShiftRight<C::kTableBits>(ToBits(shifted)));
  const Vec<T> power = FromBits(ToBits(entry) + exponent);
  return hn::MulAdd(power, fraction, power);
#endif
}

// Computes a result nearer to 1, and lets a last multiplication overflow or underflow.
template <class T>
HWY_NOINLINE Vec<T> ExpAnywhere(Sum<T> x) {
  constexpr int kBias = Limits<T>::max_exponent / 2;
  const Vec<T> high = Limit(x.high, T(-1.25) * kExpReach<T>, T(1.25) * kExpReach<T>);
  const auto large = high > Splat<T>(0);
  const Vec<T> bias = hn::IfThenElse(large, Splat<T>(-kBias), Splat<T>(kBias));
  const Vec<T> undo = hn::IfThenElse(large, Splat(TwoTo<T>(kBias)), Splat(TwoTo<T>(-kBias)));
  return ExpCore<Coefficients<T>::kExp, T>({high, hn::IfThenElseZero(high == x.high, x.low)}, bias) * undo;
}

// x as a Sum. The compiler drops the addition of -0, though not that of +0.
template <class T>
HWY_INLINE Sum<T> Plain(Vec<T> x) {
  return {x, Splat(-T(0))};
}

// ---- Logarithms

// x = 2^k * z, with z in [kLogStart, 2 kLogStart).
template <class T>
struct Reduced {
  Vec<T> k, z;
};

template <class T>
HWY_INLINE bool AllPositiveNormal(Vec<T> x) {
  return All(Within(x, Limits<T>::min(), TwoTo<T>(Limits<T>::max_exponent - 1)));
}

template <class T>
HWY_INLINE Reduced<T> Reduce(Vec<T> x) {
  const auto start = ToBits(Splat(Coefficients<T>::kLogStart));
  const auto moved = ToBits(x) + (ToBits(Splat<T>(1)) - start);
  return {Exponent(FromBits(moved)), FromBits(hn::And(moved, Splat(hwy::MantissaMask<T>())) + start)};
}

// For every positive finite x.
template <class T>
HWY_INLINE Reduced<T> ReduceAnywhere(Vec<T> x) {
  constexpr int kBias = Limits<T>::digits;
  const auto large = x > Splat<T>(1);
  const auto [k, z] = Reduce<T>(x * hn::IfThenElse(large, Splat(TwoTo<T>(-kBias)), Splat(TwoTo<T>(kBias))));
  return {k + hn::IfThenElse(large, Splat<T>(kBias), Splat<T>(-kBias)), z};
}

// `log` where x is positive and finite, and the logarithm's special values elsewhere.
template <class T>
HWY_INLINE Vec<T> WithSpecialLogs(Vec<T> x, Vec<T> log) {
  log = hn::IfThenElse(x < Splat(kInfinity<T>), log, x);
  log = hn::IfThenElse(x == Splat<T>(0), Splat(-kInfinity<T>), log);
  return hn::IfThenElse(x < Splat<T>(0), Splat(kNaN<T>), log);
}

template <auto kCore, class T>
HWY_NOINLINE Vec<T> LnAnywhere(Vec<T> x) {
  return WithSpecialLogs<T>(x, kCore(ReduceAnywhere<T>(x)));
}

template <auto kCore, class T>
HWY_INLINE void MapLn(const T* src, T* dst, size_t n) {
  const auto op = [](auto x) {
    return HWY_LIKELY(AllPositiveNormal<T>(x)) ? kCore(Reduce<T>(x)) : LnAnywhere<kCore, T>(x);
  };
  Map<2>(n, dst, op, src);
}

// k ln 2 + f + f^2 P(f), with f = z - 1.
template <const auto& kPolynomial>
HWY_INLINE Vec<float> LnByPolynomial(Reduced<float> x) {
  const Vec<float> f = x.z - Splat(1.0f);
  return hn::MulAdd(x.k, Splat(kLn2<float>), hn::MulAdd(f * f, Polynomial(kPolynomial, f), f));
}

// ln z = 2 atanh s, with s = f / (2 + f). Writing 2s as f - f^2/2 + s f^2/2 keeps the error of s out of the large
// terms.
HWY_INLINE Vec<double> LnByAtanh(Reduced<double> x) {
  using C = Coefficients<double>;
  const Vec<double> f = x.z - Splat(1.0), halfF = f * Splat(0.5), s = f / (x.z + Splat(1.0)), s2 = s * s;
  const Vec<double> small =
      hn::MulAdd(s, hn::MulAdd(s2, Polynomial(C::kLog53, s2), halfF * f), x.k * Splat(C::kLn2[1]));
  return hn::MulAdd(x.k, Splat(C::kLn2[0]), f + hn::NegMulAdd(halfF, f, small));
}

// ---- Powers

// y ln x with about ten bits to spare, as many as the exponential's range eats.
// ln x / 2 = k ln 2 / 2 + ln c / 2 + atanh s, where c is z rounded to a row of the table and s = (z - c) / (z + c).
template <class T>
HWY_INLINE Sum<T> PreciseLogOfPower(Reduced<T> x, Vec<T> y) {
  using C = Coefficients<T>;
  const auto row = hn::ShiftRight<kIndexShift<T>>(ToBits(x.z) + Splat(hwy::MakeUnsigned<T>{1} << (kIndexShift<T> - 1)));
  const Vec<T> c = FromBits(hn::ShiftLeft<kIndexShift<T>>(row));
  const Vec<T> d = x.z - c, inverse = Splat<T>(1) / (x.z + c), s = d * inverse, s2 = s * s;
  // z + c was rounded, but 2c + d is not.
  const Vec<T> sLow = hn::NegMulAdd(s, d, hn::NegMulAdd(s, c + c, d)) * inverse;

  const auto [entry, entryLow] = LookUp(C::kHalfLogTable, row);
  const Sum<T> large = ExactSum<T>(hn::MulAdd(x.k, Splat(C::kLn2[0] / 2), entry), s);
  const Vec<T> small = hn::MulAdd(x.k, Splat(C::kLn2[1] / 2), entryLow) + large.low + sLow;
  const Sum<T> half = ExactSum<T>(large.high, hn::MulAdd(s2, hn::MulAdd(s, Polynomial(C::kAtanh, s2), sLow), small));

  const Vec<T> twiceY = y + y, high = twiceY * half.high;
  return {high, hn::MulAdd(twiceY, half.low, hn::MulSub(twiceY, half.high, high))};
}

// y ln x to 37 bits, from ln z = 2 atanh s with s = (z - 1) / (z + 1).
HWY_INLINE Sum<double> RoughLogOfPower(Reduced<double> x, Vec<double> y) {
  const Vec<double> s = (x.z - Splat(1.0)) / (x.z + Splat(1.0));
  return Plain<double>(y * hn::MulAdd(s, Polynomial(Coefficients<double>::kLog37, s * s), x.k * Splat(kLn2<double>)));
}

template <auto kLogOfPower, const auto& kExpPolynomial, class T>
HWY_NOINLINE Vec<T> PowAnywhere(Vec<T> x, Vec<T> y) {
  const Vec<T> zero = Splat<T>(0), one = Splat<T>(1), base = hn::Abs(x);
  // An exponent this large is even, and takes every base but 1 out of range, as an infinite one does.
  constexpr T kHuge = TwoTo<T>(Limits<T>::max_exponent / 2);
  y = Limit(y, -kHuge, kHuge);

  const auto ordinary = hn::And(base > zero, base < Splat(kInfinity<T>));
  const Reduced<T> reduced = ReduceAnywhere<T>(base);
  const Sum<T> log = kLogOfPower(reduced, y);
  Vec<T> power = ExpCore<kExpPolynomial>(log);
  if (const auto done = hn::And(ordinary, InReach(log)); !All(done)) {
    // Even the rough form is precise here, so that it overflows when the true value does.
    Sum<T> precise = PreciseLogOfPower(reduced, y);
    precise.high = hn::IfThenElse(ordinary, precise.high, y * WithSpecialLogs<T>(base, zero));
    power = hn::IfThenElse(done, power, ExpAnywhere(precise));
  }

  const auto whole = hn::Trunc(y) == y;
  const auto odd = hn::And(whole, hn::Trunc(y * Splat<T>(0.5)) * Splat<T>(2) != y);
  power = FlipSign(power, hn::IfThenElseZero(odd, x));
  power = hn::IfThenElse(hn::AndNot(whole, hn::And(ordinary, x < zero)), Splat(kNaN<T>), power);
  return hn::IfThenElse(hn::Or(x == one, y == zero), one, power);
}

template <auto kLogOfPower, const auto& kExpPolynomial, class T>
HWY_INLINE void MapPow(const T* a, const T* b, T* dst, size_t n) {
  const auto op = [](auto x, auto y) {
    if (HWY_LIKELY(AllPositiveNormal<T>(x))) {
      const Sum<T> log = kLogOfPower(Reduce<T>(x), y);
      if (HWY_LIKELY(All(InReach(log)))) return ExpCore<kExpPolynomial>(log);
    }
    return PowAnywhere<kLogOfPower, kExpPolynomial, T>(x, y);
  };
  Map<1>(n, dst, op, a, b);
}

}  // namespace

template <Path P, class T>
void Exponential<P, T>::Exp(const T* src, T* dst, size_t n) {
  const auto op = [](auto x) {
#if ZOR_AVX512
    // The scaling overflows and underflows where e^x does, so only the reduction needs a bounded argument.
    return ExpCore<Coefficients<T>::kExp>(Plain<T>(Limit(x, -kExpLimit<T>, kExpLimit<T>)));
#else
    const Sum<T> sum = Plain<T>(x);
    return HWY_LIKELY(All(InReach(sum))) ? ExpCore<Coefficients<T>::kExp>(sum) : ExpAnywhere(sum);
#endif
  };
  Map<2>(n, dst, op, src);
}

template <Path P, class T>
void Exponential<P, T>::Ln(const T* src, T* dst, size_t n) {
  if constexpr (std::is_same_v<T, float>) {
    MapLn<LnByPolynomial<Coefficients<T>::kLog24>>(src, dst, n);
  } else {
    MapLn<LnByAtanh>(src, dst, n);
  }
}

template <Path P, class T>
void Exponential<P, T>::Pow(const T* a, const T* b, T* dst, size_t n) {
  MapPow<PreciseLogOfPower<T>, Coefficients<T>::kExp>(a, b, dst, n);
}

template <Path P>
void RoughExponential<P>::Ln21(const float* src, float* dst, size_t n) {
  MapLn<LnByPolynomial<Coefficients<float>::kLog21>>(src, dst, n);
}

template <Path P>
void RoughExponential<P>::Ln11(const float* src, float* dst, size_t n) {
  MapLn<LnByPolynomial<Coefficients<float>::kLog11>>(src, dst, n);
}

template <Path P>
void RoughExponential<P>::Pow26(const double* a, const double* b, double* dst, size_t n) {
  MapPow<RoughLogOfPower, Coefficients<double>::kExp26>(a, b, dst, n);
}

template struct Exponential<kPath, float>;
template struct Exponential<kPath, double>;
template struct RoughExponential<kPath>;

}  // namespace zor
