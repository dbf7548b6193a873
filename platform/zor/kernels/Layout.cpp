/*
 * Fills, reverses, interleaves and deinterleaves arrays with the vectors of the path being
 * compiled. Fills and two-channel conversions go through Map, which takes care of alignment and
 * the tail. Flip runs its own vector loop, and other channel counts are copied one sample at a
 * time.
 */
#include "zor/kernels/Layout.h"

#include "zor/kernels/Loop.h"

namespace zor {

template <Path P, class T>
void Fill<P, T>::Set(T value, T* dst, size_t n) {
  Map(n, dst, [v = Splat(value)] { return v; });
}

// Works inwards from both ends and reads each pair before writing it, so that dst may be src.
template <Path P, class T>
void Layout<P, T>::Flip(const T* src, T* dst, size_t n) {
  const Tag<T> d;
  constexpr size_t N = kLanes<T>;
  size_t i = 0;
  // The last two vectors may overlap, and both stores then write the same values there: with N = 8
  // and n = 10, dst[2] to dst[7] get src[7] to src[2] from each.
  for (; 2 * i + N <= n; i += N) {
    const auto front = hn::LoadU(d, src + i), back = hn::LoadU(d, src + n - N - i);
    hn::StoreU(hn::Reverse(d, back), d, dst + i);
    hn::StoreU(hn::Reverse(d, front), d, dst + n - N - i);
  }
  for (; 2 * i < n; ++i) {
    const T front = src[i], back = src[n - 1 - i];
    dst[i] = back;
    dst[n - 1 - i] = front;
  }
}

template <Path P, class T>
void Layout<P, T>::Interleave(const T* const* src, size_t channels, T* dst, size_t frames) {
  if (channels == 2) {
    const auto op = [](auto left, auto right) { return Split<Vec<T>>{left, right}; };
    return Map<2>(frames, Pairs<T>{dst}, op, src[0], src[1]);
  }
  for (size_t frame = 0; frame < frames; ++frame) {
    for (size_t channel = 0; channel < channels; ++channel) *dst++ = src[channel][frame];
  }
}

template <Path P, class T>
void Layout<P, T>::Deinterleave(const T* src, size_t channels, T* const* dst, size_t frames) {
  if (channels == 2) {
    // Loading Pairs has already split the channels.
    const auto op = [](auto pairs) { return pairs; };
    return Map<2>(frames, Planes<T>{dst[0], dst[1]}, op, Pairs<const T>{src});
  }
  for (size_t frame = 0; frame < frames; ++frame) {
    for (size_t channel = 0; channel < channels; ++channel) dst[channel][frame] = *src++;
  }
}

// The bodies are defined here alone, so another element type needs its own line to link.
template struct Fill<kPath, unsigned char>;
template struct Fill<kPath, short>;
template struct Fill<kPath, int>;
template struct Fill<kPath, unsigned int>;
template struct Fill<kPath, float>;
template struct Fill<kPath, double>;
template struct Layout<kPath, float>;
template struct Layout<kPath, double>;

}  // namespace zor
