// The loop that every array kernel shares. It owns unrolling, alignment and the tail.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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
/// a long array, in those that bring `aligned` to a boundary of kAlign elements. slot is a constant below kUnroll that
/// differs between neighbouring whole blocks, for kernels that keep several accumulators. A kernel that does better
/// with kUnroll whole blocks at once than with one at a time passes group(i), which then does blocks i, i + N, ...
template <size_t N, size_t kUnroll, size_t kAlign = N, class T, class Block, class Group = std::nullptr_t>
HWY_INLINE HWY_FLATTEN void ForEachBlock(size_t n, const T* aligned, Block block, const Group& group = nullptr) {
  constexpr std::integral_constant<size_t, 0> kFirstSlot;
  size_t i = 0;
  if (HWY_UNLIKELY(n > 16 * N)) {
    const size_t head = ToBoundary<kAlign>(aligned);
    for (; i + N <= head; i += N) block(i, N, kFirstSlot);
    if (i != head) block(i, head - i, kFirstSlot);
    i = head;
  }
  if constexpr (kUnroll > 1) {
    for (; i + kUnroll * N <= n; i += kUnroll * N) {
      if constexpr (std::is_null_pointer_v<Group>) {
        Repeat<kUnroll>([&](auto slot) { block(i + slot * N, N, slot); });
      } else {
        group(i);
      }
    }
    if (i == n) return;
  }
  for (; i + N <= n; i += N) block(i, N, kFirstSlot);
  if (i != n) block(i, (n - i) % N, kFirstSlot);
}

