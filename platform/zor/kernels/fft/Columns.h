// Transforms down the columns of a matrix that is one Pack wide. Every lane does the same, so this is a scalar FFT
// whose numbers happen to be Packs: decimation in time, in place, from rows in bit-reversed order.
//
// The first pass, which has no twiddle factors, takes the radix 4, 8 or 16 that the length leaves over. The middle
// passes have radix 8. The last has radix 4, because it writes the caller's arrays: its streams lie a power of two
// apart, split data has two for each, and more than eight of them overflow a set of the first-level cache.
#pragma once

#include "zor/kernels/Fft.h"
#include "zor/kernels/fft/Dft.h"
#include "zor/kernels/fft/Twiddles.h"

namespace zor::fft::ZOR_PATH_NAMESPACE {

inline constexpr size_t kMiddleRadix = 8;
inline constexpr size_t kLastRadix = 4;

/// i with its log2(n) bits in reverse order.
constexpr size_t ReverseBits(size_t i, size_t n) {
  auto bits = static_cast<std::uint32_t>(i);
  bits = (bits & 0x55555555) << 1 | (bits >> 1 & 0x55555555);
  bits = (bits & 0x33333333) << 2 | (bits >> 2 & 0x33333333);
  bits = (bits & 0x0f0f0f0f) << 4 | (bits >> 4 & 0x0f0f0f0f);
  bits = bits << 24 | (bits & 0xff00) << 8 | (bits >> 8 & 0xff00) | bits >> 24;
  return bits * n >> 32;
}

/// The matrix. A gap after every 64 rows spreads rows that are a power of two apart over the sets of the cache.
template <class T, size_t L = kLanes<T>>
struct Rows {
  Pack<T, L>* first;

  static constexpr size_t Footprint(size_t count) { return count + count / 64; }
  HWY_INLINE Pack<T, L>& operator[](size_t i) const { return first[Footprint(i)]; }
  /// (rows + i)[j] is rows[i + j] where i and j have no bit in common.
  HWY_INLINE Rows operator+(size_t i) const { return {first + Footprint(i)}; }
};

template <class T>
FftColumns PlanColumns(size_t length, TableWriter& tables) {
  const auto appendPass = [&]<size_t R>(std::integral_constant<size_t, R>, size_t n) {
    tables.Append<Twiddles<T, R>>(n / R, [step = 1.0 / n](auto& w, size_t k) { w.Compute(0, k * step); });
  };
  FftColumns columns{length, tables.StartTable(), nullptr};
  appendPass(std::integral_constant<size_t, kLastRadix>{}, length);
  columns.middlePasses = tables.StartTable();
  for (size_t n = length / kLastRadix; n > kLargestRadix; n /= kMiddleRadix) {
    appendPass(std::integral_constant<size_t, kMiddleRadix>{}, n);
  }
  return columns;
}

/// Makes point k + r stride, for each r, of a transform from point k of the R transforms that lie `stride` rows apart.
template <class T, size_t R, class Out>
HWY_INLINE void Combine(Rows<T> pointK, size_t stride, const Twiddles<T, R>& w, Out out) {
  const auto twiddled = [&](size_t r) {
    const Pack<T> x = pointK[ReverseBits(r, R) * stride].Held();
    return r == 0 ? x : x * w.Broadcast(r);
  };
  Dft<R>(twiddled, out);
}

template <size_t R, class T>
HWY_NOINLINE HWY_FLATTEN void FirstPass(Rows<T> rows, size_t count) {
  for (size_t i = 0; i < count; i += R) {
    const Rows<T> at = rows + i;
    Dft<R>([=](size_t r) { return at[ReverseBits(r, R)].Held(); }, [=](size_t k, Pack<T> x) { at[k] = x; });
  }
}

template <class T>
HWY_NOINLINE HWY_FLATTEN void MiddlePass(Rows<T> rows, size_t count, size_t stride,
                                         const Twiddles<T, kMiddleRadix>* w) {
  for (size_t i = 0; i < count; i += kMiddleRadix * stride) {
    for (size_t k = 0; k < stride; ++k) {
      const Rows<T> at = rows + (i + k);
      Combine(at, stride, w[k], [=](size_t r, Pack<T> x) { at[r * stride] = x; });
    }
  }
}

/// Transforms each run of `length` among `count` rows. It goes depth first, so that most passes stay in the cache.
template <class T>
void TransformRuns(Rows<T> rows, size_t count, size_t length, const Twiddles<T, kMiddleRadix>* w) {
  constexpr size_t kCachedRows = 16384 / sizeof(Pack<T>);
  if (count > length && count > kCachedRows) {
    TransformRuns(rows, count / 2, length, w);
    TransformRuns(rows + count / 2, count / 2, length, w);
  } else if (length > kLargestRadix) {
    const size_t stride = length / kMiddleRadix;
    TransformRuns(rows, count, stride, w + stride);
    MiddlePass(rows, count, stride, w);
  } else {
    WithConstant<4, kLargestRadix>(length, [=](auto radix) { FirstPass<radix>(rows, count); });
  }
}

/// Transforms at least 16 rows, and hands over the results as out(k, row k), which may write rows[k].
template <class T, class Out>
HWY_NOINLINE HWY_FLATTEN void TransformColumns(Rows<T> rows, const FftColumns& plan, Out out) {
  const size_t stride = plan.length / kLastRadix;
  TransformRuns(rows, plan.length, stride, static_cast<const Twiddles<T, kMiddleRadix>*>(plan.middlePasses));
  const auto* w = static_cast<const Twiddles<T, kLastRadix>*>(plan.lastPass);
  for (size_t k = 0; k < stride; ++k) {
    Combine(rows + k, stride, w[k], [=](size_t r, Pack<T> x) { out(k + r * stride, x); });
  }
}

template <class T>
void TransformInPlace(Rows<T> rows, const FftColumns& plan) {
  TransformColumns(rows, plan, [rows](size_t k, Pack<T> x) { rows[k] = x; });
}

}  // namespace zor::fft::ZOR_PATH_NAMESPACE
