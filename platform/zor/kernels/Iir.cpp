// The recursion of each sample waits for the one before, so the plain loop is bound by the latency of two multiply-adds
// a sample. A float chain instead runs in double, a block of kIirBlock samples at a time: each output and the next
// state are a product of the section's block matrix with the state and the block's inputs, whose terms are independent.
// In double the block form is also far more accurate than the float recursion, even on narrow filters.
#include "zor/kernels/Iir.h"

#include "zor/kernels/Loop.h"

namespace zor {
namespace {

HWY_INLINE float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
HWY_INLINE double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }

// The recursion of the header, on taps of type C.
template <class T, class C>
HWY_INLINE void Recurse(const T* src, T* dst, size_t n, const C* taps, T* s, size_t order) {
  const C *b = taps, *a = taps + order + 1;
  for (size_t i = 0; i < n; ++i) {
    const T x = src[i], y = order ? Fma(T(b[0]), x, s[0]) : T(b[0]) * x;
    for (size_t k = 1; k <= order; ++k) {
      s[k - 1] = Fma(T(-a[k]), y, k < order ? Fma(T(b[k]), x, s[k]) : T(b[k]) * x);
    }
    dst[i] = y;
  }
}

constexpr size_t kLanesD = kLanes<double>, kChunk = 256;
using D = Tag<double>;
using VD = Vec<double>;

// Lane i of v in every lane.
template <size_t i>
HWY_INLINE VD Lane(VD v) {
  const D d;
  return hn::TableLookupLanes(v, hn::IndicesFromVec(d, hn::Set(hn::RebindToSigned<D>(), i)));
}

// Whether x[0] to x[len - 1] are all finite: their products with zero then add up to zero, and otherwise to a NaN.
HWY_INLINE bool AllFinite(const double* x, size_t len) {
  const D d;
  VD zeros = hn::Zero(d);
  size_t i = 0;
  for (; i + kLanesD <= len; i += kLanesD) zeros += hn::LoadU(d, x + i) * hn::Zero(d);
  bool all = hn::AllTrue(d, zeros == hn::Zero(d));
  for (; i < len; ++i) all &= x[i] - x[i] == 0;
  return all;
}

// One section of order N over len samples of x, in place, with the state s. The state stays in registers, within the
// rows of the latest block's product.
template <size_t N>
HWY_INLINE void Section(double* x, size_t len, const double* columns, const float* taps, double* s) {
  // An infinity or a NaN times a zero of the matrix would reach earlier outputs, so those take the recursion.
  if (HWY_UNLIKELY(!AllFinite(x, len))) return Recurse(x, x, len, taps, s, N);

  constexpr size_t kVectors = (kIirBlock + N + kLanesD - 1) / kLanesD;
  const D d;
  alignas(kVectorBytes) double rows[kVectors * kLanesD] = {};
  for (size_t k = 0; k < N; ++k) rows[kIirBlock + k] = s[k];
  VD last[kVectors];
  Repeat<kVectors>([&](auto r) { last[r] = hn::Load(d, rows + r * kLanesD); });

  size_t i = 0;
  for (; i + kIirBlock <= len; i += kIirBlock) {
    double* in = x + i;
    // Two sums halve the chains. The state's terms come last, so that the chain from one block's state to the next is
    // a permute, N / 2 multiply-adds and an addition.
    VD sums[2][kVectors];
    Repeat<kVectors>([&](auto r) { sums[0][r] = sums[1][r] = hn::Zero(d); });
    Repeat<kIirBlock>([&](auto j) {
      const VD value = hn::Set(d, in[j]);
      const double* column = columns + (N + j) * kIirBlockRows;
      // The rows above the sample's own are zeros.
      Repeat<kVectors>([&](auto r) {
        if constexpr ((r + 1) * kLanesD > j) {
          sums[j % 2][r] = hn::MulAdd(value, hn::Load(d, column + r * kLanesD), sums[j % 2][r]);
        }
      });
    });
    Repeat<N>([&](auto k) {
      constexpr size_t kRow = kIirBlock + k;
      const VD value = Lane<kRow % kLanesD>(last[kRow / kLanesD]);
      Repeat<kVectors>([&](auto r) {
        sums[k % 2][r] = hn::MulAdd(value, hn::Load(d, columns + k * kIirBlockRows + r * kLanesD), sums[k % 2][r]);
      });
    });
    Repeat<kVectors>([&](auto r) { last[r] = sums[0][r] + sums[1][r]; });
    Repeat<kIirBlock / kLanesD>([&](auto r) { hn::StoreU(last[r], d, in + r * kLanesD); });
  }
  Repeat<kVectors>([&](auto r) { hn::Store(last[r], d, rows + r * kLanesD); });
  for (size_t k = 0; k < N; ++k) s[k] = rows[kIirBlock + k];
  Recurse(x + i, x + i, len - i, taps, s, N);
}

template <size_t N>
void FilterInBlocks(const float* src, float* dst, size_t n, IirChain<float>& chain) {
  const D d;
  const hn::Rebind<float, D> f;
  const size_t columns = (N + kIirBlock) * kIirBlockRows;
  for (size_t m = 0; m < chain.sections * N; ++m) chain.wide[m] = chain.delay[m];
  for (size_t start = 0; start < n; start += kChunk) {
    const size_t len = n - start < kChunk ? n - start : kChunk;
    alignas(kVectorBytes) double x[kChunk];
    size_t i = 0;
    for (; i + kLanesD <= len; i += kLanesD) hn::Store(hn::PromoteTo(d, hn::LoadU(f, src + start + i)), d, x + i);
    for (; i < len; ++i) x[i] = src[start + i];
    for (size_t k = 0; k < chain.sections; ++k) {
      Section<N>(x, len, chain.blocks + k * columns, chain.taps + k * 2 * (N + 1), chain.wide + k * N);
    }
    for (i = 0; i + kLanesD <= len; i += kLanesD) hn::StoreU(hn::DemoteTo(f, hn::Load(d, x + i)), f, dst + start + i);
    for (; i < len; ++i) dst[start + i] = static_cast<float>(x[i]);
  }
  for (size_t m = 0; m < chain.sections * N; ++m) chain.delay[m] = static_cast<float>(chain.wide[m]);
}

// The recursion through kSections sections of order N at once, one sample at a time, with their taps and states in
// registers: the sections' chains overlap, and each keeps the plain arithmetic.
template <size_t N, size_t kSections, class T>
HWY_INLINE void RecurseTogether(const T* src, T* dst, size_t n, const T* taps, T* delay) {
  T b[kSections][N + 1], a[kSections][N + 1], s[kSections][N];
  for (size_t k = 0; k < kSections; ++k) {
    for (size_t m = 0; m <= N; ++m) b[k][m] = taps[k * 2 * (N + 1) + m], a[k][m] = -taps[k * 2 * (N + 1) + N + 1 + m];
    for (size_t m = 0; m < N; ++m) s[k][m] = delay[k * N + m];
  }
  for (size_t i = 0; i < n; ++i) {
    T x = src[i];
    Repeat<kSections>([&](auto k) {
      const T y = Fma(b[k][0], x, s[k][0]);
      Repeat<N - 1>([&](auto m) { s[k][m] = Fma(a[k][m + 1], y, Fma(b[k][m + 1], x, s[k][m + 1])); });
      s[k][N - 1] = Fma(a[k][N], y, b[k][N] * x);
      x = y;
    });
    dst[i] = x;
  }
  for (size_t k = 0; k < kSections; ++k) {
    for (size_t m = 0; m < N; ++m) delay[k * N + m] = s[k][m];
  }
}

// A cascade of biquads goes through up to kGroup sections at once, and a direct form of order up to kMaxBlockOrder
// through its one section.
constexpr size_t kGroup = 8;

void FilterTogether(const double* src, double* dst, size_t n, IirChain<double>& chain) {
  for (size_t k = 0; k < chain.sections; k += kGroup, src = dst) {
    const double* taps = chain.taps + k * 2 * (chain.order + 1);
    double* delay = chain.delay + k * chain.order;
    const size_t group = chain.sections - k < kGroup ? chain.sections - k : kGroup;
    Repeat<kGroup>([&](auto g) {
      if (chain.order == 2 && g + 1 == group) RecurseTogether<2, g + 1>(src, dst, n, taps, delay);
    });
    Repeat<kMaxBlockOrder>([&](auto order) {
      if (order + 1 != 2 && order + 1 == chain.order) RecurseTogether<order + 1, 1>(src, dst, n, taps, delay);
    });
  }
}

}  // namespace

template <Path P, class T>
void Iir<P, T>::Filter(const T* src, T* dst, size_t n, IirChain<T>& chain) {
  if constexpr (sizeof(T) == sizeof(float)) {
    if (chain.blocks) {
      bool done = false;
      Repeat<kMaxBlockOrder>([&](auto order) {
        if (order + 1 == chain.order) FilterInBlocks<order + 1>(src, dst, n, chain), done = true;
      });
      if (done) return;
    }
  } else if (chain.order >= 1 && chain.order <= kMaxBlockOrder) {
    return FilterTogether(src, dst, n, chain);
  }
  for (size_t k = 0; k < chain.sections; ++k, src = dst) {
    Recurse(src, dst, n, chain.taps + k * 2 * (chain.order + 1), chain.delay + k * chain.order, chain.order);
  }
}

template struct Iir<kPath, float>;
template struct Iir<kPath, double>;

}  // namespace zor
