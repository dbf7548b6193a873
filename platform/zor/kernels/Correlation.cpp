#include "zor/kernels/Correlation.h"

#include <cstring>

#include "zor/kernels/Simd.h"

namespace zor {
namespace {

// As many sums as the registers hold beside the taps.
constexpr size_t kMostSums = ZOR_AVX512 ? 16 : 8;

// ---- Slide

// The running sums of a tile of kVectors whole vectors of consecutive outputs, for each of kStreams streams.
//
// Nearly every load of samples straddles two cache lines, so one load for each multiplication would halve the speed.
// But taps that lie a vector apart want the same samples, for neighbouring vectors of outputs; and the samples for a
// tap halfway between are one shuffle away. So the taps are taken in groups that share their loads.
template <class T, size_t kVectors, size_t kStreams = 1>
class Tile {
 public:
  static constexpr size_t kBoth = 2;

  HWY_INLINE Tile() {
    Repeat<kStreams * kChains * kVectors>([&](auto i) { sums_[i] = hn::Zero(Tag<T>()); });
  }

  // The stream is a parameter of the template, so that each of its calls is inlined on its own. Stream kBoth stands for
  // both: the terms go to the first, and those of the same samples with `otherTaps` to the second.
  template <size_t kStream = 0>
  HWY_INLINE void Add(Terms<T> terms, const T* otherTaps = nullptr) {
    size_t start = 0;
    for (; start + 4 * N <= terms.count; start += 4 * N) AddGroups<kStream, 4, N>(terms, otherTaps, start, start + N);
    for (; start < terms.count; start += 4 * kHalf) {
      AddGroups<kStream, 4, kHalf>(terms, otherTaps, start, start + kHalf);
    }
  }

  // Adds the terms one tap at a time, for a few of them.
  template <size_t kStream>
  HWY_INLINE void AddSingly(Terms<T> terms) {
    for (size_t k = 0; k < terms.count; ++k) {
      const Vec<T> taps[1][1] = {{Splat(terms.taps[k])}};
      AddGroup<kStream, kHalf>(taps, terms.x + k);
    }
  }

  HWY_INLINE void Store(T* dst) {
    static_assert(kStreams == 1);
    AddChains();
    Repeat<kVectors>([&](auto i) { hn::StoreU(sums_[i], Tag<T>(), dst + i * N); });
  }

  // Stores the outputs of the two streams in turns.
  HWY_INLINE void StoreWoven(T* dst) {
    static_assert(kStreams == 2);
    AddChains();
    Repeat<kVectors>(
        [&](auto i) { hn::StoreInterleaved2(sums_[i], sums_[kChains * kVectors + i], Tag<T>(), dst + 2 * i * N); });
  }

 private:
  static constexpr size_t N = kLanes<T>, kHalf = N / 2;
  // A narrow tile keeps several sums for each output, to cover the latency of the additions.
  static constexpr size_t kChains = HWY_MAX(HWY_MIN(8 / (kStreams * kVectors), 4), 1);

  HWY_INLINE void AddChains() {
    Repeat<kStreams*(kChains - 1) * kVectors>([&](auto j) {
      constexpr size_t kStream = j / ((kChains - 1) * kVectors), i = j % ((kChains - 1) * kVectors);
      constexpr size_t kFirst = kStream * kChains * kVectors;
      sums_[kFirst + i % kVectors] += sums_[kFirst + i + kVectors];
    });
  }

  // For each k below `end`, adds the group of taps k, k + kApart, ...: kTaps of them, or as many as there are.
  template <size_t kStream, size_t kTaps, size_t kApart>
  HWY_INLINE void AddGroups(Terms<T> terms, const T* otherTaps, size_t k, size_t end) {
    constexpr size_t kSpan = (kTaps - 1) * kApart, kSets = kStream == kBoth ? 2 : 1;
    for (const size_t stop = HWY_MIN(end + kSpan, terms.count); k + kSpan < stop; ++k) {
      Vec<T> taps[kSets][kTaps];
      Repeat<kTaps>([&](auto t) {
        taps[0][t] = Splat(terms.taps[k + t * kApart]);
        if constexpr (kSets == 2) taps[1][t] = Splat(otherTaps[k + t * kApart]);
      });
      AddGroup<kStream, kApart>(taps, terms.x + k);
    }
    if constexpr (kTaps > 1 && kApart == kHalf) AddGroups<kStream, kTaps - 1, kApart>(terms, otherTaps, k, end);
  }

