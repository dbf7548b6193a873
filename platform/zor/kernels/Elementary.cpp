#include "zor/kernels/Elementary.h"

#include "zor/kernels/Loop.h"
#include "zor/kernels/Numerics.h"

namespace zor {
namespace {

// dst[i] = offset + slope * i, computed in a type that holds every index exactly.
template <class Wide, class T>
HWY_INLINE void Ramp(T* dst, size_t n, Wide offset, Wide slope) {
  constexpr size_t N = kLanes<Wide>;
  const Vec<Wide> lanes = hn::Iota(Tag<Wide>(), 0);
  ForEachBlock<N, 4>(n, dst, [=](size_t i, size_t count, auto) {
    const Vec<Wide> y = hn::MulAdd(lanes + Splat<Wide>(static_cast<int>(i)), Splat(slope), Splat(offset));
    if constexpr (std::is_same_v<Wide, T>) {
      StoreLanes(y, Tag<T, N>(), dst + i, count);
    } else {
      StoreLanes(hn::DemoteTo(Tag<T, N>(), y), Tag<T, N>(), dst + i, count);
    }
  });
}

}  // namespace

template <Path P, class T>
void Elementary<P, T>::Abs(const T* src, T* dst, size_t n) {
  const auto op = [](auto x) { return hn::Abs(x); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::Sqr(const T* src, T* dst, size_t n) {
  const auto op = [](auto x) { return x * x; };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::Sqrt(const T* src, T* dst, size_t n) {
  const auto op = [](auto x) { return hn::Sqrt(x); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::Round(const T* src, T* dst, size_t n) {
  // Adding a whole half would round the number just below it up to 1.
  const Vec<T> almostHalf = Splat(T(0.5) - Limits<T>::epsilon() / 4);
  const auto op = [=](auto x) { return hn::Trunc(x + hn::CopySignToAbs(almostHalf, x)); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::Slope(T* dst, size_t n, T offset, T slope) {
  if (n <= size_t{1} << Limits<T>::digits) return Ramp<T>(dst, n, offset, slope);
  Ramp<double>(dst, n, offset, slope);
}

template <Path P, class T>
void Elementary<P, T>::Normalize(const T* src, T* dst, size_t n, T sub, T div) {
  const auto op = [=](auto x) { return (x - Splat(sub)) / Splat(div); };
  Map(n, dst, op, src);
}

// x86's maximum and minimum are level > x ? level : x and level < x ? level : x, down to NaN and the sign of zero.
// One step is shorter than a comparison and a blend, which matters when a block of samples is limited in place.
template <Path P, class T>
void Elementary<P, T>::LT(const T* src, T* dst, size_t n, T level) {
  const auto op = [=](auto x) { return hn::Max(Splat(level), x); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::GT(const T* src, T* dst, size_t n, T level) {
  const auto op = [=](auto x) { return hn::Min(Splat(level), x); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::LTVal(const T* src, T* dst, size_t n, T level, T value) {
  const auto op = [=](auto x) {
    x = InRegister(x);  // Compared and blended, from one load.
    return hn::IfThenElse(x < Splat(level), Splat(value), x);
  };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::GTVal(const T* src, T* dst, size_t n, T level, T value) {
  const auto op = [=](auto x) {
    x = InRegister(x);  // Compared and blended, from one load.
    return hn::IfThenElse(x > Splat(level), Splat(value), x);
  };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::LTGT(const T* src, T* dst, size_t n, T low, T high) {
  const auto op = [=](auto x) { return Limit(x, low, high); };
  Map(n, dst, op, src);
}

template <Path P, class T>
void Elementary<P, T>::LTInv(const T* src, T* dst, size_t n, T level) {
  const auto op = [least = Splat(level)](auto x) {
    // Adding zero turns -0 into +0.
    return Splat<T>(1) / hn::CopySignToAbs(hn::Max(least, hn::Abs(x)), x + Splat<T>(0));
  };
  Map(n, dst, op, src);
}

// One Newton step from the processor's estimate: within 2^-28. AVX2 has no estimate for double, and divides.
template <Path P>
void RoughElementary<P>::Inv26(const double* src, double* dst, size_t n) {
  const auto op = [one = Splat(1.0)](auto x) {
#if ZOR_AVX512
    const auto estimate = EstimateInverse(x), error = hn::NegMulAdd(x, estimate, one);
    const auto refined = hn::MulAdd(estimate, error, estimate);
    const auto usable = hn::Abs(error) < Splat(0x1p-13);  // Unless x or the estimate is zero or infinite.
    if (HWY_LIKELY(All(usable))) return refined;
    return hn::IfThenElse(usable, refined, one / x);
#else
    return one / x;
#endif
  };
  Map(n, dst, op, src);
}

template struct Elementary<kPath, float>;
template struct Elementary<kPath, double>;
template struct RoughElementary<kPath>;

}  // namespace zor
