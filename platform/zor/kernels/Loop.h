// The loop that every array kernel shares. It owns unrolling, alignment and the tail.
#pragma once

#include <algorithm>
#include <type_traits>

#include "zor/kernels/Simd.h"

namespace zor {
inline namespace ZOR_PATH_NAMESPACE {

/// The number of elements from p to the next boundary between blocks of N.
template <size_t N, class T>
HWY_INLINE size_t ToBoundary(const T* p) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  return (0 - (sizeof(T) == 3 ? address * 11 : address / sizeof(T))) % N;  // Modulo 16, a third is 11.
}

/// Calls block(i, count, slot) for consecutive blocks that cover [0, n). count is N, except in the last block and, for
/// a long array, in a first one that brings `aligned` to a block boundary. slot is a constant below kUnroll that
/// differs between neighbouring whole blocks, for kernels that keep several accumulators.
template <size_t N, size_t kUnroll, class T, class Block>
HWY_INLINE HWY_FLATTEN void ForEachBlock(size_t n, const T* aligned, Block block) {
  constexpr std::integral_constant<size_t, 0> kFirstSlot;
  size_t i = 0;
  if (HWY_UNLIKELY(n > 16 * N)) {
    i = ToBoundary<N>(aligned);
    if (i != 0) block(0, i, kFirstSlot);
  }
  if constexpr (kUnroll > 1) {
    for (; i + kUnroll * N <= n; i += kUnroll * N) {
      Repeat<kUnroll>([&](auto slot) { block(i + slot * N, N, slot); });
    }
    if (i == n) return;
  }
  for (; i + N <= n; i += N) block(i, N, kFirstSlot);
  if (i != n) block(i, (n - i) % N, kFirstSlot);
}

/// An array of (re, im) pairs that a kernel sees as Split vectors.
template <class T>
struct Pairs {
  T* data;
};
template <class T>
HWY_INLINE Pairs<T> AsPairs(std::complex<T>* z) {
  return {reinterpret_cast<T*>(z)};
}
template <class T>
HWY_INLINE Pairs<const T> AsPairs(const std::complex<T>* z) {
  return {reinterpret_cast<const T*>(z)};
}

/// Two destination arrays that receive the halves of Split vectors.
template <class T>
struct Planes {
  T* re;
  T* im;
};

/// How Map moves elements [i, i + count) of an array, count <= N, into and out of registers. kWidth is the bytes that
/// an element takes in one register. Lanes past the count repeat the first element, and so raise no floating-point flag
/// that the data does not.
template <class Array>
struct Access;

template <class T>
struct Access<T*> {
  using Lane = std::remove_const_t<T>;
  static constexpr size_t kWidth = sizeof(T);
  static HWY_INLINE T* Start(T* p) { return p; }
  template <size_t N>
  static HWY_INLINE auto Load(T* p, size_t i, size_t count) {
    return LoadLanes(Tag<Lane, N>(), p + i, count, hn::Set(Tag<Lane, N>(), p[i]));
  }
  template <size_t N>
  static HWY_INLINE void Store(Vec<Lane, N> v, T* p, size_t i, size_t count) {
    StoreLanes(v, Tag<Lane, N>(), p + i, count);
  }
};

template <class T>
struct Access<const std::complex<T>*> {
  static constexpr size_t kWidth = 2 * sizeof(T);
  template <size_t N>
  static HWY_INLINE Vec<T> Load(const std::complex<T>* p, size_t i, size_t count) {
    return LoadLanes(Tag<T>(), reinterpret_cast<const T*>(p + i), 2 * count, Splat(p[i]));
  }
};

template <class T>
struct Access<std::complex<T>*> : Access<const std::complex<T>*> {
  static HWY_INLINE auto Start(std::complex<T>* p) { return p; }
  template <size_t N>
  static HWY_INLINE void Store(Vec<T> v, std::complex<T>* p, size_t i, size_t count) {
    StoreLanes(v, Tag<T>(), reinterpret_cast<T*>(p + i), 2 * count);
  }
};

template <class T>
struct Access<Pairs<T>> {
  using Lane = std::remove_const_t<T>;
  static constexpr size_t kWidth = sizeof(T);
  static HWY_INLINE auto Start(Pairs<T> z) { return reinterpret_cast<const std::complex<Lane>*>(z.data); }
  template <size_t N>
  static HWY_INLINE Split<Vec<Lane>> Load(Pairs<T> z, size_t i, size_t count) {
    const T* p = z.data + 2 * i;
    const auto fill = hn::OddEven(Splat(p[1]), Splat(p[0]));
    return Unzip(LoadLanes(Tag<Lane>(), p, 2 * count, fill),
                 2 * count > N ? LoadLanes(Tag<Lane>(), p + N, 2 * count - N, fill) : fill);
  }
  template <size_t N>
  static HWY_INLINE void Store(Split<Vec<Lane>> v, Pairs<T> z, size_t i, size_t count) {
    const auto [low, high] = Zip(v.re, v.im);
    StoreLanes(low, Tag<Lane>(), z.data + 2 * i, 2 * count);
    if (2 * count > N) StoreLanes(high, Tag<Lane>(), z.data + 2 * i + N, 2 * count - N);
  }
};

template <class T>
struct Access<Planes<T>> {
  static constexpr size_t kWidth = sizeof(T);
  static HWY_INLINE T* Start(Planes<T> z) { return z.re; }
  template <size_t N>
  static HWY_INLINE void Store(Split<Vec<T, N>> v, Planes<T> z, size_t i, size_t count) {
    StoreLanes(v.re, Tag<T, N>(), z.re + i, count);
    StoreLanes(v.im, Tag<T, N>(), z.im + i, count);
  }
};

/// dst[i] = op(src[i]...) for i < n, a vector at a time. dst may be one of the sources.
/// The widest element fills a whole vector, and narrower ones come in narrower vectors of as many lanes. An op that
/// widens further on its own says so with kMinWidth. Long ops want less unrolling.
template <size_t kUnroll = 4, size_t kMinWidth = 1, class Dst, class Op, class... Src>
HWY_INLINE HWY_FLATTEN void Map(size_t n, Dst dst, Op op, Src... src) {
  constexpr size_t N = kVectorBytes / std::max({kMinWidth, Access<Dst>::kWidth, Access<Src>::kWidth...});
  ForEachBlock<N, kUnroll>(n, Access<Dst>::Start(dst), [=](size_t i, size_t count, auto) {
    Access<Dst>::template Store<N>(op(Access<Src>::template Load<N>(src, i, count)...), dst, i, count);
  });
}

}  // namespace ZOR_PATH_NAMESPACE
}  // namespace zor
