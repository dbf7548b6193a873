#include "zor/kernels/Statistics.h"

#include <array>
#include <bit>
#include <limits>

#include "zor/kernels/Loop.h"

namespace zor {
namespace {

template <class T>
constexpr T kInfinity = std::numeric_limits<T>::infinity();

// ---- The reduction
//
// Element j goes into running result j modulo their number, which is the same on both paths. The running results form
// a ring that is folded in half until one is left. Turning the ring does not change which ones meet, so the loop is
// free to align its loads, and yet the outcome depends neither on the array's address nor on the path.

constexpr size_t kRingBytes = 256;

// Each lane joins all of v's by halves, the way the ring folds: lane 0 meets them in the order of a fold into one lane.
template <class V, class Merge>
HWY_INLINE V AcrossLanes(V v, Merge merge) {
  constexpr hn::DFromV<V> d;
  if constexpr (sizeof(V) == 64) {
    v = merge(v, hn::ConcatLowerUpper(d, v, v));
    v = merge(v, hn::SwapAdjacentBlocks(v));
  } else {
    v = merge(v, hn::ConcatLowerUpper(d, v, v));
  }
  if constexpr (sizeof(hn::TFromV<V>) == 4) {
    v = merge(v, hn::Shuffle1032(v));
    return merge(v, hn::Shuffle2301(v));
  } else {
    return merge(v, hn::Shuffle01(v));
  }
}

// The first `count` elements of a whole vector's worth, in the last lanes.
template <class T>
HWY_INLINE Vec<T> LoadToTop(const T* src, size_t count, T fill) {
  const Tag<T> d;
  const hn::RebindToSigned<Tag<T>> di;
  const auto from = hn::And(hn::Iota(di, 0) + hn::Set(di, count), hn::Set(di, kLanes<T> - 1));
  const auto first = hn::IfThenElse(hn::FirstN(d, count), hn::LoadU(d, src), Splat(fill));
  return hn::TableLookupLanes(first, hn::IndicesFromVec(d, from));
}

// The last few vectors of an array, of which the very last may be partial.
template <class T>
struct Rest {
  HWY_INLINE Rest(const T* src, size_t n, T fill)
      : src(src),
        whole(n / kLanes<T>),
        partial(LoadLanes(Tag<T>(), src + whole * kLanes<T>, n % kLanes<T>, Splat(fill))) {}
  HWY_INLINE Vec<T> Vector(size_t k) const { return k < whole ? hn::LoadU(Tag<T>(), src + k * kLanes<T>) : partial; }