  template <size_t kStream, size_t kApart, size_t kSets, size_t kTaps>
  HWY_INLINE void AddGroup(const Vec<T> (&taps)[kSets][kTaps], const T* x) {
    constexpr size_t kLast = (kVectors - 1) * N + (kTaps - 1) * kApart;
    const Tag<T> d;
    Vec<T> before;
    Repeat<kLast / N + 1>([&](auto i) {
      const Vec<T> samples = InRegister(hn::LoadU(d, x + i * N));
      if constexpr (i > 0) Use<kStream, i * N - kHalf, kApart>(taps, hn::ConcatLowerUpper(d, samples, before));
      Use<kStream, i * N, kApart>(taps, before = samples);
    });
    if constexpr (kLast % N != 0) Use<kStream, kLast, kApart>(taps, hn::LoadU(d, x + kLast));
  }

  // Multiplies the samples from x[kAt] on by each tap for which they line up with a vector of outputs.
  template <size_t kStream, size_t kAt, size_t kApart, size_t kSets, size_t kTaps>
  HWY_INLINE void Use(const Vec<T> (&taps)[kSets][kTaps], Vec<T> samples) {
    Repeat<kSets * kTaps>([&](auto j) {
      constexpr size_t kSet = j / kTaps, t = j % kTaps, kOutput = kAt - t * kApart;
      constexpr size_t kSum = ((kSets == 2 ? kSet : kStream) * kChains + t % kChains) * kVectors + kOutput / N;
      if constexpr (kOutput % N == 0 && kOutput < kVectors * N) {
        sums_[kSum] = hn::MulAdd(taps[kSet][t], samples, sums_[kSum]);
      }
    });
  }

