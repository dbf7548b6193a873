#include "zor/kernels/Resampling.h"

#include <cstring>

#include "zor/kernels/Loop.h"

namespace zor {

// Works backwards and reads each group of inputs before writing its outputs, so that dst may be src.
template <Path P, class T>
void Resampling<P, T>::Up(const T* src, T* dst, size_t n, size_t factor, size_t phase) {
  constexpr size_t N = kLanes<T>;
  const Tag<T> d;
  if (factor <= N && n >= N) {
    // A vector of inputs makes `factor` vectors of outputs, each a shuffle with some lanes cleared.
    using Index = hwy::MakeSigned<T>;
    alignas(kVectorBytes) Index source[N * N];
    std::memset(source, -1, factor * kVectorBytes);
    for (size_t i = 0; i < N; ++i) source[i * factor + phase] = i;
    for (; n >= N; n -= N) {
      const auto inputs = hn::LoadU(d, src + n - N);
      for (size_t at = 0; at < factor * N; at += N) {
        const auto lanes = hn::Load(Tag<Index>(), source + at);
        const auto spread = hn::TableLookupLanes(inputs, hn::IndicesFromVec(d, lanes));
        hn::StoreU(hn::IfThenZeroElse(hn::RebindMask(d, lanes < Splat<Index>(0)), spread), d,
                   dst + (n - N) * factor + at);
      }
    }
  }
  while (n > 0) {
    const size_t count = HWY_MIN(n, N);
    n -= count;
    T inputs[N];
    std::memcpy(inputs, src + n, count * sizeof(T));
    std::memset(dst + n * factor, 0, count * factor * sizeof(T));
    for (size_t i = 0; i < count; ++i) dst[(n + i) * factor + phase] = inputs[i];
  }
}

template <Path P, class T>
void Resampling<P, T>::Down(const T* src, T* dst, size_t n, size_t factor) {
  if (factor == 1) return void(std::memmove(dst, src, n * sizeof(T)));
  if (factor == 2) {
    const auto op = [](auto pairs) { return pairs.re; };
    Map<2>(n - 1, dst, op, Pairs<const T>{src});  // The last sample may have no partner.
    dst[n - 1] = src[2 * (n - 1)];
    return;
  }
  for (size_t i = 0; i < n; ++i) dst[i] = src[i * factor];
}

template struct Resampling<kPath, float>;
template struct Resampling<kPath, double>;

}  // namespace zor
