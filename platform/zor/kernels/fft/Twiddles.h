// Roots of unity, and the tables that hold them.
#pragma once

#include <numbers>

#include "zor/kernels/fft/Pack.h"

namespace zor::fft::ZOR_PATH_NAMESPACE {

/// The Taylor series of cos(u pi / 2) in the even terms and of sin(u pi / 2) in the odd ones, each coefficient in two
/// parts.
struct QuarterTurnSeries {
  static constexpr size_t kTerms = 18;
  double high[kTerms], low[kTerms];

  constexpr QuarterTurnSeries() : high(), low() {
    long double term = 1;
    for (size_t i = 0; i < kTerms; ++i) {
      high[i] = static_cast<double>(term);
      low[i] = static_cast<double>(term - high[i]);
      term *= (i % 2 ? -1 : 1) * std::numbers::pi_v<long double> / 2 / (i + 1);
    }
  }
};

/// e^(-2 pi i turns), to be rounded to T, where `turns` is a multiple of 2^-29.
/// It reduces exactly to an eighth of a turn on either side of an axis, and sums the series there with the leading
/// terms in extra precision. A double is within 0.7 ulp; a float is correctly rounded but for the closest of calls.
template <class T, size_t L>
HWY_INLINE Pack<double, L> UnitRoot(Vec<double, L> turns) {
  static constexpr QuarterTurnSeries kSeries;
  constexpr size_t kTerms = sizeof(T) == 4 ? 12 : kSeries.kTerms;
  const auto set = [](double x) { return hn::Set(Tag<double, L>(), x); };

  const auto quarters = (turns - hn::Round(turns)) * set(4);
  const auto axis = hn::Round(quarters), u = quarters - axis, u2 = u * u;

  auto cos = set(kSeries.high[kTerms - 2]), sin = set(kSeries.high[kTerms - 1]);
  HWY_UNROLL(8)
  for (size_t i = kTerms - 4; i >= 4; i -= 2) {
    cos = hn::MulAdd(cos, u2, set(kSeries.high[i]));
    sin = hn::MulAdd(sin, u2, set(kSeries.high[i + 1]));
  }
  const auto cosHigh = hn::MulAdd(u2, set(kSeries.high[2]), set(1));
  const auto cosLow = hn::MulAdd(u2, set(kSeries.high[2]), set(1) - cosHigh);
  cos = cosHigh + hn::MulAdd(hn::MulAdd(cos, u2, set(kSeries.low[2])), u2, cosLow);
  sin = hn::MulAdd(hn::MulAdd(sin, u2, set(kSeries.high[3])), u2, set(kSeries.low[1]));
  sin = hn::MulAdd(u, set(kSeries.high[1]), u * sin);

  const Pack<double, L> ofAxis{set(1) - hn::Abs(axis), axis * (hn::Abs(axis) - set(2))};  // (-i)^axis
  return Pack<double, L>{cos, hn::Neg(sin)} * ofAxis;
}

/// An entry of a table: N twiddle factors, for the lanes of one Pack or for N whole Packs.
template <class T, size_t N>
struct Twiddles {
  T re[N], im[N];

  /// The factors e^(-2 pi i (first + j step)) for j < N, in `Order`.
  template <class Order = NaturalOrder>
  HWY_NOINLINE void Compute(double first, double step) {
    constexpr size_t L = HWY_MIN(N, kLanes<double>);
    static constexpr auto kOrder = [] {
      Twiddles<double, N> order{};
      for (size_t lane = 0; lane < N; ++lane) order.re[lane] = Order::Element(lane, N);
      return order;
    }();
    const Tag<double, L> d;
    for (size_t i = 0; i < N; i += L) {
      const auto w = UnitRoot<T, L>(hn::MulAdd(hn::LoadU(d, kOrder.re + i), hn::Set(d, step), hn::Set(d, first)));
      if constexpr (sizeof(T) == 4) {
        Pack<T, L>{hn::DemoteTo(Tag<T, L>(), w.re), hn::DemoteTo(Tag<T, L>(), w.im)}.Store(re + i, im + i);
      } else {
        w.Store(re + i, im + i);
      }
    }
  }

  HWY_INLINE auto Load() const { return Pack<T, N>::Load(re, im); }
  HWY_INLINE Pack<T> Broadcast(size_t j) const { return {Splat(re[j]), Splat(im[j])}; }
};

/// Hands out the memory of a plan's tables. Without any memory, it only adds up their sizes.
class TableWriter {
 public:
  explicit TableWriter(void* memory) : memory_(static_cast<char*>(memory)) {}

  /// Appends `count` entries to the current table, each written by fill(entry, index).
  template <class Entry, class Fill>
  void Append(size_t count, Fill fill) {
    for (size_t i = 0; memory_ && i < count; ++i) fill(reinterpret_cast<Entry*>(memory_ + size_)[i], i);
    size_ += count * sizeof(Entry);
  }

  const void* StartTable() {
    size_ = (size_ + kVectorBytes - 1) / kVectorBytes * kVectorBytes;
    return memory_ ? memory_ + size_ : nullptr;
  }

  size_t Size() const { return size_; }

 private:
  char* memory_;
  size_t size_ = 0;
};

}  // namespace zor::fft::ZOR_PATH_NAMESPACE
