#include "zor/kernels/Iir.h"

#include "zor/kernels/Loop.h"

namespace zor {
namespace {

HWY_INLINE float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
HWY_INLINE double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }

template <class T>
void Recurse(const T* src, T* dst, size_t n, const T* taps, T* s, size_t order) {
  const T *b = taps, *a = taps + order + 1;
  for (size_t i = 0; i < n; ++i) {
    const T x = src[i], y = order ? Fma(b[0], x, s[0]) : b[0] * x;
    for (size_t k = 1; k <= order; ++k) s[k - 1] = Fma(-a[k], y, k < order ? Fma(b[k], x, s[k]) : b[k] * x);
    dst[i] = y;
  }
}

}  // namespace

template <Path P, class T>
void Iir<P, T>::Filter(const T* src, T* dst, size_t n, IirChain<T>& chain) {
  for (size_t k = 0; k < chain.sections; ++k, src = dst) {
    Recurse(src, dst, n, chain.taps + k * 2 * (chain.order + 1), chain.delay + k * chain.order, chain.order);
  }
}

template struct Iir<kPath, float>;
template struct Iir<kPath, double>;

}  // namespace zor
