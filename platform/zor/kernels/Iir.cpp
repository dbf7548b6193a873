// The recursion of each sample waits for the one before, so the plain loop is bound by the latency of two multiply-adds
// a sample. A float chain instead runs in double, a block of kIirBlock samples at a time: each output and the next
// state are a product of the section's block matrix with the state and the block's inputs, whose terms are independent.
// In double the block form is also far more accurate than the float recursion, even on narrow filters. A cascade of
// as many biquads as a vector has double lanes, in either type, goes through a wavefront instead, one section a lane.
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

// Runs a float chain in double, a chunk at a time: filter(x, len) takes each chunk in place, and finds the state of the
// sections in chain.wide, where it stays until the call ends.
template <class Filter>
HWY_INLINE void InDouble(const float* src, float* dst, size_t n, IirChain<float>& chain, Filter filter) {
  const D d;
  const hn::Rebind<float, D> f;
  const size_t state = chain.sections * chain.order;
  for (size_t m = 0; m < state; ++m) chain.wide[m] = chain.delay[m];
  for (size_t start = 0; start < n; start += kChunk) {
    const size_t len = n - start < kChunk ? n - start : kChunk;
    alignas(kVectorBytes) double x[kChunk];
    size_t i = 0;
    for (; i + kLanesD <= len; i += kLanesD) hn::Store(hn::PromoteTo(d, hn::LoadU(f, src + start + i)), d, x + i);
    for (; i < len; ++i) x[i] = src[start + i];
    filter(x, len);
    for (i = 0; i + kLanesD <= len; i += kLanesD) hn::StoreU(hn::DemoteTo(f, hn::Load(d, x + i)), f, dst + start + i);
    for (; i < len; ++i) dst[start + i] = static_cast<float>(x[i]);
  }
  for (size_t m = 0; m < state; ++m) chain.delay[m] = static_cast<float>(chain.wide[m]);
}

template <size_t N>
void FilterInBlocks(const float* src, float* dst, size_t n, IirChain<float>& chain) {
  const size_t columns = (N + kIirBlock) * kIirBlockRows;
  InDouble(src, dst, n, chain, [&](double* x, size_t len) {
    for (size_t k = 0; k < chain.sections; ++k) {
      Section<N>(x, len, chain.blocks + k * columns, chain.taps + k * 2 * (N + 1), chain.wide + k * N);
    }
  });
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

// Up to kLanesD biquads as a wavefront, one section in each lane: at step t, section k works on sample t - k, with
// the output of section k - 1 from the step before. The arithmetic is that of the plain recursion, bit for bit, and a
// step waits for two multiply-adds and a permute, whatever the number of sections. At the start and the end of a call,
// the lanes that have no sample keep their state; the lanes past the group are idle.
template <bool kAllActive>
HWY_INLINE void Step(const double* src, double* dst, size_t t, size_t n, size_t group, const VD (&c)[5], VD& y,
                     VD (&s)[2]) {
  const D d;
  const hn::RebindToSigned<D> di;
  const auto fromBelow = hn::IndicesFromVec(d, hn::Max(hn::Iota(di, -1), hn::Zero(di)));
  const VD u = hn::IfThenElse(hn::FirstN(d, 1), hn::Set(d, t < n ? src[t] : 0), hn::TableLookupLanes(y, fromBelow));
  const VD out = hn::MulAdd(c[0], u, s[0]);
  const VD s0 = hn::MulAdd(c[3], out, hn::MulAdd(c[1], u, s[1])), s1 = hn::MulAdd(c[4], out, c[2] * u);
  if constexpr (kAllActive) {
    y = out;
    s[0] = s0;
    s[1] = s1;
  } else {
    const VD lag = hn::Set(d, static_cast<double>(t)) - hn::ConvertTo(d, hn::Iota(di, 0));
    const auto active = hn::And(lag >= hn::Zero(d), lag < hn::Set(d, static_cast<double>(n)));
    y = hn::IfThenElse(active, out, y);
    s[0] = hn::IfThenElse(active, s0, s[0]);
    s[1] = hn::IfThenElse(active, s1, s[1]);
  }
  // The last section's output, for sample t + 1 - group.
  if (t + 1 >= group) {
    const auto last = hn::IndicesFromVec(d, hn::Set(di, static_cast<int64_t>(group - 1)));
    dst[t + 1 - group] = hn::GetLane(hn::TableLookupLanes(y, last));
  }
}

template <class C>
void Wavefront(const double* src, double* dst, size_t n, const C* taps, double* delay, size_t group) {
  const D d;
  alignas(kVectorBytes) double lanes[7][kLanesD] = {};
  for (size_t k = 0; k < group; ++k) {
    const C* t = taps + 6 * k;
    const double row[7] = {t[0], t[1], t[2], -double(t[4]), -double(t[5]), delay[2 * k], delay[2 * k + 1]};
    for (size_t r = 0; r < 7; ++r) lanes[r][k] = row[r];
  }
  const VD c[5] = {hn::Load(d, lanes[0]), hn::Load(d, lanes[1]), hn::Load(d, lanes[2]), hn::Load(d, lanes[3]),
                   hn::Load(d, lanes[4])};
  VD s[2] = {hn::Load(d, lanes[5]), hn::Load(d, lanes[6])}, y = hn::Zero(d);
  const size_t full = group - 1 < n ? group - 1 : n;
  size_t t = 0;
  for (; t < full; ++t) Step<false>(src, dst, t, n, group, c, y, s);
  for (; t < n; ++t) Step<true>(src, dst, t, n, group, c, y, s);
  for (; t < n + group - 1; ++t) Step<false>(src, dst, t, n, group, c, y, s);
  hn::Store(s[0], d, lanes[5]);
  hn::Store(s[1], d, lanes[6]);
  for (size_t k = 0; k < group; ++k) delay[2 * k] = lanes[5][k], delay[2 * k + 1] = lanes[6][k];
}

// A cascade of biquads, through wavefronts of up to kLanesD sections each, with taps of type C.
template <class C>
void Cascade(const double* src, double* dst, size_t n, const C* taps, double* delay, size_t sections) {
  for (size_t k = 0; k < sections; k += kLanesD, src = dst) {
    Wavefront(src, dst, n, taps + 6 * k, delay + 2 * k, sections - k < kLanesD ? sections - k : kLanesD);
  }
}

// A cascade of biquads goes through wavefronts, and a direct form of order up to kMaxBlockOrder through its one
// section.
void FilterTogether(const double* src, double* dst, size_t n, IirChain<double>& chain) {
  if (chain.order == 2 && chain.sections > 1) return Cascade(src, dst, n, chain.taps, chain.delay, chain.sections);
  Repeat<kMaxBlockOrder>([&](auto order) {
    if (order + 1 == chain.order) RecurseTogether<order + 1, 1>(src, dst, n, chain.taps, chain.delay);
  });
}

// A float cascade that fills a wavefront's lanes runs through it in double, with the taps that the float filter has.
void FloatWavefront(const float* src, float* dst, size_t n, IirChain<float>& chain) {
  InDouble(src, dst, n, chain,
           [&](double* x, size_t len) { Cascade(x, x, len, chain.taps, chain.wide, chain.sections); });
}

}  // namespace

template <Path P, class T>
void Iir<P, T>::Filter(const T* src, T* dst, size_t n, IirChain<T>& chain) {
  if constexpr (sizeof(T) == sizeof(float)) {
    if (chain.blocks && chain.order == 2 && chain.sections >= kLanesD) return FloatWavefront(src, dst, n, chain);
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