  Vec<T> sums_[kStreams * kChains * kVectors];
};

template <size_t kVectors, class T>
HWY_NOINLINE HWY_FLATTEN void ComputeTile(const Terms<T>* planes, size_t count, T* dst, size_t i) {
  Tile<T, kVectors> tile;
  for (size_t p = 0; p < count; ++p) tile.Add({planes[p].x + i, planes[p].taps, planes[p].count});
  tile.Store(dst + i);
}

// Covers outputs i to n - 1, n being a vector or more, with ever narrower tiles: tile(kVectors, i) computes kVectors
// vectors of outputs from output i on. The last may overlap the one before.
template <size_t kVectors, class T, class Tile>
void CoverWithTiles(Tile tile, size_t i, size_t n) {
  constexpr std::integral_constant<size_t, kVectors> kSize;
  constexpr size_t kWidth = kVectors * kLanes<T>;
  for (; i + kWidth <= n; i += kWidth) tile(kSize, i);
  if (i == n) return;
  if constexpr (kVectors > 1) {
    if (n < kWidth || 4 * (n - i) <= 3 * kWidth) return CoverWithTiles<kVectors / 2, T>(tile, i, n);
  }
  tile(kSize, n - kWidth);
}

// A tile of two streams, each with half the vectors of a lone tile.
template <size_t kVectors, class T>
HWY_NOINLINE HWY_FLATTEN void ComputeWovenTile(const Terms<T>* streams, T* dst, size_t i) {
  // The samples that both streams use are loaded once for both; the few at either end for one.
  const Terms<T> a = streams[0], b = streams[1];
  const T* const from = HWY_MAX(a.x, b.x);
  const T* const to = HWY_MAX(HWY_MIN(a.x + a.count, b.x + b.count), from);
  // The terms of samples start to stop, each held to those of `terms`.
  const auto part = [i](const Terms<T>& terms, const T* start, const T* stop) {
    const auto held = [&](const T* p) { return HWY_MIN(HWY_MAX(p, terms.x), terms.x + terms.count); };
    start = held(start);
    return Terms<T>{start + i, terms.taps + (start - terms.x), static_cast<size_t>(held(stop) - start)};
  };
  const Terms<T> ends[2][2] = {{part(a, a.x, from), part(a, to, a.x + a.count)},
                               {part(b, b.x, from), part(b, to, b.x + b.count)}};
  using Woven = Tile<T, kVectors, 2>;
  Woven tile;
  tile.template Add<Woven::kBoth>(part(a, from, to), b.taps + (from - b.x));
  for (const Terms<T>& end : ends[0]) tile.template AddSingly<0>(end);
  for (const Terms<T>& end : ends[1]) tile.template AddSingly<1>(end);
  tile.StoreWoven(dst + 2 * i);
}

// ---- Dot and Walk

// Adds the products of taps k to k + count - 1, a vector of them at most.
template <class T>
HWY_INLINE Vec<T> AddProducts(const Terms<T>& terms, size_t k, size_t count, Vec<T> sum) {
  const Tag<T> d;
  return hn::MulAdd(LoadLanes(d, terms.x + k, count, hn::Zero(d)), LoadLanes(d, terms.taps + k, count, hn::Zero(d)),
                    sum);
}

template <class V>
HWY_INLINE auto AddHalves(V v) {
  return hn::LowerHalf(v) + hn::UpperHalf(hn::Half<hn::DFromV<V>>(), v);
}

// Adds the 32-byte parts of v.
template <class V>
HWY_INLINE auto AddParts(V v) {
  if constexpr (sizeof(V) == 32) {
    return v;
  } else {
    return AddHalves(v);
  }
}

// The sums of the lanes of four vectors. Transposing on the way takes half the shuffles of four separate sums.
template <class T>
HWY_INLINE Vec<T, 4> SumsOfLanes(const Vec<T> (&v)[4]) {
  const Tag<T> d;
  const auto zipped = [d](auto a, auto b) { return hn::InterleaveLower(d, a, b) + hn::InterleaveUpper(d, a, b); };
  if constexpr (sizeof(T) == 4) {
    return AddHalves(AddParts(zipped(zipped(v[0], v[2]), zipped(v[1], v[3]))));
  } else {
    const auto a = AddParts(zipped(v[0], v[1])), b = AddParts(zipped(v[2], v[3]));
    return hn::ConcatLowerLower(Tag<T, 4>(), b, a) + hn::ConcatUpperUpper(Tag<T, 4>(), b, a);
  }
}

// ---- Multiply

// p[0] to p[kColumns - 1], repeated to fill a vector, in one load.
template <size_t kColumns, class T>
HWY_INLINE Vec<T> Samples(const T* p) {
  if constexpr (kColumns == 4) return LoadQuad(Tag<T>(), p);
  if constexpr (sizeof(T) == 8) return hn::LoadDup128(Tag<T>(), p);
  double pair;
  std::memcpy(&pair, p, sizeof(pair));
  return hn::BitCast(Tag<T>(), Splat(pair));
}

// Lane kColumns * g + j of the result is the sum of the group of lanes kColumns * g to kColumns * g + kColumns - 1 of
// v[j].
template <class T, size_t kColumns>
HWY_INLINE Vec<T> SumsOfGroups(const Vec<T> (&v)[kColumns]) {
  const Tag<T> d;
  const auto zipped = [d](auto a, auto b) { return hn::InterleaveLower(d, a, b) + hn::InterleaveUpper(d, a, b); };
  if constexpr (kColumns == 2 && sizeof(T) == 4) {
    return hn::OddEven(v[1] + hn::Shuffle2301(v[1]), v[0] + hn::Shuffle2301(v[0]));
  } else if constexpr (kColumns == 2) {
    return zipped(v[0], v[1]);
  } else if constexpr (sizeof(T) == 4) {
    return zipped(zipped(v[0], v[2]), zipped(v[1], v[3]));
  } else {
    const Vec<T> a = zipped(v[0], v[1]), b = zipped(v[2], v[3]);
    if constexpr (sizeof(a) == 32) {
      return hn::ConcatLowerLower(d, b, a) + hn::ConcatUpperUpper(d, b, a);
    } else {
      return hn::OddEvenBlocks(b + hn::SwapAdjacentBlocks(b), a + hn::SwapAdjacentBlocks(a));
    }
  }
}

// Computes the n outputs in groups of kPeriods periods, then in smaller ones, and returns which lanes were ever NaN.
// Loads are the bottleneck: a group shares those of the taps, and the vectors of taps of a group of columns share that
// of its samples.
template <size_t kPeriods, class T>
HWY_INLINE auto MultiplyPeriods(const Band<T>& band, Position<T> start, T* dst, size_t n, hn::Mask<Tag<T>> isNaN) {
  constexpr size_t N = kLanes<T>, kColumns = Correlation<kPath, T>::kBandColumns;
  const Tag<T> d;
  while (n > (kPeriods - 1) * band.outputs) {
    Position<T> position = start;
    const T* taps = band.taps;
    for (size_t i = 0; i < HWY_MIN(band.outputs, n); i += N, position.Advance(band.step)) {
      Vec<T> sums[kPeriods][kColumns];
      Repeat<kPeriods * kColumns>([&](auto s) { sums[s / kColumns][s % kColumns] = hn::Zero(d); });
      for (size_t column = 0; column < band.columns; column += kColumns, taps += kColumns * N) {
        Vec<T> blockTaps[kColumns];
        Repeat<kColumns>([&](auto v) { blockTaps[v] = InRegister(hn::Load(d, taps + v * N)); });
        Repeat<kPeriods>([&](auto p) {
          const Vec<T> samples = InRegister(Samples<kColumns>(position.newest + p * band.inputs + column));
          Repeat<kColumns>([&](auto v) { sums[p][v] = hn::MulAdd(blockTaps[v], samples, sums[p][v]); });
        });
      }
      Repeat<kPeriods>([&](auto p) {
        const Vec<T> outputs = SumsOfGroups<T>(sums[p]);
        isNaN = hn::Or(isNaN, hn::IsNaN(outputs));
        const size_t wanted = p + 1 < kPeriods ? band.outputs : HWY_MIN(band.outputs, n - p * band.outputs);
        if (i < wanted) StoreLanes(outputs, d, dst + p * band.outputs + i, wanted - i);
      });
    }
    if (n <= kPeriods * band.outputs) return isNaN;
    start.newest += kPeriods * band.inputs;
    dst += kPeriods * band.outputs;
    n -= kPeriods * band.outputs;
  }
  if constexpr (kPeriods > 1) return MultiplyPeriods<HWY_MIN(kPeriods - 1, 4)>(band, start, dst, n, isNaN);
  return isNaN;
}

}  // namespace

template <Path P, class T>
void Correlation<P, T>::Slide(const Terms<T>* planes, size_t count, T* dst, size_t n) {
  const auto tile = [=](auto vectors, size_t i) { ComputeTile<vectors()>(planes, count, dst, i); };
  if (n >= kLanes<T>) return CoverWithTiles<kMostSums, T>(tile, 0, n);
  for (size_t i = 0; i < n; ++i) {
    T sum = Dot({planes[0].x + i, planes[0].taps, planes[0].count});
    for (size_t p = 1; p < count; ++p) sum += Dot({planes[p].x + i, planes[p].taps, planes[p].count});
    dst[i] = sum;
  }
}

template <Path P, class T>
void Correlation<P, T>::SlideWoven(const Terms<T>* streams, T* dst, size_t n) {
  const auto tile = [=](auto vectors, size_t i) { ComputeWovenTile<vectors()>(streams, dst, i); };
  if (n >= kLanes<T>) return CoverWithTiles<kMostSums / 2, T>(tile, 0, n);
  for (size_t i = 0; i < n; ++i) {
    dst[2 * i] = Dot({streams[0].x + i, streams[0].taps, streams[0].count});
    dst[2 * i + 1] = Dot({streams[1].x + i, streams[1].taps, streams[1].count});
  }
}

template <Path P, class T>
HWY_FLATTEN void Correlation<P, T>::Walk(const Polyphase<T>& shared, Position<T> position, T* dst, size_t n) {
  constexpr size_t N = kLanes<T>;
  const Polyphase<T> filter = shared;  // A copy, which the stores cannot alias.
  const size_t whole = filter.shortRow / N * N;
  const bool ragged = whole != filter.shortRow || filter.longRows != 0;
  for (; n >= 4; n -= 4, dst += 4) {
    Terms<T> terms[4];
    Vec<T> sums[4];
    Repeat<4>([&](auto j) {
      terms[j] = filter.At(position);
      sums[j] = hn::Zero(Tag<T>());
      position.Advance(filter.step);
    });
    for (size_t k = 0; k < whole; k += N) {
      Repeat<4>([&](auto j) { sums[j] = AddProducts(terms[j], k, N, sums[j]); });
    }
    if (ragged) Repeat<4>([&](auto j) { sums[j] = AddProducts(terms[j], whole, terms[j].count - whole, sums[j]); });
    hn::StoreU(SumsOfLanes<T>(sums), Tag<T, 4>(), dst);
  }
  for (; n > 0; --n, position.Advance(filter.step)) *dst++ = Dot(filter.At(position));
}

template <Path P, class T>
HWY_FLATTEN T Correlation<P, T>::Dot(const Terms<T>& terms) {
  constexpr size_t N = kLanes<T>;
  const Tag<T> d;
  Vec<T> sums[4] = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  size_t k = 0;
  for (; k + 4 * N <= terms.count; k += 4 * N) {
    Repeat<4>([&](auto s) { sums[s] = AddProducts(terms, k + s * N, N, sums[s]); });
  }
  for (; k < terms.count; k += N) sums[0] = AddProducts(terms, k, terms.count - k, sums[0]);
  return hn::GetLane(hn::SumOfLanes(d, (sums[0] + sums[1]) + (sums[2] + sums[3])));
}

template <Path P, class T>
HWY_FLATTEN bool Correlation<P, T>::Multiply(const Band<T>& band, Position<T> position, T* dst, size_t n) {
  constexpr size_t kPeriods = kMostSums / kBandColumns;
  return hn::AllFalse(Tag<T>(), MultiplyPeriods<kPeriods>(band, position, dst, n, hn::FirstN(Tag<T>(), 0)));
}

template struct Correlation<kPath, float>;
template struct Correlation<kPath, double>;

}  // namespace zor