  const T* src;
  size_t whole;
  Vec<T> partial;
};

// Gathers kCount results in one pass, each in every lane of a vector. They begin as `start`, step(results, vectors...)
// takes in a vector of each source, and merge joins two results. Elements that equal `neutral` must make no difference.
// ForEachBlock would not do, for its head and its tail all go to the first slot.
template <size_t kCount, class T, class Step, class Merge, class... More>
HWY_INLINE std::array<Vec<T>, kCount> ReduceToLanes(T start, T neutral, Step step, Merge merge, size_t n, const T* src,
                                                    More... more) {
  constexpr size_t N = kLanes<T>, kSlots = kRingBytes / kVectorBytes;
  const Tag<T> d;
  Vec<T> ring[kSlots][kCount];
  HWY_UNROLL(16)
  for (size_t k = 0; k < kSlots * kCount; ++k) ring[k / kCount][k % kCount] = Splat(start);

  size_t i = 0;
  if (HWY_UNLIKELY(n > 16 * N && (i = ToBoundary<N>(src)) != 0)) {
    step(ring[kSlots - 1], LoadToTop(src, i, neutral), LoadToTop(more, i, neutral)...);
  }
  for (; i + kSlots * N <= n; i += kSlots * N) {
    HWY_UNROLL(16)
    for (size_t k = 0; k < kSlots; ++k) {
      step(ring[k], hn::LoadU(d, src + i + k * N), hn::LoadU(d, more + i + k * N)...);
    }
  }
  if (i != n) {
    const auto finish = [&](auto... rest) {
      HWY_UNROLL(16)
      for (size_t k = 0; k < kSlots; ++k) {
        if (k * N < n - i) step(ring[k], rest.Vector(k)...);
      }
    };
    finish(Rest(src + i, n - i, neutral), Rest(more + i, n - i, neutral)...);
  }

  std::array<Vec<T>, kCount> results;
  HWY_UNROLL(16)
  for (size_t r = 0; r < kCount; ++r) {
    // Each slot, from the last down, joins the one half a ring before it, in a ring that keeps halving.
    HWY_UNROLL(16)
    for (size_t k = kSlots - 1; k > 0; --k) {
      ring[k - std::bit_floor(k)][r] = merge(ring[k - std::bit_floor(k)][r], ring[k][r]);
    }
    results[r] = AcrossLanes(ring[0][r], merge);
  }
  return results;
}

// The same, with the results in one lane.
template <size_t kCount, class T, class... Args>
HWY_INLINE std::array<T, kCount> Reduce(T start, T neutral, Args... args) {
  const auto lanes = ReduceToLanes<kCount>(start, neutral, args...);
  std::array<T, kCount> results;
  for (size_t r = 0; r < kCount; ++r) results[r] = hn::GetLane(lanes[r]);
  return results;
}

// ---- Sums
//
// No running sum takes more than 32 terms. Longer arrays are added pairwise, so the error grows only as log n.

template <class T>
constexpr size_t kLongestRun = 32 * kRingBytes / sizeof(T);

constexpr auto kAdd = [](auto a, auto b) { return a + b; };
constexpr auto kAddTerm = [](auto& sum, auto x) { sum[0] += x; };

template <size_t kCount, class T, class Step, class... Src>
HWY_NOINLINE std::array<T, kCount> PairwiseSums(T neutral, Step step, size_t n, Src... src) {
  if (n <= kLongestRun<T>) return Reduce<kCount>(T{0}, neutral, step, kAdd, n, src...);
  const size_t half = (n / kLongestRun<T> + 1) / 2 * kLongestRun<T>;
  auto sums = PairwiseSums<kCount>(neutral, step, half, src...);
  const auto rest = PairwiseSums<kCount>(neutral, step, n - half, (src + half)...);
  for (size_t r = 0; r < kCount; ++r) sums[r] += rest[r];
  return sums;
}

// Spares a short array the call.
template <size_t kCount, class T, class Step, class... Src>
HWY_INLINE std::array<T, kCount> Sums(T neutral, Step step, size_t n, Src... src) {
  if (HWY_LIKELY(n <= kLongestRun<T>)) return Reduce<kCount>(T{0}, neutral, step, kAdd, n, src...);
  return PairwiseSums<kCount>(neutral, step, n, src...);
}

// The sum of (src[i] - centre) * scale, and that of its squares. scale is a power of two.
template <class T>
HWY_NOINLINE std::array<T, 2> Moments(const T* src, size_t n, T centre, T scale) {
  const auto step = [scale, offset = centre * scale](auto& sums, auto x) {
    const auto deviation = hn::MulSub(x, Splat(scale), Splat(offset));
    sums[0] += deviation;
    sums[1] = hn::MulAdd(deviation, deviation, sums[1]);
  };
  return Sums<2>(centre, step, n, src);
}

// Brings the squares of the largest and of the smallest numbers well into range.
template <class T>
constexpr T kRescale = static_cast<T>(sizeof(T) == 4 ? 0x1p96 : 0x1p768);

template <class T>
constexpr T kUnderflowMatters = static_cast<T>(sizeof(T) == 4 ? 0x1p-80 : 0x1p-640);

// 1 if a sum of squares can be trusted, and otherwise the scale with which to try again.
template <class T>
HWY_INLINE T ScaleFor(T squares) {
  if (HWY_UNLIKELY(!(squares < kInfinity<T>))) return 1 / kRescale<T>;
  return HWY_UNLIKELY(squares < kUnderflowMatters<T>) ? kRescale<T> : 1;
}

template <class T>
HWY_INLINE T Sqrt(T x) {
  return hn::GetLane(hn::Sqrt(hn::Set(Tag<T, 1>(), x)));
}

// The first lane of v, which is already where a scalar operation wants it.
template <class V>
HWY_INLINE auto FirstLane(V v) {
  constexpr hn::DFromV<V> d;
  if constexpr (hn::MaxLanes(d) == 1) {
    return v;
  } else {
    return FirstLane(hn::LowerHalf(hn::Half<decltype(d)>(), v));
  }
}

// The L2 norm's rarer cases are functions of their own, so that the usual one needs no stack frame.
constexpr auto kAddSquares = [](auto& sum, auto x) { sum[0] = hn::MulAdd(x, x, sum[0]); };

template <class T>
HWY_NOINLINE T RescaledNorm(const T* src, size_t n, T scale) {
  return Sqrt(Moments<T>(src, n, 0, scale)[1]) / scale;
}

template <class T>
HWY_INLINE T Norm(T squares, const T* src, size_t n) {
  const T scale = ScaleFor(squares);
  return scale == 1 ? Sqrt(squares) : RescaledNorm(src, n, scale);
}

template <class T>
HWY_NOINLINE T LongNorm(const T* src, size_t n) {
  return Norm(PairwiseSums<1>(T{0}, kAddSquares, n, src)[0], src, n);
}

// ---- The spread
//
// Up to kLongestRun elements are read twice, the second time from the cache: once for their mean, and once for the
// squared deviations from it. Longer arrays are cut into pieces of that many, each read once, for the deviations from
// the mean of the piece before it, and joined pairwise; only the first piece is read twice. Only sums beyond the type's
// range make a piece be read again, in another unit.

template <class T>
struct Spread {
  T count;
  T centre;   // Where the deviations were measured from.
  T unit;     // A power of two. The next two are in units of it, and of its square.
  T offset;   // The mean less the centre.
  T squares;  // The sum of the squared deviations from the mean.
};

// The sums of the deviations from a centre, which every lane holds, and of their squares.
template <class T>
HWY_INLINE std::array<T, 2> Deviations(const T* src, size_t n, Vec<T> centre) {
  const auto step = [centre](auto& r, auto x) {
    const auto deviation = x - centre;
    r[0] += deviation;
    r[1] = hn::MulAdd(deviation, deviation, r[1]);
  };
  return Reduce<2>(T{0}, hn::GetLane(centre), step, kAdd, n, src);
}

// Squares too small to trust do not matter where the mean is large: every deviation then is a multiple of its last
// place.
template <class T>
constexpr T kLargeMean = static_cast<T>(sizeof(T) == 4 ? 0x1p-30 : 0x1p-250);

template <class T>
HWY_INLINE bool Trusted(T squares, T centre) {
  return squares < kInfinity<T> &&
         (squares >= kUnderflowMatters<T> || centre >= kLargeMean<T> || centre <= -kLargeMean<T>);
}

// A piece whose squared deviations from `centre` add up to `untrusted`, in units of 1 / scale.
template <class T>
HWY_NOINLINE Spread<T> RescaledSpread(const T* src, size_t n, T centre, T untrusted) {
  const T count = static_cast<T>(static_cast<int>(n));
  std::array<T, 2> sums = {0, untrusted};
  if (!(centre - centre == 0)) {
    // The elements' sum overflowed, which it cannot in units. Or there is a NaN or an infinity, which stays.
    const auto inUnits = [](auto& r, auto x) { r[0] = hn::MulAdd(x, Splat(1 / kRescale<T>), r[0]); };
    centre = Reduce<1>(T{0}, T{0}, inUnits, kAdd, n, src)[0] / count * kRescale<T>;
    sums = Deviations(src, n, Splat(centre));
  }
  const T scale = Trusted(sums[1], centre) || sums[1] != sums[1] ? 1 : ScaleFor(sums[1]);
  if (scale != 1) {
    const auto step = [scale, offset = centre * scale](auto& r, auto x) {
      const auto deviation = hn::MulSub(x, Splat(scale), Splat(offset));
      r[0] += deviation;
      r[1] = hn::MulAdd(deviation, deviation, r[1]);
    };
    sums = Reduce<2>(T{0}, centre, step, kAdd, n, src);
  }
  const auto [deviations, squares] = sums;
  return {count, centre, 1 / scale, deviations / count, squares - deviations * (deviations / count)};
}

// The mean of up to kLongestRun elements in every lane, as it was rounded, and what that rounding took off it.
//
// It adds up the deviations from the first element, which keeps the rounding of their sum to a share of the spread,
// small enough to leave no trace in the squared deviations from the centre: n (its error)^2 is at most (n + 1)
// (the relative error of the sum)^2 times their sum. Only the last rounding, to the nearest number, can matter where
// the spread is below it, and the rest gives it within a share of itself that is as small.
template <class T>
struct Centre {
  Vec<T> value;
  Vec<T> rest;
};

template <class T>
HWY_INLINE Centre<T> PieceMean(const T* src, size_t n) {
  const Vec<T> first = Splat(src[0]), perElement = Splat(1 / static_cast<T>(static_cast<int>(n)));
  const auto step = [first](auto& r, auto x) { r[0] += x - first; };
  const Vec<T> sum = ReduceToLanes<1>(T{0}, src[0], step, kAdd, n, src)[0];
  const Vec<T> value = hn::MulAdd(sum, perElement, first);
  return {value, hn::MulAdd(sum, perElement, first - value)};
}

// Up to kLongestRun elements, measured from a centre near their mean.
template <class T>
HWY_INLINE Spread<T> PieceAround(const T* src, size_t n, Vec<T> centre) {
  const T count = static_cast<T>(static_cast<int>(n)), perElement = 1 / count;
  const auto [deviations, squares] = Deviations(src, n, centre);
  // A NaN here comes from an infinite centre, which may be a sum that overflowed.
  if (HWY_UNLIKELY(!Trusted(squares, hn::GetLane(centre)))) return RescaledSpread(src, n, hn::GetLane(centre), squares);
  // The centre is off the mean: what the deviations add up to takes out what that did to their squares.
  const T offset = deviations * perElement;
  return {count, hn::GetLane(centre), 1, offset, squares - deviations * offset};
}

// Chan, Golub and LeVeque's update, in units of `unit`. Where two centres are close, their difference is exact.
template <class T>
HWY_INLINE Spread<T> JoinIn(T unit, const Spread<T>& a, const Spread<T>& b) {
  const T fromA = a.unit / unit, fromB = b.unit / unit;
  const T count = a.count + b.count, offset = a.offset * fromA;
  const T gap = (b.centre / unit - a.centre / unit) + (b.offset * fromB - offset);
  const T squares = a.squares * fromA * fromA + b.squares * fromB * fromB + gap * gap * (a.count * b.count / count);
  return {count, a.centre, unit, offset + gap * (b.count / count), squares};
}

template <class T>
HWY_INLINE Spread<T> Join(const Spread<T>& a, const Spread<T>& b) {
  const T unit = HWY_MAX(a.unit, b.unit);
  const Spread<T> joined = JoinIn(unit, a, b);
  // Pieces too far apart for the unit.
  return HWY_UNLIKELY(joined.squares == kInfinity<T>) ? JoinIn(unit * kRescale<T>, a, b) : joined;
}

// Each piece is measured from the mean of the one before it, which only its own data can make far from its mean, and
// then only by what the jump adds to the spread. `centre` is that mean, before and after.
template <class T>
HWY_NOINLINE Spread<T> LongSpread(const T* src, size_t n, T& centre) {
  if (n <= kLongestRun<T>) {
    const Spread<T> piece = PieceAround(src, n, Splat(centre));
    centre = piece.centre + piece.offset * piece.unit;
    return piece;
  }
  const size_t half = (n / kLongestRun<T> + 1) / 2 * kLongestRun<T>;
  const Spread<T> first = LongSpread(src, half, centre);
  return Join(first, LongSpread(src + half, n - half, centre));
}

// Long arrays, and the squares of a short one about `centre`, which cannot be trusted.
template <class T>
HWY_NOINLINE T SlowDeviation(const T* src, size_t n, T centre, T squares) {
  Spread<T> spread;
  if (n <= kLongestRun<T>) {
    spread = RescaledSpread(src, n, centre, squares);
  } else {
    // The first piece is read twice, for its mean and then from it, and every other once.
    centre = hn::GetLane(PieceMean(src, kLongestRun<T>).value);
    spread = LongSpread(src, n, centre);
  }
  // Rounding may leave a constant's just below zero.
  return Sqrt((spread.squares < 0 ? 0 : spread.squares) / (spread.count - 1)) * spread.unit;
}

// ---- Extremes
//
// Each is the peak of a key of the elements.

constexpr auto kHighest = [](auto x) { return x; };
constexpr auto kLowest = [](auto x) { return hn::Neg(x); };
constexpr auto kLargest = [](auto x) { return hn::Abs(x); };

// The largest value of each key. Minus infinity if there is nothing but NaN, and a zero has either sign.
template <class T, class... Key>
HWY_INLINE auto Peaks(const T* src, size_t n, Key... key) {
  const auto larger = [](auto a, auto b) { return hn::Max(a, b); };  // b, if a is NaN.
  const auto step = [=](auto& peaks, auto x) {
    size_t r = 0;
    ((peaks[r] = larger(key(x), peaks[r]), ++r), ...);
  };
  return Reduce<sizeof...(Key)>(-kInfinity<T>, src[0], step, larger, n, src);
}

// The index of the first element from `start` on that equals value, or 0.
template <class T>
HWY_INLINE size_t Find(const T* src, size_t start, size_t n, T value) {
  const Tag<T> d;
  constexpr size_t N = kLanes<T>;
  size_t i = start;
  const auto hits = [&](size_t k) { return hn::LoadU(d, src + i + k * N) == Splat(value); };
  while (i + 4 * N < n && hn::AllFalse(d, hn::Or(hn::Or(hits(0), hits(1)), hn::Or(hits(2), hits(3))))) i += 4 * N;
  for (; i < n; i += N) {
    const auto lane = hn::FindFirstTrue(d, LoadLanes(d, src + i, n - i, Splat(src[i])) == Splat(value));
    if (lane >= 0) return i + lane;
  }
  return 0;
}

// Only the array can tell which zero came first, and whether an infinity is more than the reduction's start.
template <class T>
HWY_INLINE T Settle(const T* src, size_t n, T extreme, T start) {
  return HWY_UNLIKELY(extreme == 0 || extreme == start) ? src[Find(src, 0, n, extreme)] : extreme;
}

// Follows a peak from chunk to chunk, so that only one chunk has to be searched for it.
constexpr size_t kChunk = 1024;

struct Leader {
  void Consider(float candidate, size_t chunkStart) {
    if (candidate > peak) peak = candidate, start = chunkStart;
  }
  float peak = -kInfinity<float>;
  size_t start = 0;
};

template <class... Key>
HWY_INLINE auto Leaders(const float* src, size_t n, Key... key) {
  std::array<Leader, sizeof...(Key)> leaders;
  for (size_t i = 0; i < n; i += kChunk) {
    const auto peaks = Peaks(src + i, HWY_MIN(kChunk, n - i), key...);
    Repeat<sizeof...(Key)>([&](auto r) { leaders[r].Consider(peaks[r], i); });
  }
  return leaders;
}

}  // namespace

template <Path P, class T>
T Statistics<P, T>::Sum(const T* src, size_t n) {
  return Sums<1>(T{0}, kAddTerm, n, src)[0];
}

template <Path P, class T>
T Statistics<P, T>::Mean(const T* src, size_t n) {
  const double count = static_cast<int>(n);
  const T sum = Sum(src, n);
  if (HWY_LIKELY(-kInfinity<T> < sum && sum < kInfinity<T>)) return static_cast<T>(sum / count);
  return static_cast<T>(Moments<T>(src, n, 0, 1 / kRescale<T>)[0] / count * kRescale<T>);
}

template <Path P, class T>
T Statistics<P, T>::NormL1(const T* src, size_t n) {
  const auto step = [](auto& sum, auto x) { sum[0] += hn::Abs(x); };
  return Sums<1>(T{0}, step, n, src)[0];
}

template <Path P, class T>
T Statistics<P, T>::NormL2(const T* src, size_t n) {
  if (HWY_UNLIKELY(n > kLongestRun<T>)) return LongNorm(src, n);
  const auto squares = FirstLane(ReduceToLanes<1>(T{0}, T{0}, kAddSquares, kAdd, n, src)[0]);
  if (HWY_UNLIKELY(ScaleFor(hn::GetLane(squares)) != 1)) return RescaledNorm(src, n, ScaleFor(hn::GetLane(squares)));
  return hn::GetLane(hn::Sqrt(squares));
}

template <Path P, class T>
T Statistics<P, T>::DotProd(const T* a, const T* b, size_t n) {
  const auto step = [](auto& sum, auto x, auto y) { sum[0] = hn::MulAdd(x, y, sum[0]); };
  return Sums<1>(T{0}, step, n, a, b)[0];
}

template <Path P, class T>
T Statistics<P, T>::StdDev(const T* src, size_t n) {
  if (HWY_UNLIKELY(n > kLongestRun<T>)) return SlowDeviation(src, n, T{0}, T{0});
  const Centre<T> mean = PieceMean(src, n);
  const Vec<T> centre = mean.value;
  const T middle = hn::GetLane(centre), miss = hn::GetLane(mean.rest);
  const auto step = [centre](auto& r, auto x) {
    const auto deviation = x - centre;
    r[0] = hn::MulAdd(deviation, deviation, r[0]);
  };
  const auto squares = FirstLane(ReduceToLanes<1>(T{0}, middle, step, kAdd, n, src)[0]);
  const T fromCentre = hn::GetLane(squares);
  // A NaN here comes from an infinite centre, which may be a sum that overflowed.
  if (HWY_UNLIKELY(!Trusted(fromCentre, middle))) return SlowDeviation(src, n, middle, fromCentre);
  const Tag<T, 1> d;
  const T perDegree = 1 / static_cast<T>(static_cast<int>(n) - 1);
  const auto variance = hn::MulSub(squares, hn::Set(d, perDegree),
                                   hn::Set(d, static_cast<T>(static_cast<int>(n)) * miss * miss * perDegree));
  return hn::GetLane(hn::Sqrt(hn::Max(variance, hn::Zero(d))));
}

template <Path P, class T>
T Statistics<P, T>::Min(const T* src, size_t n) {
  return Settle(src, n, -Peaks(src, n, kLowest)[0], kInfinity<T>);
}

template <Path P, class T>
T Statistics<P, T>::Max(const T* src, size_t n) {
  return Settle(src, n, Peaks(src, n, kHighest)[0], -kInfinity<T>);
}

template <Path P>
float Extremes<P>::MaxAbs(const float* src, size_t n) {
  return Settle(src, n, Peaks(src, n, kLargest)[0], -kInfinity<float>);
}

template <Path P>
void Extremes<P>::MinMax(const float* src, size_t n, float* min, float* max) {
  const auto [negatedMin, highest] = Peaks(src, n, kLowest, kHighest);
  const float lowest = Settle(src, n, -negatedMin, kInfinity<float>);
  *max = Settle(src, n, highest, -kInfinity<float>);
  *min = lowest;
}

template <Path P>
size_t Extremes<P>::MinIndex(const float* src, size_t n) {
  const auto [lowest] = Leaders(src, n, kLowest);
  return Find(src, lowest.start, n, -lowest.peak);
}

template <Path P>
size_t Extremes<P>::MaxIndex(const float* src, size_t n) {
  const auto [highest] = Leaders(src, n, kHighest);
  return Find(src, highest.start, n, highest.peak);
}

template <Path P>
void Extremes<P>::MinMaxIndex(const float* src, size_t n, int* minIndex, int* maxIndex) {
  const auto [lowest, highest] = Leaders(src, n, kLowest, kHighest);
  *minIndex = static_cast<int>(Find(src, lowest.start, n, -lowest.peak));
  *maxIndex = static_cast<int>(Find(src, highest.start, n, highest.peak));
}

template <Path P>
void Extremes<P>::MinEvery(const float* a, const float* b, float* dst, size_t n) {
  const auto op = [](auto x, auto y) { return hn::Min(y, x); };
  Map(n, dst, op, a, b);
}

template <Path P>
void Extremes<P>::MaxEvery(const float* a, const float* b, float* dst, size_t n) {
  const auto op = [](auto x, auto y) { return hn::Max(y, x); };
  Map(n, dst, op, a, b);
}

template struct Statistics<kPath, float>;
template struct Statistics<kPath, double>;
template struct Extremes<kPath>;

}  // namespace zor
