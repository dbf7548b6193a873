// The forward complex transform, at every length.
//
// The N = N1 N2 points are a matrix of N1 rows and N2 columns, and the transform takes two steps:
//   1. Transform the columns, multiply element (k, j) by e^(-2 pi i k j / N), and transpose.
//   2. Transform the new columns. The spectrum is then in its natural order.
// Neighbouring columns fill the lanes in both steps, so only the transposition moves anything across lanes.
//
// The three algorithms differ in N1, and in where the matrix stays between the steps:
//   small    N1 is the lanes of a Pack    in registers
//   medium   N1 is the lanes of a Pack    in the work buffer
//   large    N1 is about sqrt(N)          in the destination
#pragma once

#include <bit>

#include "zor/kernels/fft/Columns.h"

namespace zor::fft::ZOR_PATH_NAMESPACE {

template <class T>
inline constexpr size_t kLargestSmall = kLargestRadix* kLanes<T>;
/// Beyond 4 MiB the data, the work buffer and the table of the medium algorithm crowd each other out of the cache.
template <class T>
inline constexpr size_t kLargestMedium = (4 << 20) / (2 * sizeof(T));

// ---- Small and medium

/// N1, which must not exceed N2: short transforms take narrower vectors.
template <class T>
constexpr size_t PackWidth(size_t n) {
  size_t lanes = kLanes<T>;
  while (lanes * lanes > n) lanes /= 2;
  return lanes;
}

/// Each tile of L columns has the factors of its rows 1 to L - 1.
template <class T, class Order>
const void* PlanFirstStep(size_t n, TableWriter& tables) {
  const void* table = tables.StartTable();
  WithConstant<1, kLanes<T>>(PackWidth<T>(n), [&](auto L) {
    for (size_t j = 0; j < n / L; j += L) {
      tables.Append<Twiddles<T, L>>(L - 1, [j, turn = 1.0 / n](auto& w, size_t i) {
        w.template Compute<Order>((i + 1) * j * turn, (i + 1) * turn);
      });
    }
  });
  return table;
}

/// Step 1 for the L columns from j on.
template <class Src, class T, size_t L>
HWY_INLINE void FirstStep(Src src, size_t n2, size_t j, const void* table, Rows<T, L> rows) {
  const auto* w = static_cast<const Twiddles<T, L>*>(table) + j / L * (L - 1);
  Pack<T, L> tile[L];
  Dft<L>([&](size_t i) { return src.template Load<L>(i * n2 + j); },
         [&](size_t k, Pack<T, L> x) { tile[k] = k == 0 ? x : x * w[k - 1].Load(); });
  const Rows<T, L> at = rows + ReverseBits(j, n2);
  ForEachColumn<typename Src::Order>(tile, [&](size_t i, Pack<T, L> x) { at[ReverseBits(i, L) * (n2 / L)] = x; });
}

template <size_t N, class Src, class Dst, class T = typename Dst::T>
HWY_NOINLINE HWY_FLATTEN void TransformSmall(const FftPlan& plan, Src src, Dst dst) {
  constexpr size_t L = PackWidth<T>(N), N2 = N / L;
  Pack<T, L> rows[N2];
  HWY_UNROLL(4)
  for (size_t j = 0; j < N2; j += L) FirstStep(src, N2, j, plan.firstStep, Rows<T, L>{rows});
  Dft<N2>([&](size_t j) { return rows[ReverseBits(j, N2)]; }, [&](size_t k, Pack<T, L> x) { dst.Store(k * L, x); });
}

template <class Src, class Dst, class T = typename Dst::T>
HWY_NOINLINE HWY_FLATTEN void TransformMedium(const FftPlan& plan, Src src, Dst dst, void* work) {
  const Rows<T> rows{static_cast<Pack<T>*>(work)};
  const size_t n2 = plan.columns[1].length;
  const void* table = plan.firstStep;
  for (size_t j = 0; j < n2; j += kLanes<T>) FirstStep(src, n2, j, table, rows);
  TransformColumns(rows, plan.columns[1], [dst](size_t k, Pack<T> x) { dst.Store(k * kLanes<T>, x); });
}

// ---- Large

/// Both steps copy a strip of columns into the work buffer and transform it there. It is wide enough that the memory
/// delivers each of its rows at full speed.
template <class T>
struct Strip {
  static constexpr size_t kColumns = 512 / (2 * sizeof(T));
  static constexpr size_t kPacks = kColumns / kLanes<T>;

  Pack<T>* work;
  size_t height;