/// An array of (re, im) pairs that a kernel sees as Split vectors. Unless kInOrder, their lanes hold the pairs in
/// another order, which takes fewer shuffles: for an op from pairs to pairs alone, which puts them back where they
/// were.
template <class T, bool kInOrder = true>
struct Pairs {
  T* data;
};
template <bool kInOrder = true, class T>
HWY_INLINE Pairs<T, kInOrder> AsPairs(std::complex<T>* z) {
  return {reinterpret_cast<T*>(z)};
}
template <bool kInOrder = true, class T>
HWY_INLINE Pairs<const T, kInOrder> AsPairs(const std::complex<T>* z) {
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

  // Blocks of N lanes that are narrower than a register are stored a whole register at a time, which costs less than
  // several narrow stores. They are loaded one at a time, for a load that widens on the way costs no more than a plain
  // one, and splitting a whole register would lengthen each block's way to its result.
  static constexpr size_t PerRegister(size_t n) { return std::max<size_t>(kLanes<Lane> / n, 1); }
  template <size_t N, size_t kCount>
  static HWY_INLINE void StoreBlocks(const std::array<Vec<Lane, N>, kCount>& blocks, T* p, size_t i) {
    constexpr size_t R = PerRegister(N);
    Repeat<kCount / R>(
        [&](auto k) { hn::StoreU(Join<R * N, k * R, N>(blocks), Tag<Lane, R * N>(), p + i + k * R * N); });
  }

 private:
  // Blocks first, first + 1, ... joined into kCount lanes.
  template <size_t kCount, size_t first, size_t N, class Blocks>
  static HWY_INLINE Vec<Lane, kCount> Join(const Blocks& blocks) {
    if constexpr (kCount == N) {
      return blocks[first];
    } else {
      return hn::Combine(Tag<Lane, kCount>(), Join<kCount / 2, first + kCount / 2 / N, N>(blocks),
                         Join<kCount / 2, first, N>(blocks));
    }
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

template <class T, bool kInOrder>
struct Access<Pairs<T, kInOrder>> {
  using Lane = std::remove_const_t<T>;
  static constexpr size_t kWidth = sizeof(T);
  static HWY_INLINE auto Start(Pairs<T, kInOrder> z) { return reinterpret_cast<const std::complex<Lane>*>(z.data); }
  template <size_t N>
  static HWY_INLINE Split<Vec<Lane>> Load(Pairs<T, kInOrder> z, size_t i, size_t count) {
    const T* p = z.data + 2 * i;
    const auto fill = hn::OddEven(Splat(p[1]), Splat(p[0]));
    const auto low = LoadLanes(Tag<Lane>(), p, 2 * count, fill);
    const auto high = 2 * count > N ? LoadLanes(Tag<Lane>(), p + N, 2 * count - N, fill) : fill;
    if constexpr (kInOrder) return Unzip(low, high);
    return UnzipBlockwise(low, high);
  }
  template <size_t N>
  static HWY_INLINE void Store(Split<Vec<Lane>> v, Pairs<T, kInOrder> z, size_t i, size_t count) {
    const auto [low, high] = kInOrder ? Zip(v.re, v.im) : ZipBlockwise(v.re, v.im);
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

/// Whether Map stores the blocks of N elements of an array through whole registers: those of a plain array that are
/// narrower than one. StoreBlocks moves kCount blocks, whole registers or a block at a time.
template <class Array>
inline constexpr bool kHasBlocks = requires {
  Access<Array>::PerRegister(1);
};
template <size_t N, class Array>
inline constexpr bool kInBlocks = (Access<Array>::kWidth * N < kVectorBytes) && kHasBlocks<Array>;

/// How many blocks of N elements of an array Map stores through one register.
template <size_t N, class Array>
constexpr size_t BlocksPerRegister() {
  return kInBlocks<N, Array> ? kVectorBytes / (Access<Array>::kWidth * N) : 1;
}

template <size_t N, size_t kCount, class Array>
HWY_INLINE auto LoadBlocks(Array a, size_t i) {
  std::array<decltype(Access<Array>::template Load<N>(a, i, N)), kCount> blocks;
  Repeat<kCount>([&](auto k) { blocks[k] = Access<Array>::template Load<N>(a, i + k * N, N); });
  return blocks;
}

template <size_t N, size_t kCount, class Array, class V>
HWY_INLINE void StoreBlocks(const std::array<V, kCount>& blocks, Array a, size_t i) {
  if constexpr (kInBlocks<N, Array>) {
    Access<Array>::template StoreBlocks<N, kCount>(blocks, a, i);
  } else {
    Repeat<kCount>([&](auto k) { Access<Array>::template Store<N>(blocks[k], a, i + k * N, N); });
  }
}

/// dst[i] = op(src[i]...) for i < n, a vector at a time. dst may be one of the sources.
/// The widest element fills a whole vector, and narrower ones come in narrower vectors of as many lanes. An op that
/// widens further on its own says so with kMinWidth. Long ops want less unrolling.
template <size_t kUnroll = 4, size_t kMinWidth = 1, class Dst, class Op, class... Src>
HWY_INLINE HWY_FLATTEN void Map(size_t n, Dst dst, Op op, Src... src) {
  constexpr size_t N = kVectorBytes / std::max({kMinWidth, Access<Dst>::kWidth, Access<Src>::kWidth...});
  const auto block = [=](size_t i, size_t count, auto) {
    Access<Dst>::template Store<N>(op(Access<Src>::template Load<N>(src, i, count)...), dst, i, count);
  };
  constexpr size_t R = BlocksPerRegister<N, Dst>();
  // AVX2 narrows 16-byte halves as cheaply on their way out to memory as in registers.
  if constexpr (ZOR_AVX512 && R > 1 && kUnroll % R == 0) {
    // A register's worth of every source is read before any of it is stored, so dst may still be one of them.
    const auto group = [=](size_t i) {
      Repeat<kUnroll / R>([&](auto r) {
        [&](const auto&... blocks) {
          std::array<decltype(op(blocks[0]...)), R> results;
          Repeat<R>([&](auto k) { results[k] = op(blocks[k]...); });
          StoreBlocks<N>(results, dst, i + r * R * N);
        }(LoadBlocks<N, R>(src, i + r * R * N)...);
      });
    };
    ForEachBlock<N, kUnroll, R * N>(n, Access<Dst>::Start(dst), block, group);
  } else {
    ForEachBlock<N, kUnroll>(n, Access<Dst>::Start(dst), block);
  }
}

}  // namespace ZOR_PATH_NAMESPACE
}  // namespace zor
