#include "zor/kernels/Arithmetic.h"

#include "zor/kernels/Loop.h"

namespace zor {
namespace {

template <class T>
constexpr bool kIsComplex = !std::is_floating_point_v<T>;

template <class T, class V>
HWY_INLINE V Product(V a, V b) {
  if constexpr (kIsComplex<T>) return ComplexMul(a, b);
  return a * b;
}

// Smith's method: dividing through by the divisor's larger part avoids the squares that overflow and underflow.
// Unfused, so that the quotient equals the textbook scalar one bit for bit.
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

}  // namespace

template <Path P, class T>
void Arithmetic<P, T>::Add(const T* a, const T* b, T* dst, size_t n) {
  const auto op = [](auto x, auto y) { return x + y; };
  Map(n, dst, op, a, b);
}

template <Path P, class T>
void Arithmetic<P, T>::AddC(const T* src, Constant c, T* dst, size_t n) {
  const auto op = [k = Splat(c)](auto x) { return x + k; };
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
void Arithmetic<P, T>::SubCRev(const T* src, Constant c, T* dst, size_t n) {
  const auto op = [k = Splat(c)](auto x) { return k - x; };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Arithmetic<P, T>::Mul(const T* a, const T* b, T* dst, size_t n) {
  const auto op = [](auto x, auto y) { return Product<T>(x, y); };
  Map(n, dst, op, a, b);
}

template <Path P, class T>
void Arithmetic<P, T>::MulC(const T* src, Constant c, T* dst, size_t n) {
  const auto op = [k = Splat(c)](auto x) { return Product<T>(x, k); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Arithmetic<P, T>::Div(const T* a, const T* b, T* dst, size_t n) {
  if constexpr (kIsComplex<T>) {
    const auto op = [](auto x, auto y) { return ComplexDivisor(x).Divide(y); };
    Map<1>(n, AsPairs(dst), op, AsPairs(a), AsPairs(b));
  } else {
    const auto op = [](auto x, auto y) { return y / x; };
    Map(n, dst, op, a, b);
  }
}

template <Path P, class T>
void Arithmetic<P, T>::DivC(const T* src, Constant c, T* dst, size_t n) {
  if constexpr (kIsComplex<T>) {
    const ComplexDivisor<Vec<typename T::value_type>> divisor({Splat(c.real()), Splat(c.imag())});
    const auto op = [&](auto x) { return divisor.Divide(x); };
    Map<1>(n, AsPairs(dst), op, AsPairs(src));
  } else {
    const auto op = [k = Splat(c)](auto x) { return x / k; };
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
