#include "zor/kernels/Conversions.h"

#include <array>
#include <limits>

#include "zor/kernels/Loop.h"

namespace zor {
inline namespace ZOR_PATH_NAMESPACE {
namespace {

// A constant vector whose lane i is lane(i).
template <class T, class Lane>
HWY_INLINE Vec<T> Table(Lane) {
  static constexpr auto kTable = [] {
    std::array<T, kLanes<T>> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<T>(Lane{}(i));
    return table;
  }();
  return hn::LoadU(Tag<T>(), kTable.data());
}

// Within each block of 16 bytes, byte i comes from byte source(i).
template <class V, class Source>
HWY_INLINE V ShuffleBytes(V v, Source) {
  const auto indices = Table<std::uint8_t>([](size_t i) { return Source{}(i % 16) % 16; });
  return hn::BitCast(hn::DFromV<V>(), hn::TableLookupBytes(v, indices));
}

// Lane i comes from lane source(i).
template <class Source>
HWY_INLINE Vec<int> ShuffleLanes(Vec<int> v, Source source) {
  return hn::TableLookupLanes(v, hn::IndicesFromVec(Tag<int>(), Table<int>(source)));
}

}  // namespace

// In registers a 24-bit sample is an int. Four samples are three words in memory, and a block of 16 bytes in a vector.
template <>
struct Access<const Zor24s*> {
  static constexpr size_t kWidth = sizeof(int);
  template <size_t N>
  static HWY_INLINE Vec<int> Load(const Zor24s* p, size_t i, size_t count) {
    const Tag<std::uint8_t> d;
    const auto words = hn::BitCast(Tag<int>(), LoadLanes(d, p[i].bytes, 3 * count, hn::Zero(d)));
    const auto blocks = ShuffleLanes(words, [](size_t k) { return k - k / 4; });
    return hn::ShiftRight<8>(ShuffleBytes(blocks, [](size_t k) { return k - k / 4 - 1; }));
  }
};

template <>
struct Access<Zor24s*> {
  static constexpr size_t kWidth = sizeof(int);
  static HWY_INLINE Zor24s* Start(Zor24s* p) { return p; }
  template <size_t N>
  static HWY_INLINE void Store(Vec<int> v, Zor24s* p, size_t i, size_t count) {
    const Tag<std::uint8_t> d;
    const auto blocks = ShuffleBytes(v, [](size_t k) { return k + k / 3; });
    const auto words = ShuffleLanes(blocks, [](size_t k) { return (k + k / 3) % N; });
    StoreLanes(hn::BitCast(d, words), d, p[i].bytes, 3 * count);
  }
};

}  // namespace ZOR_PATH_NAMESPACE

namespace {

constexpr int kMax24 = (1 << 23) - 1, kMin24 = -(1 << 23);

// 2^exponent, which must be a normal number.
template <class T>
HWY_INLINE Vec<T> PowerOfTwo(int exponent) {
  using Limits = std::numeric_limits<T>;
  using Bits = hwy::MakeSigned<T>;
  return hn::BitCast(Tag<T>(), Splat(Bits{exponent + Limits::max_exponent - 1} << (Limits::digits - 1)));
}

template <class T>
HWY_INLINE bool FitsOneFactor(int scaleFactor) {
  constexpr int kLimit = std::numeric_limits<T>::max_exponent - 2;
  return -kLimit <= scaleFactor && scaleFactor <= kLimit;
}

// The lanes of v as another type that holds them, or for int to float and double to float the nearest values.
template <class T, class V>
HWY_INLINE auto CastLanes(V v) {
  using From = hn::TFromV<V>;
  const hn::Rebind<T, hn::DFromV<V>> d;
  if constexpr (std::is_same_v<From, T>) {
    return v;
  } else if constexpr (sizeof(From) < sizeof(int)) {
    return CastLanes<T>(hn::PromoteTo(hn::Rebind<int, decltype(d)>(), v));
  } else if constexpr (sizeof(From) < sizeof(T)) {
    return hn::PromoteTo(d, v);
  } else if constexpr (sizeof(From) > sizeof(T)) {
    return hn::DemoteTo(d, v);
  } else {
    return hn::ConvertTo(d, v);
  }
}

// dst[i] = finish(x, factor), where x * factor is src[i] * 2^-scaleFactor.
template <class T, class Src, class Dst, class Finish>
HWY_INLINE void MapScaled(const Src* src, Dst* dst, size_t n, int scaleFactor, Finish finish) {
  if (HWY_LIKELY(FitsOneFactor<T>(scaleFactor))) {
    const auto op = [=, factor = PowerOfTwo<T>(-scaleFactor)](auto x) { return finish(CastLanes<T>(x), factor); };
    return Map<4, sizeof(T)>(n, dst, op, src);
  }
  // Two factors reach far enough to saturate every input or to turn it into zero. The first product is exact, unless
  // the second will do one of these.
  constexpr int kLimit = 2 * (std::numeric_limits<T>::max_exponent - 2);
  const int exponent = -HWY_MIN(HWY_MAX(scaleFactor, -kLimit), kLimit);
  const auto first = PowerOfTwo<T>(exponent / 2), second = PowerOfTwo<T>(exponent - exponent / 2);
  const auto op = [=](auto x) { return finish(CastLanes<T>(x) * first, second); };
  Map<1, sizeof(T)>(n, dst, op, src);
}

// Limits v to [low, high]. NaN passes and will become INT_MIN, whose low bytes are the zero that it is meant to give.
template <class V>
HWY_INLINE V Limit(V v, V low, V high) {
  return hn::Min(high, hn::Max(low, v));
}

// Limits v to the range of Int, which for int and float ends at 2^31. NaN passes.
template <class Int, class V>
HWY_INLINE V Limit(V v) {
  using Limits = std::numeric_limits<Int>;
  using T = hn::TFromV<V>;
  return Limit(v, Splat(static_cast<T>(Limits::min())), Splat(static_cast<T>(Limits::max())));
}

// The low bytes of each lane.
template <class Int>
HWY_INLINE auto Narrow(Vec<int> v) {
  const hn::Rebind<Int, Tag<int>> d;
  return hn::BitCast(d, hn::TruncateTo(hn::RebindToUnsigned<decltype(d)>(), hn::BitCast(Tag<unsigned int>(), v)));
}

// Truncates and saturates, and turns NaN into zero.
template <class Int, class V>
HWY_INLINE auto Saturate(V v) {
  if constexpr (sizeof(Int) == sizeof(int)) {
    return CastLanes<int>(hn::IfThenElseZero(v == v, v));
  } else {
    return Narrow<Int>(TruncateToInt(Limit<Int>(v)));
  }
}

// x * factor rounded to nearest with halves away from zero, saturated, and with NaN as zero. Each step is exact, and
// so the same in any rounding mode.
template <class Int, class V>
HWY_INLINE auto RoundAndSaturate(V x, V factor) {
  using T = hn::TFromV<V>;
  if constexpr (sizeof(T) == 8) {
    // Adding a half to a magnitude from a half to 2^52 is exact, or rounds to a number with the same whole part. Below
    // a half the result is zero, as for NaN; below INT_MIN the conversion saturates whatever the sum.
    const V v = hn::Min(Splat(T{INT_MAX}), x * factor);
    return TruncateToInt(hn::IfThenElseZero(hn::Abs(v) >= Splat(0.5), v + hn::CopySignToAbs(Splat(0.5), v)));
  } else if constexpr (sizeof(Int) == sizeof(int)) {
    // The whole part, and one more away from zero where the fraction is a half or more. NaN gives INT_MIN for both,
    // which add up to zero. The product is limited to below 2^31, and where it reached 2^31 becomes INT_MAX.
    const V y = x * factor, v = Limit(y, Splat(T{INT_MIN}), Splat(0x1p31f - 128));
    const auto whole = TruncateToInt(v);
    const V fraction = v - CastLanes<T>(whole);
    const auto rounded = whole + TruncateToInt(fraction + fraction);
    return hn::IfThenElse(hn::RebindMask(Tag<int>(), y >= Splat(0x1p31f)), Splat(INT_MAX), rounded);
  } else {
    // The whole part of twice the product is twice that of the product, and one more away from zero where its fraction
    // is a half or more. Halving that away from zero is adding one to a positive number, and then halving toward minus
    // infinity.
    using Limits = std::numeric_limits<Int>;
    const auto twice =
        TruncateToInt(Limit(x * (factor + factor), Splat(T{2 * Limits::min()}), Splat(T{2 * Limits::max()})));
    if constexpr (std::is_unsigned_v<Int>) {
      return Narrow<Int>(hn::ShiftRight<1>(twice + Splat(1)));
    } else {
      return Narrow<Int>(hn::ShiftRight<1>(twice - hn::VecFromMask(twice > hn::Zero(Tag<int>()))));
    }
  }
}

}  // namespace

template <Path P, class T>
void ByteOrder<P, T>::Swap(const T* src, T* dst, size_t n) {
  const auto op = [](auto x) {
    constexpr size_t kLane = Access<T*>::kWidth;
    return ShuffleBytes(x, [](size_t k) { return k / kLane * kLane + (sizeof(T) - 1 - k) % kLane; });
  };
  Map(n, dst, op, src);
}

template <Path P, class Src, class Dst>
void Cast<P, Src, Dst>::Convert(const Src* src, Dst* dst, size_t n) {
  const auto op = [](auto x) { return CastLanes<Dst>(x); };
  Map(n, dst, op, src);
}

template <Path P, class Int, class Real>
void ToReal<P, Int, Real>::Convert(const Int* src, Real* dst, size_t n, int scaleFactor) {
  const auto finish = [](auto x, auto factor) { return CastLanes<Real>(x * factor); };
  // An int may be rounded on its way into a float, and a subnormal result would then be rounded twice.
  if constexpr (std::is_same_v<Int, int> && std::is_same_v<Real, float>) {
    if (HWY_UNLIKELY(!FitsOneFactor<float>(scaleFactor))) return MapScaled<double>(src, dst, n, scaleFactor, finish);
  }
  MapScaled<Real>(src, dst, n, scaleFactor, finish);
}

template <Path P, class Real, class Int>
void ToInteger<P, Real, Int>::Convert(const Real* src, Int* dst, size_t n, ZorRoundMode mode, int scaleFactor) {
  if (mode == zorRndFinancial) {
    return MapScaled<Real>(src, dst, n, scaleFactor,
                           [](auto x, auto factor) { return RoundAndSaturate<Int>(x, factor); });
  }
  MapScaled<Real>(src, dst, n, scaleFactor, [](auto x, auto factor) { return Saturate<Int>(x * factor); });
}

template <Path P>
void To24Bits<P>::Round(const int* src, Zor24s* dst, size_t n, int scaleFactor) {
  if (scaleFactor > 31) {
    Map<1>(n, dst, [] { return Splat(0); });
  } else if (scaleFactor > 0) {
    const auto op = [=](auto x) { return hn::Clamp(ShiftRightToEven(x, scaleFactor), Splat(kMin24), Splat(kMax24)); };
    Map(n, dst, op, src);
  } else {
    // Limiting first keeps the shift from overflowing, and after 23 places everything but zero has saturated.
    const int bits = -HWY_MAX(scaleFactor, -23);
    const auto op = [bits, limit = Splat(1 << (23 - bits))](auto x) {
      return hn::Min(hn::ShiftLeftSame(hn::Clamp(x, hn::Neg(limit), limit), bits), Splat(kMax24));
    };
    Map(n, dst, op, src);
  }
}

template <Path P>
void To24Bits<P>::Round(const float* src, Zor24s* dst, size_t n, int scaleFactor) {
  MapScaled<float>(src, dst, n, scaleFactor, [](auto x, auto factor) {
    return RoundToInt(Limit(x * factor, Splat<float>(kMin24), Splat<float>(kMax24)));
  });
}

template <Path P>
void To24Bits<P>::Truncate(const float* src, Zor24s* dst, size_t n, int scaleFactor) {
  // Limiting the input to [-1, 1] is limiting the product to what 1 becomes.
  const auto fullScale = PowerOfTwo<float>(scaleFactor == 0 ? 23 : -HWY_MIN(HWY_MAX(scaleFactor, -23), 1));
  const auto low = hn::Neg(fullScale), high = hn::Min(fullScale, Splat<float>(kMax24));
  MapScaled<float>(src, dst, n, scaleFactor,
                   [=](auto x, auto factor) { return TruncateToInt(Limit(x * factor, low, high)); });
}

template <Path P>
void Halves<P>::Narrow(const float* src, unsigned short* dst, size_t n) {
  const auto op = [](auto x) { return TruncateToHalf(x); };
  Map(n, dst, op, src);
}

template <Path P>
void Halves<P>::Widen(const unsigned short* src, float* dst, size_t n) {
  const auto op = [](auto codes) {
    return hn::PromoteTo(Tag<float>(), hn::BitCast(hn::Rebind<hwy::float16_t, Tag<float>>(), codes));
  };
  Map(n, dst, op, src);
}

template struct ByteOrder<kPath, std::uint16_t>;
template struct ByteOrder<kPath, Zor24s>;
template struct ByteOrder<kPath, std::uint32_t>;
template struct ByteOrder<kPath, std::uint64_t>;
template struct Cast<kPath, unsigned char, float>;
template struct Cast<kPath, Zor24s, int>;
template struct Cast<kPath, float, double>;
template struct Cast<kPath, double, float>;
template struct ToReal<kPath, short, float>;
template struct ToReal<kPath, short, double>;
template struct ToReal<kPath, Zor24s, float>;
template struct ToReal<kPath, int, float>;
template struct ToReal<kPath, int, double>;
template struct ToInteger<kPath, float, unsigned char>;
template struct ToInteger<kPath, float, short>;
template struct ToInteger<kPath, float, int>;
template struct ToInteger<kPath, double, int>;
template struct To24Bits<kPath>;
template struct Halves<kPath>;

}  // namespace zor
