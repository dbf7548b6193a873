// Magnitudes, inverses and the polar form. Extreme numbers take a branch of their own, mostly out of line.
// The worst errors are those that scripts/accuracy finds on either CPU path.
#include "zor/kernels/Complex.h"

#include <numbers>

#include "zor/kernels/Coefficients.h"
#include "zor/kernels/Loop.h"
#include "zor/kernels/Numerics.h"

namespace zor {
namespace {

// ---- Magnitudes

template <class V>
HWY_INLINE V Norm(Split<V> z) {
  return hn::MulAdd(z.re, z.re, z.im * z.im);
}

// Between this and its inverse, a norm has lost nothing to underflow and has a normal inverse.
template <class T>
constexpr T kLeastNorm = Limits<T>::min() / Limits<T>::epsilon() / Limits<T>::epsilon();

template <class V, class T = hn::TFromV<V>>
HWY_INLINE auto IsModerate(V norm) {
  return Within(norm, kLeastNorm<T>, 1 / kLeastNorm<T>);
}

// The square root of a positive normal number, to 0.6 ulp. With AVX-512, Newton's steps outrun the divider.
template <class V, class T = hn::TFromV<V>>
HWY_INLINE V Root(V x) {
#if ZOR_AVX512
  const V inverse = EstimateInverseSqrt(x);
  V root = x * inverse, halfInverse = inverse * Splat<T>(0.5);
  if constexpr (std::is_same_v<T, double>) {
    const V error = hn::NegMulAdd(root, halfInverse, Splat(0.5));
    root = hn::MulAdd(root, error, root);
    halfInverse = hn::MulAdd(halfInverse, error, halfInverse);
  }
  return hn::MulAdd(hn::NegMulAdd(root, root, x), halfInverse, root);
#else
  return hn::Sqrt(x);
#endif
}

// z * factor, with a power of two for which the norm is normal unless z is zero or not finite.
template <class V, class T = hn::TFromV<V>>
struct Rescaled {
  explicit Rescaled(Split<V> original) {
    constexpr T kStep = TwoTo<T>(Limits<T>::max_exponent * 11 / 16);
    const V up = Splat(kStep), down = Splat(1 / kStep), one = Splat<T>(1), before = Norm(original);
    const auto tiny = before<Splat(kLeastNorm<T>), huge = before> Splat(1 / kLeastNorm<T>);
    factor = hn::IfThenElse(tiny, up, hn::IfThenElse(huge, down, one));
    undo = hn::IfThenElse(tiny, down, hn::IfThenElse(huge, up, one));
    z = {original.re * factor, original.im * factor};
    norm = Norm(z);
    zero = norm == Splat<T>(0);
    infinite = hn::Or(hn::IsInf(z.re), hn::IsInf(z.im));
  }

