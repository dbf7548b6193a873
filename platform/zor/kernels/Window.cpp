// Each value of a window is computed from its own index, in double precision, so no error builds up along the window.
#include "zor/kernels/Window.h"

#include <limits>
#include <numbers>

#include "zor/kernels/Loop.h"

namespace zor {
namespace {

using V = Vec<double>;
constexpr size_t N = kLanes<double>;

template <class T, class From>
HWY_INLINE Vec<T, N> ConvertedTo(From v) {
  if constexpr (sizeof(T) < sizeof(hn::TFromV<From>)) {
    return hn::DemoteTo(Tag<T, N>(), v);
  } else if constexpr (sizeof(T) > sizeof(hn::TFromV<From>)) {
    return hn::PromoteTo(Tag<T, N>(), v);
  } else {
    return v;
  }
}

// dst[i] = src[i] * shape(the distance from i to the nearer end), with the product in the given precision.
template <class Precision, class T, class Shape>
HWY_INLINE HWY_FLATTEN void Apply(const T* src, T* dst, size_t n, Shape shape) {
  const auto multiply = [=](size_t i, size_t count, Vec<Precision, N> w) {
    const auto x = ConvertedTo<Precision>(Access<const T*>::template Load<N>(src, i, count));
    Access<T*>::template Store<N>(ConvertedTo<T>(x * w), dst, i, count);
  };
  V index = hn::Iota(Tag<double>(), 0);
  size_t i = 0;
  for (; 2 * (i + N) <= n; i += N, index += Splat<double>(N)) {
    const auto w = ConvertedTo<Precision>(shape(index));
    multiply(i, N, w);
    multiply(n - i - N, N, hn::Reverse(Tag<Precision, N>(), w));
  }
  // The middle, where the halves meet within a vector or two.
  for (const size_t end = n - i; i < end; i += N, index += Splat<double>(N)) {
    const V distance = hn::Max(hn::Min(index, Splat<double>(n - 1) - index), Splat(0.0));
    multiply(i, end - i, ConvertedTo<Precision>(shape(distance)));
  }
}

HWY_INLINE V Polynomial(V x, const double* coefficients, size_t degree) {
  V sum = Splat(coefficients[degree]);
  while (degree-- > 0) sum = hn::MulAdd(sum, x, Splat(coefficients[degree]));
  return sum;
}

// Taylor's coefficients of Q in sin(u pi/2) = u + u (1 - u^2) Q(u^2), a form that is exact at u = -1, 0 and 1.
// The first one left out is below 2^-59.
struct SineSeries {
  static constexpr size_t kDegree = 9;
  double q[kDegree + 1] = {};

  constexpr SineSeries() {
    constexpr long double kHalfPi = std::numbers::pi_v<long double> / 2;
    long double term = kHalfPi, sum = -1;
    for (size_t k = 0; k <= kDegree; ++k) {
      sum += term;
      q[k] = static_cast<double>(sum);
      term *= -kHalfPi * kHalfPi / ((2 * k + 2) * (2 * k + 3));
    }
  }
};
constexpr SineSeries kSine;

// 1/2 - cos(2 pi i / (n - 1)) / 2, as 1/2 + sin(u pi/2) / 2 with u from -1 at the end to 1 in the middle.
HWY_INLINE V Hann(V i, size_t n) {
  const double last = n - 1;
  const V u = hn::MulSub(i, Splat(4.0), Splat(last)) * Splat(1 / last);
  const V sine = hn::MulAdd(u * hn::NegMulAdd(u, u, Splat(1.0)), Polynomial(u * u, kSine.q, kSine.kDegree), u);
  return hn::MulAdd(sine, Splat(0.5), Splat(0.5));
}

}  // namespace

template <Path P, class T>
void Window<P, T>::Bartlett32(const T* src, T* dst, size_t n) {
  Apply<float>(src, dst, n, [slope = Splat(2.0 / (n - 1))](V i) { return i * slope; });
}

template <Path P, class T>
void Window<P, T>::Bartlett(const T* src, T* dst, size_t n) {
  Apply<T>(src, dst, n, [middle = Splat(0.5 * (n - 1))](V i) { return i / middle; });
}

template <Path P, class T>
void Window<P, T>::RaisedCosine(const T* src, T* dst, size_t n, double edge) {
  Apply<T>(src, dst, n, [=](V i) { return hn::MulAdd(Hann(i, n), Splat(1 - edge), Splat(edge)); });
}

// (1 - cos 2x) / 2 is 4 h (1 - h), where h is Hann's (1 - cos x) / 2.
template <Path P, class T>
void Window<P, T>::Blackman(const T* src, T* dst, size_t n, double alpha) {
  Apply<T>(src, dst, n, [=](V i) {
    const V h = Hann(i, n);
    return hn::MulAdd(hn::NegMulAdd(h, h, h) * Splat(4.0), Splat(alpha), h);
  });
}

// I0(x) is the sum of (x^2 / 4)^k / k!^2, and here x^2 = alpha^2 i (n - 1 - i): a polynomial with positive terms in
// i (n - 1 - i). It magnifies the error of its argument by up to beta / 2, so that is only scaled by a power of two.
template <Path P, class T>
void Window<P, T>::Kaiser(const T* src, T* dst, size_t n, double alpha) {
  constexpr size_t kMaxDegree = 255;  // The largest beta takes 230.
  constexpr double kNegligible = std::numeric_limits<T>::epsilon() / 16;
  const double last = n - 1;
  double unit = 0.5;
  while (4 * unit <= last) unit *= 2;

  const double peakArgument = last * last / (4 * unit * unit), ratio = alpha * alpha * unit * unit / 4;
  double coefficients[kMaxDegree + 1];
  coefficients[0] = 1;
  size_t degree = 0;
  for (double term = 1, sum = 1; term > kNegligible * sum && degree < kMaxDegree; sum += term) {
    ++degree;
    const double factor = ratio / static_cast<double>(degree * degree);
    coefficients[degree] = coefficients[degree - 1] * factor;
    term *= factor * peakArgument;
  }

  const V peak = Polynomial(Splat(peakArgument), coefficients, degree);
  Apply<T>(src, dst, n, [&, scale = Splat(1 / (unit * unit))](V i) {
    return Polynomial(i * (Splat(last) - i) * scale, coefficients, degree) / peak;
  });
}

template struct Window<kPath, float>;
template struct Window<kPath, double>;

}  // namespace zor