  static constexpr size_t Pitch(size_t height) { return Rows<T>::Footprint(height) + 1; }
  /// The Pack-wide matrix that starts at a column of the strip.
  HWY_INLINE Rows<T> At(size_t column) const { return {work + column / kLanes<T> * Pitch(height)}; }
};

/// Transforms the strip that starts at `column` in a matrix of `width` columns, and leaves the result in the strip.
template <class Array, class T>
HWY_NOINLINE void TransformStrip(Array matrix, size_t width, size_t column, const FftColumns& plan, Strip<T> strip) {
  for (size_t i = 0; i < strip.height; ++i) {
    const size_t row = ReverseBits(i, strip.height);
    for (size_t j = 0; j < strip.kColumns; j += kLanes<T>) {
      strip.At(j)[row] = matrix.template Load<kLanes<T>>(i * width + column + j);
    }
  }
  for (size_t j = 0; j < strip.kColumns; j += kLanes<T>) TransformInPlace(strip.At(j), plan);
}

/// The rest of step 1 for the columns from j on: twiddles them and writes them as rows of dst.
///
/// In place, only the strip's own columns are free to be written. dst is one square, or two side by side, and a tile
/// belongs at the mirror image of where it came from. If that place has yet to be read, the tile waits where it came
/// from, and the tile that does the reading sends it home.
template <class Dst, class T>
HWY_NOINLINE HWY_FLATTEN void WriteTransposed(Rows<T> rows, size_t j, size_t n1, size_t n2, Dst dst, bool inPlace) {
  constexpr size_t L = kLanes<T>;
  using Order = typename Dst::Order;
  const double turn = 1.0 / (n1 * n2);
  const size_t strip = j - j % Strip<T>::kColumns;

  // The factor of row k + i is that of row k times that of row i.
  Twiddles<T, L> fine[L], coarse;
  for (size_t i = 0; i < L; ++i) fine[i].template Compute<Order>(i * j * turn, i * turn);

  for (size_t k = 0; k < n1; k += L) {
    const size_t inSquare = k & (n2 - 1), origin = inSquare * n1 + (k - inSquare) + j;
    size_t to = j * n1 + k;
    if (inPlace && inSquare >= strip + Strip<T>::kColumns) to = origin;
    if (inPlace && inSquare < strip) {
      for (size_t i = 0; i < L; ++i) dst.Store(origin + i * n1, dst.template Load<L>(to + i * n1));
    }

    coarse.template Compute<Order>(k * j * turn, k * turn);
    Pack<T> tile[L];
    HWY_UNROLL(16)
    for (size_t i = 0; i < L; ++i) tile[i] = (rows + k)[i].Held() * (coarse.Load() * fine[i].Load());
    ForEachColumn<Order>(tile, [&](size_t i, Pack<T> x) { dst.Store(to + i * n1, x); });
  }
}

template <class Src, class Dst, class T = typename Dst::T>
HWY_NOINLINE void TransformLarge(const FftPlan& plan, Src src, Dst dst, void* work) {
  const size_t n1 = plan.columns[0].length, n2 = plan.columns[1].length;
  Strip<T> strip{static_cast<Pack<T>*>(work), n1};
  for (size_t column = 0; column < n2; column += strip.kColumns) {
    TransformStrip(src, n2, column, plan.columns[0], strip);
    for (size_t j = 0; j < strip.kColumns; j += kLanes<T>) {
      WriteTransposed(strip.At(j), column + j, n1, n2, dst, src.Overlaps(dst));
    }
  }
  strip.height = n2;
  for (size_t column = 0; column < n1; column += strip.kColumns) {
    TransformStrip(dst, n1, column, plan.columns[1], strip);
    for (size_t k = 0; k < n2; ++k) {
      for (size_t j = 0; j < strip.kColumns; j += kLanes<T>) dst.Store(k * n1 + column + j, strip.At(j)[k]);
    }
  }
}

// ---- The choice

/// Returns the bytes of work buffer.
template <class T, class Order>
size_t PlanComplex(FftPlan& plan, TableWriter& tables) {
  const size_t n = plan.n;
  if (n > kLargestMedium<T>) {
    const size_t n2 = size_t{1} << std::countr_zero(n) / 2, n1 = n / n2;
    plan.columns[0] = PlanColumns<T>(n1, tables);
    plan.columns[1] = PlanColumns<T>(n2, tables);
    return Strip<T>::kPacks * Strip<T>::Pitch(n1) * sizeof(Pack<T>);
  }
  plan.firstStep = PlanFirstStep<T, Order>(n, tables);
  if (n <= kLargestSmall<T>) return 0;
  plan.columns[1] = PlanColumns<T>(n / kLanes<T>, tables);
  return Rows<T>::Footprint(n / kLanes<T>) * sizeof(Pack<T>);
}

template <class Src, class Dst, class T = typename Dst::T>
void Transform(const FftPlan& plan, Src src, Dst dst, void* work) {
  const size_t n = plan.n;
  if (n > kLargestMedium<T>) return TransformLarge(plan, src, dst, work);
  if (n > kLargestSmall<T>) return TransformMedium(plan, src, dst, work);
  WithConstant<1, kLargestSmall<T>>(n, [&](auto N) { TransformSmall<N>(plan, src, dst); });
}

}  // namespace zor::fft::ZOR_PATH_NAMESPACE
