#include "zor/kernels/Arithmetic.h"

#include "zor/kernels/Loop.h"

namespace zor {
namespace {

template <class T>
constexpr bool kIsComplex = !std::is_floating_point_v<T>;

// The constant whose parts a kernel is given.
template <class T, class Part>
HWY_INLINE T Joined(Part re, Part im) {
  if constexpr (kIsComplex<T>) return T(re, im);
  return re;
}

template <class T, class V>
HWY_INLINE V Product(V a, V b) {
  if constexpr (kIsComplex<T>) return ComplexMul(a, b);
  return a * b;
}

// Smith's method: dividing through by the divisor's larger part avoids the squares that overflow and underflow.
// Unfused, so that the quotient equals the textbook scalar one bit for bit. This divisor varies from lane to lane.
template <class V>
class ComplexDivisor {
 public:
  explicit ComplexDivisor(Split<V> d) : realIsLarger_(hn::Abs(d.re) > hn::Abs(d.im)) {
    const V larger = Pick(d.re, d.im), smaller = Pick(d.im, d.re);
    ratio_ = smaller / larger;
    denominator_ = larger + ratio_ * smaller;
  }

  Split<V> Divide(Split<V> x) const {
    const V p = Pick(x.re, x.im), q = Pick(x.im, x.re);
    const V rp = ratio_ * p;
    return {(p + ratio_ * q) / denominator_, (Pick(q, rp) - Pick(rp, q)) / denominator_};
  }

 private:
  V Pick(V ifRealIsLarger, V otherwise) const { return hn::IfThenElse(realIsLarger_, ifRealIsLarger, otherwise); }

  hn::Mask<hn::DFromV<V>> realIsLarger_;
  V ratio_, denominator_;
};

// x with the sign of its odd lanes, its imaginary parts, turned. Adding it is subtracting them, bit for bit.
template <class V>
HWY_INLINE V TurnImaginary(V x) {
  using T = hn::TFromV<V>;
  return hn::Xor(x, Splat(std::complex<T>(0, -T(0))));
}

}  // namespace

template <Path P, class T>
void Arithmetic<P, T>::Add(const T* a, const T* b, T* dst, size_t n) {
  const auto op = [](auto x, auto y) { return x + y; };
  Map(n, dst, op, a, b);
}

template <Path P, class T>
void Arithmetic<P, T>::AddC(const T* src, Part re, Part im, T* dst, size_t n) {
  const auto op = [k = Splat(Joined<T>(re, im))](auto x) { return x + k; };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Arithmetic<P, T>::AddProduct(const T* a, const T* b, T* srcDst, size_t n) {
  const auto op = [](auto x, auto y, auto sum) {
    return kIsComplex<T> ? sum + ComplexMul(x, y) : hn::MulAdd(x, y, sum);
  };
  Map(n, srcDst, op, a, b, srcDst);
}

template <Path P, class T>
void Arithmetic<P, T>::Sub(const T* a, const T* b, T* dst, size_t n) {
  const auto op = [](auto x, auto y) { return y - x; };
  Map(n, dst, op, a, b);
}

template <Path P, class T>
void Arithmetic<P, T>::SubCRev(const T* src, Part re, Part im, T* dst, size_t n) {
  const auto op = [k = Splat(Joined<T>(re, im))](auto x) { return k - x; };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Arithmetic<P, T>::Mul(const T* a, const T* b, T* dst, size_t n) {
  const auto op = [](auto x, auto y) { return Product<T>(x, y); };
  Map(n, dst, op, a, b);
}

template <Path P, class T>
void Arithmetic<P, T>::MulC(const T* src, Part re, Part im, T* dst, size_t n) {
  const auto op = [k = Splat(Joined<T>(re, im))](auto x) { return Product<T>(x, k); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Arithmetic<P, T>::Div(const T* a, const T* b, T* dst, size_t n) {
  if constexpr (kIsComplex<T>) {
    const auto op = [](auto x, auto y) { return ComplexDivisor(x).Divide(y); };
    Map<1>(n, AsPairs<false>(dst), op, AsPairs<false>(a), AsPairs<false>(b));
  } else {
    const auto op = [](auto x, auto y) { return y / x; };
    Map(n, dst, op, a, b);
  }
}

// Smith's quotient as above, for one divisor. Which part is the larger is then known before the loop, and so are the
// order of each sum and the lanes it takes its terms from: the pairs need not be taken apart.
template <Path P, class T>
void Arithmetic<P, T>::DivC(const T* src, Part re, Part im, T* dst, size_t n) {
  if constexpr (kIsComplex<T>) {
    const auto abs = [](Part x) { return x < 0 ? -x : x; };
    const bool realIsLarger = abs(re) > abs(im);
    const Part larger = realIsLarger ? re : im, smaller = realIsLarger ? im : re;
    const Part ratio = smaller / larger;
    const auto r = Splat(ratio), denominator = Splat(larger + ratio * smaller);
    const auto swapped = [](auto x) { return hn::Reverse2(hn::DFromV<decltype(x)>(), x); };
    // (re + r im, im - r re) / denominator
    const auto ofRealLarger = [=](auto x) { return (x + TurnImaginary(swapped(x) * r)) / denominator; };
    // (r re + im, r im - re) / denominator
    const auto ofImaginaryLarger = [=](auto x) { return (x * r + TurnImaginary(swapped(x))) / denominator; };
    realIsLarger ? Map(n, dst, ofRealLarger, src) : Map(n, dst, ofImaginaryLarger, src);
  } else {
    const auto op = [k = Splat(re)](auto x) { return x / k; };
    Map(n, dst, op, src);
  }
}

template <Path P, class T>
void RealArithmetic<P, T>::AddProductC(const T* src, T c, T* srcDst, size_t n) {
  const auto op = [k = Splat(c)](auto x, auto sum) { return hn::MulAdd(x, k, sum); };
  Map(n, srcDst, op, src, srcDst);
}

template <Path P, class T>
void RealArithmetic<P, T>::DivCRev(const T* src, T c, T* dst, size_t n) {
  const auto op = [k = Splat(c)](auto x) { return k / x; };
  Map(n, dst, op, src);
}

template <Path P>
void ScaledArithmetic<P>::MulC(const short* src, short c, short* dst, size_t n, int scaleFactor) {
  const auto scaled = [=](auto scale) {
    const auto op = [scale, k = Splat<int>(c)](auto x) {
      return hn::DemoteTo(hn::DFromV<decltype(x)>(), scale(hn::PromoteTo(Tag<int>(), x) * k));
    };
    Map<2, sizeof(int)>(n, dst, op, src);
  };
  // A product has at most 31 bits, so longer shifts change nothing more: right gives 0 and left saturates.
  if (scaleFactor > 0) {
    scaled([bits = HWY_MIN(scaleFactor, 31)](auto v) { return ShiftRightToEven(v, bits); });
  } else {
    scaled([bits = -HWY_MAX(scaleFactor, -16)](auto v) {
      return hn::ShiftLeftSame(hn::Clamp(v, Splat(INT16_MIN), Splat(INT16_MAX)), bits);
    });
  }
}

template struct Arithmetic<kPath, float>;
template struct Arithmetic<kPath, double>;
template struct Arithmetic<kPath, std::complex<float>>;
template struct Arithmetic<kPath, std::complex<double>>;
template struct RealArithmetic<kPath, float>;
template struct RealArithmetic<kPath, double>;
template struct ScaledArithmetic<kPath>;

}  // namespace zor
