// A real transform of 2n points is a complex one of n points, z[j] = x[2j] + i x[2j + 1], whose spectrum Z tangles
// those of the even and the odd samples. With w = -i e^(-2 pi i k / 2n), the real signal's spectrum is
//   X[k] = (s + w d) / 2  and  X[n - k] = conj(s - w d) / 2,  where  s, d = Z[k] +- conj(Z[n - k]).
// The same formulas with conj(w) lead from X back to Z.
#pragma once

#include "zor/kernels/fft/Dft.h"
#include "zor/kernels/fft/Twiddles.h"

namespace zor::fft::ZOR_PATH_NAMESPACE {

/// The table has w for this many k at most. Later stretches of k multiply those by a factor of their own.
inline constexpr size_t kUntanglingStretch = 2048;

template <class T>
const void* PlanUntangling(size_t n, TableWriter& tables) {
  const void* table = tables.StartTable();
  WithConstant<1, kLanes<T>>(n / 2, [&](auto L) {
    tables.Append<Twiddles<T, L>>(HWY_MIN(n / 2, kUntanglingStretch) / L, [=, turn = 0.5 / n](auto& w, size_t i) {
      w.template Compute<BlockwiseOrder<T>>(0.25 + (1 + i * L) * turn, turn);
    });
  });
  return table;
}

/// Does `count` bins from `first` on, and their mirror images. twiddle(i) gives w for the i-th Pack of them.
template <bool kInverse, size_t L, class T, class Twiddle>
HWY_INLINE void UntangleStretch(const T* from, T* to, size_t n, size_t first, size_t count, Twiddle twiddle) {
  const InterleavedArray<const T> src{from};
  const InterleavedArray<T> dst{to};
  const auto half = hn::Set(Tag<T, L>(), 0.5);
  for (size_t i = 0; i < count / L; ++i) {
    const size_t k = first + i * L, mirror = n - k - (L - 1);
    const Pack<T, L> x = src.template Load<L>(k), y = src.template Load<L>(mirror).Reversed();
    const Pack<T, L> s{x.re + y.re, x.im - y.im}, d{x.re - y.re, x.im + y.im};
    Pack<T, L> w = twiddle(i);
    w = {w.re * half, w.im * (kInverse ? hn::Neg(half) : half)};
    const Pack<T, L> wd = w * d;
    dst.Store(k, Pack<T, L>{hn::MulAdd(half, s.re, wd.re), hn::MulAdd(half, s.im, wd.im)});
    dst.Store(mirror, Pack<T, L>{hn::MulSub(half, s.re, wd.re), hn::NegMulAdd(half, s.im, wd.im)}.Reversed());
  }
}

/// Bins 1 to n - 1, from Z to X or back. dst may be src.
template <bool kInverse, class T>
HWY_NOINLINE HWY_FLATTEN void Untangle(const T* src, T* dst, size_t n, const void* table) {
  WithConstant<1, kLanes<T>>(n / 2, [=](auto L) {
    const auto* w = static_cast<const Twiddles<T, L>*>(table);
    UntangleStretch<kInverse, L>(src, dst, n, 1, HWY_MIN(n / 2, kUntanglingStretch),
                                 [=](size_t i) { return w[i].Load(); });
  });
  for (size_t k = kUntanglingStretch; k < n / 2; k += kUntanglingStretch) {
    Twiddles<T, 1> coarse;
    coarse.Compute(0.5 * k / n, 0);
    const auto* w = static_cast<const Twiddles<T, kLanes<T>>*>(table);
    UntangleStretch<kInverse, kLanes<T>>(src, dst, n, k + 1, kUntanglingStretch,
                                         [=, factor = coarse.Broadcast(0)](size_t i) { return w[i].Load() * factor; });
  }
}

}  // namespace zor::fft::ZOR_PATH_NAMESPACE