  Split<V> z;
  V factor, undo, norm;
  hn::Mask<hn::DFromV<V>> zero, infinite;
};

// Inline: a call from the loop would have every call of the kernel realign its stack, to keep vectors across it.
template <class V>
HWY_INLINE V HypotAnywhere(V re, V im) {
  const Rescaled<V> s({re, im});
  const V finite = hn::IfThenZeroElse(s.zero, Root(s.norm) * s.undo);
  return hn::IfThenElse(s.infinite, Splat(kInfinity<hn::TFromV<V>>), finite);
}

// The parts come apart: g++ otherwise keeps a copy of the pair on the stack for the call that seldom happens.
template <class V>
HWY_INLINE V Hypot(V re, V im) {
  const V norm = Norm<V>({re, im});
  return HWY_LIKELY(All(IsModerate(norm))) ? Root(norm) : HypotAnywhere(re, im);
}

// ---- Inverses

template <class V>
HWY_INLINE Split<V> Select(hn::Mask<hn::DFromV<V>> mask, Split<V> yes, Split<V> no) {
  return {hn::IfThenElse(mask, yes.re, no.re), hn::IfThenElse(mask, yes.im, no.im)};
}

// conj(z) / |z| / max(|z|, level), with no product that could leave the range.
template <class V, class T = hn::TFromV<V>>
HWY_NOINLINE Split<V> InverseAnywhere(V re, V im, V level) {
  const Rescaled<V> s({re, im});
  const V zero = Splat<T>(0), magnitude = Root(s.norm);
  const auto raised = magnitude < level * s.factor;
  const V first = hn::IfThenElse(raised, magnitude, s.norm), second = hn::IfThenElse(raised, level, s.undo);
  const Split<V> inverse{s.z.re / first / second, hn::Neg(s.z.im) / first / second};
  return Select(s.infinite, {zero, zero}, Select(s.zero, {Splat<T>(1) / hn::Abs(level), zero}, inverse));
}

// ---- Angles

using Floats = Vec<float>;
using C = Coefficients<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// The angle of z, from the ratio of its smaller part to its larger one.
HWY_INLINE Floats Angle(Split<Floats> z, Floats ratio) {
  Floats angle = ratio * Polynomial(C::kAtan, ratio * ratio);
  angle = hn::IfThenElse(hn::Abs(z.im) > hn::Abs(z.re), Splat(kPi / 2) - angle, angle);
  angle = hn::IfNegativeThenElse(z.re, Splat(kPi) - angle, angle);
  return hn::CopySignToAbs(angle, z.im);
}

HWY_INLINE Floats Ratio(Split<Floats> z) {
  const Floats a = hn::Abs(z.re), b = hn::Abs(z.im);
  return hn::Min(a, b) / hn::Max(b, a);  // In this order, a NaN in either part reaches the quotient.
}

HWY_NOINLINE Split<Floats> PolarAnywhere(Floats re, Floats im) {
  // Equal parts may be 0 / 0, which counts as 0, or inf / inf, which counts as 1.
  const Floats ofEqualParts = hn::IfThenZeroElse(re == Splat(0.0f), Splat(1.0f));
  return {HypotAnywhere(re, im),
          Angle({re, im}, hn::IfThenElse(hn::Abs(re) == hn::Abs(im), ofEqualParts, Ratio({re, im})))};
}

// A phase as quadrant * pi/2 + rest. The quadrant is in the low bits of its lanes.
struct Quadrants {
  Floats quadrant, rest;
};

constexpr float kLargePhase = 0x1p20f;

// Subtracts the multiple of pi/2 in three parts (Cody and Waite).
HWY_INLINE Quadrants ReduceSmall(Floats phase) {
  const Floats rounder = Splat(kRounder<float>);
  const Floats quadrant = hn::MulAdd(phase, Splat(2 / kPi), rounder);
  for (const float part : C::kHalfPi) phase = hn::NegMulAdd(quadrant - rounder, Splat(part), phase);
  return {quadrant, phase};
}

// Multiplies by 192 bits of 2/pi in parts whose products are exact, and drops the whole turns (Payne and Hanek).
template <class Half>
HWY_INLINE Row<Half> ReduceLarge(Half phase) {
  const Vec<double> x = hn::PromoteTo(Tag<double>(), phase);
  Vec<double> quadrant = Splat<double>(kRounder<float>), rest = Splat(0.0);
  for (const double part : Coefficients<double>::kTwoOverPi) {
    const Vec<double> turns = x * Splat(part / 4);
    rest = hn::MulAdd(turns - hn::Round(turns), Splat(4.0), rest);
    quadrant += hn::Round(rest);
    rest -= hn::Round(rest);
  }
  const hn::DFromV<Half> d;
  return {hn::DemoteTo(d, quadrant), hn::DemoteTo(d, rest * Splat(std::numbers::pi / 2))};
}

HWY_NOINLINE Quadrants ReduceAnywhere(Floats phase) {
  const Tag<float> d;
  const hn::Half<Tag<float>> half;
  const auto low = ReduceLarge(hn::LowerHalf(half, phase)), high = ReduceLarge(hn::UpperHalf(half, phase));
  const auto isSmall = hn::Abs(phase) < Splat(kLargePhase);
  const Quadrants small = ReduceSmall(phase);
  return {hn::IfThenElse(isSmall, small.quadrant, hn::Combine(d, high.first, low.first)),
          hn::IfThenElse(isSmall, small.rest, hn::Combine(d, high.second, low.second))};
}

HWY_INLINE Split<Floats> Cartesian(Floats magnitude, Floats phase) {
  const auto [quadrant, r] =
      HWY_LIKELY(All(hn::Abs(phase) < Splat(kLargePhase))) ? ReduceSmall(phase) : ReduceAnywhere(phase);
  const Floats r2 = r * r, cos = Polynomial(C::kCos, r2), sin = r * Polynomial(C::kSin, r2);
  // An odd quadrant turns by a right angle, and the quadrant's second bit by two.
  const Floats odd = FromBits(hn::ShiftLeft<31>(ToBits(quadrant)));
  magnitude = FlipSign(magnitude, FromBits(hn::ShiftLeft<30>(ToBits(quadrant))));
  return {magnitude * hn::IfNegativeThenElse(odd, hn::Neg(sin), cos),
          magnitude * hn::IfNegativeThenElse(odd, cos, sin)};
}

}  // namespace

template <Path P, class T>
void Complex<P, T>::Magnitude(const T* re, const T* im, T* dst, size_t n) {
  const auto op = [](auto x, auto y) { return Hypot(x, y); };
  Map<2>(n, dst, op, re, im);
}

template <Path P, class T>
void Complex<P, T>::Magnitude(const std::complex<T>* src, T* dst, size_t n) {
  const auto op = [](auto z) { return Hypot(z.re, z.im); };
  Map<2>(n, dst, op, AsPairs(src));
}

// Unfused, so that it equals the plain expression bit for bit.
template <Path P, class T>
void Complex<P, T>::PowerSpectr(const std::complex<T>* src, T* dst, size_t n) {
  const auto op = [](auto z) { return z.re * z.re + z.im * z.im; };
  Map(n, dst, op, AsPairs(src));
}

// conj(z) / max(|z|^2, |z| level).
template <Path P, class T>
void Complex<P, T>::LTInv(const std::complex<T>* src, std::complex<T>* dst, size_t n, T level) {
  const auto op = [least = Splat(level)](auto z) {
    const Vec<T> norm = Norm(z), divisor = hn::Max(Root(norm) * least, norm), factor = Splat<T>(1) / divisor;
    const Split<Vec<T>> inverse{z.re * factor, hn::Neg(z.im) * factor};
    const auto moderate = hn::And(IsModerate(norm), IsModerate(divisor));
    return HWY_LIKELY(All(moderate)) ? inverse : Select(moderate, inverse, InverseAnywhere(z.re, z.im, least));
  };
  Map<1>(n, AsPairs(dst), op, AsPairs(src));
}

template <Path P>
void Polar<P>::FromCart(const std::complex<float>* src, float* magnitude, float* phase, size_t n) {
  const auto op = [](Split<Floats> z) {
    const Floats norm = Norm(z);
    if (HWY_UNLIKELY(!All(IsModerate(norm)))) return PolarAnywhere(z.re, z.im);
    return Split<Floats>{Root(norm), Angle(z, Ratio(z))};
  };
  Map<1>(n, Planes<float>{magnitude, phase}, op, AsPairs(src));
}

template <Path P>
void Polar<P>::ToCart(const float* magnitude, const float* phase, std::complex<float>* dst, size_t n) {
  const auto op = [](Floats m, Floats p) { return Cartesian(m, p); };
  // A result takes the room of two arguments. In place, the upper half of what is left can go without harming the rest.
  const bool inPlace = AsPairs(dst).data == magnitude || AsPairs(dst).data == phase;
  while (n > 0) {
    const size_t start = inPlace && n > kLanes<float> ? (n + 1) / 2 : 0;
    Map<1>(n - start, AsPairs(dst + start), op, magnitude + start, phase + start);
    n = start;
  }
}

template struct Complex<kPath, float>;
template struct Complex<kPath, double>;
template struct Polar<kPath>;

}  // namespace zor
