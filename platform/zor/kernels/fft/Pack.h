// What the FFT computes with, a Pack of complex numbers, and how Packs enter and leave the caller's arrays.
#pragma once

#include <type_traits>

#include "zor/kernels/Simd.h"

namespace zor::fft::ZOR_PATH_NAMESPACE {

/// L complex numbers. With the parts in separate registers, a butterfly needs no shuffles.
template <class T, size_t L = kLanes<T>>
struct Pack {
  Vec<T, L> re, im;

  static HWY_INLINE Pack Load(const T* re, const T* im) {
    return Pack{hn::LoadU(Tag<T, L>(), re), hn::LoadU(Tag<T, L>(), im)}.Held();
  }
  HWY_INLINE void Store(T* toRe, T* toIm) const {
    hn::StoreU(re, Tag<T, L>(), toRe);
    hn::StoreU(im, Tag<T, L>(), toIm);
  }
  /// Each part is used twice, and loading it twice would make the passes wait for the load ports.
  HWY_INLINE Pack Held() const { return {InRegister(re), InRegister(im)}; }

  HWY_INLINE Pack Reversed() const { return {hn::Reverse(Tag<T, L>(), re), hn::Reverse(Tag<T, L>(), im)}; }

  HWY_INLINE Pack operator+(Pack b) const { return {re + b.re, im + b.im}; }
  HWY_INLINE Pack operator-(Pack b) const { return {re - b.re, im - b.im}; }
  HWY_INLINE Pack operator*(Pack b) const {
    return {hn::NegMulAdd(im, b.im, re * b.re), hn::MulAdd(im, b.re, re * b.im)};
  }
};

// An array loads and stores its elements [i, i + L) as a Pack. Its Order says which of them goes into which lane.

struct NaturalOrder {
  static constexpr size_t Element(size_t lane, size_t) { return lane; }
};

/// The order that comes of separating (re, im) pairs without moving them out of their 16-byte block, which is far
/// cheaper than the natural one: each block takes half of its lanes from the first vector and half from the second.
/// The tables and the transposition make up for it at no cost. Reversing the lanes still reverses the elements.
template <class T>
struct BlockwiseOrder {
  static constexpr size_t Element(size_t lane, size_t lanes) {
    constexpr size_t kHalf = 8 / sizeof(T);
    if (lanes <= 2 * kHalf) return lane;
    return lane / (2 * kHalf) * kHalf + lane % kHalf + lane / kHalf % 2 * (lanes / 2);
  }
};

template <class Element>
struct SplitArray {
  using T = std::remove_const_t<Element>;
  using Order = NaturalOrder;
  Element *re, *im;

  template <size_t L>
  HWY_INLINE Pack<T, L> Load(size_t i) const {
    return Pack<T, L>::Load(re + i, im + i);
  }
  template <size_t L>
  HWY_INLINE void Store(size_t i, Pack<T, L> x) const {
    x.Store(re + i, im + i);
  }
  bool Overlaps(SplitArray<T> dst) const { return re == dst.re || im == dst.im || re == dst.im || im == dst.re; }
};

template <class Element>
struct InterleavedArray {
  using T = std::remove_const_t<Element>;
  using Order = BlockwiseOrder<T>;
  Element* pairs;

  template <size_t L>
  HWY_INLINE Pack<T, L> Load(size_t i) const {
    const auto [low, high] = Pack<T, L>::Load(pairs + 2 * i, pairs + 2 * i + L);
    const auto [re, im] = UnzipBlockwise(low, high);
    return {re, im};
  }
  template <size_t L>
  HWY_INLINE void Store(size_t i, Pack<T, L> x) const {
    const auto [low, high] = ZipBlockwise(x.re, x.im);
    Pack<T, L>{low, high}.Store(pairs + 2 * i, pairs + 2 * i + L);
  }
  bool Overlaps(InterleavedArray<T> dst) const { return pairs == dst.pairs; }
};

/// An array with the real and the imaginary parts exchanged.
template <class Array>
struct Exchanged : Array {
  template <size_t L>
  HWY_INLINE auto Load(size_t i) const {
    const auto x = Array::template Load<L>(i);
    return decltype(x){x.im, x.re};
  }
  template <size_t L>
  HWY_INLINE void Store(size_t i, Pack<typename Array::T, L> x) const {
    Array::Store(i, decltype(x){x.im, x.re});
  }
};

/// A source times a real factor.
template <class Array>
struct Scaled : Array {
  typename Array::T factor;

  template <size_t L>
  HWY_INLINE auto Load(size_t i) const {
    const auto x = Array::template Load<L>(i);
    const auto scale = hn::Set(Tag<typename Array::T, L>(), factor);
    return decltype(x){x.re * scale, x.im * scale};
  }
};

/// Transposes an L x L matrix: first the squares of one block's width, within the blocks, then the blocks themselves.
/// Each stage is a perfect shuffle, which moves one bit of the index from the row to the column.
template <class V, size_t L, size_t kDone = 1>
HWY_INLINE void Transpose(V (&v)[L]) {
  if constexpr (kDone < L) {
    constexpr size_t kBlock = HWY_MIN(L, 16 / sizeof(hn::TFromV<V>));
    V next[L];
    HWY_UNROLL(8)
    for (size_t i = 0; i < L / 2; ++i) {
      if constexpr (kDone < kBlock) {
        const size_t row = i / (kBlock / 2) * kBlock + i % (kBlock / 2);
        const auto [low, high] = ZipBlockwise(v[row], v[row + kBlock / 2]);
        next[2 * i] = low, next[2 * i + 1] = high;
      } else {
        const size_t row = i / kBlock * 2 * kBlock + i % kBlock;
        const auto [even, odd] = UnzipBlocks(v[row], v[row + kBlock]);
        next[i] = even, next[i + L / 2] = odd;
      }
    }
    HWY_UNROLL(16)
    for (size_t i = 0; i < L; ++i) v[i] = next[i];
    Transpose<V, L, 2 * kDone>(v);
  }
}

/// Calls out(j, column j) for each column of a tile, whose rows and columns both have their lanes in `Order`.
template <class Order, class T, size_t L, class Out>
HWY_INLINE void ForEachColumn(const Pack<T, L> (&tile)[L], Out out) {
  Vec<T, L> re[L], im[L];
  HWY_UNROLL(16)
  for (size_t i = 0; i < L; ++i) re[i] = tile[Order::Element(i, L)].re, im[i] = tile[Order::Element(i, L)].im;
  Transpose(re);
  Transpose(im);
  HWY_UNROLL(16)
  for (size_t i = 0; i < L; ++i) out(Order::Element(i, L), Pack<T, L>{re[i], im[i]});
}

}  // namespace zor::fft::ZOR_PATH_NAMESPACE
