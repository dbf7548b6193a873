// Highway on the path being compiled, and the operations that it lacks. The only file with intrinsics.
//
// Whatever a kernel file defines must be its own: in an unnamed namespace, in the path's namespace, or a member of a
// family instantiated for kPath. The linker may otherwise hand the AVX-512 copy to a processor that cannot run it.
#pragma once

#include <hwy/highway.h>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "zor/Path.h"

static_assert(HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3, "Highway falls back silently when a flag is missing");

#if HWY_TARGET == HWY_AVX3
#define ZOR_AVX512 1
#define ZOR_PATH_NAMESPACE avx512
#else
#define ZOR_AVX512 0
#define ZOR_PATH_NAMESPACE avx2
#endif

namespace zor {
inline namespace ZOR_PATH_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using std::size_t;

inline constexpr Path kPath = ZOR_AVX512 ? Path::Avx512 : Path::Avx2;
inline constexpr size_t kVectorBytes = ZOR_AVX512 ? 64 : 32;

template <class T>
inline constexpr size_t kLanes = kVectorBytes / sizeof(T);
template <class T, size_t N = kLanes<T>>
using Tag = hn::FixedTag<T, N>;
template <class T, size_t N = kLanes<T>>
using Vec = hn::Vec<Tag<T, N>>;

/// Calls body(0) to body(kCount - 1), unrolled, with the index as a compile-time constant.
template <size_t kCount, class Body>
HWY_INLINE void Repeat(Body&& body) {
  [&]<size_t... k>(std::index_sequence<k...>) { (body(std::integral_constant<size_t, k>{}), ...); }
  (std::make_index_sequence<kCount>{});
}

/// A vector of one value. A complex one fills the lanes in turn with its real and its imaginary part.
template <class T>
HWY_INLINE Vec<T> Splat(T value) {
  return hn::Set(Tag<T>(), value);
}
template <class T>
HWY_INLINE Vec<T> Splat(const std::complex<T>& value) {
  return hn::OddEven(Splat(value.imag()), Splat(value.real()));
}

/// v, which the compiler may no longer load again at each use.
template <class V>
HWY_INLINE V InRegister(V v) {
#if HWY_COMPILER_GCC_ACTUAL
  asm("" : "+v"(v.raw));
#endif
  return v;
}

// ---- Partial vectors

#if ZOR_AVX512

// Masked lanes are not accessed, so they cannot fault.
template <size_t kLaneBytes, class V>
HWY_INLINE V LoadBytes(const std::uint8_t* p, size_t bytes, V fill) {
  const std::uint64_t mask = _bzhi_u64(~0ull, bytes);
  if constexpr (sizeof(V) == 64) return V{_mm512_mask_loadu_epi8(fill.raw, mask, p)};
  if constexpr (sizeof(V) == 32) return V{_mm256_mask_loadu_epi8(fill.raw, mask, p)};
  if constexpr (sizeof(V) == 16) return V{_mm_mask_loadu_epi8(fill.raw, mask, p)};
}

template <size_t kLaneBytes, class V>
HWY_INLINE void StoreBytes(V v, std::uint8_t* p, size_t bytes) {
  const std::uint64_t mask = _bzhi_u64(~0ull, bytes);
  if constexpr (sizeof(V) == 64) _mm512_mask_storeu_epi8(p, mask, v.raw);
  if constexpr (sizeof(V) == 32) _mm256_mask_storeu_epi8(p, mask, v.raw);
  if constexpr (sizeof(V) == 16) _mm_mask_storeu_epi8(p, mask, v.raw);
}

#else

// AVX2's masked accesses may fault beside an unmapped page, so a partial vector is made of one narrower access for each
// bit of its byte count.
template <size_t kLaneBytes, class V>
HWY_INLINE V LoadBytes(const std::uint8_t* p, size_t bytes, V fill) {
  __m128i rest = _mm_setzero_si128();  // The bytes past the last multiple of 16, gathered from the end.
  if (kLaneBytes <= 1 && (bytes & 1)) rest = _mm_cvtsi32_si128(p[bytes - 1]);
  if (kLaneBytes <= 2 && (bytes & 2)) rest = _mm_unpacklo_epi16(_mm_loadu_si16(p + (bytes & 28)), rest);
  if (kLaneBytes <= 4 && (bytes & 4)) rest = _mm_unpacklo_epi32(_mm_loadu_si32(p + (bytes & 24)), rest);
  if (bytes & 8) rest = _mm_unpacklo_epi64(_mm_loadu_si64(p + (bytes & 16)), rest);

  const hn::DFromV<V> d;
  if constexpr (sizeof(V) == 32) {
    const V live{bytes & 16 ? _mm256_set_m128i(rest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))
                            : _mm256_zextsi128_si256(rest)};
    return hn::IfThenElse(hn::FirstN(d, bytes), live, fill);
  } else {
    return hn::IfThenElse(hn::FirstN(d, bytes), V{rest}, fill);
  }
}

template <size_t kLaneBytes, class V>
HWY_INLINE void StoreBytes(V v, std::uint8_t* p, size_t bytes) {
  __m128i rest;
  if constexpr (sizeof(V) == 32) {
    rest = _mm256_castsi256_si128(v.raw);
    if (bytes & 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), rest), rest = _mm256_extracti128_si256(v.raw, 1);
  } else {
    rest = v.raw;
  }
  if (bytes & 8) _mm_storeu_si64(p + (bytes & 16), rest), rest = _mm_srli_si128(rest, 8);
  if (kLaneBytes <= 4 && (bytes & 4)) _mm_storeu_si32(p + (bytes & 24), rest), rest = _mm_srli_si128(rest, 4);
  if (kLaneBytes <= 2 && (bytes & 2)) _mm_storeu_si16(p + (bytes & 28), rest), rest = _mm_srli_si128(rest, 2);
  if (kLaneBytes <= 1 && (bytes & 1)) p[bytes - 1] = static_cast<std::uint8_t>(_mm_cvtsi128_si32(rest));
}

#endif

/// Loads the first `count` lanes from p and takes the others from `fill`; no other byte is touched. With a constant
/// count of a whole vector or more, this is a plain load.
template <class D>
HWY_INLINE hn::Vec<D> LoadLanes(D d, const hn::TFromD<D>* p, size_t count, hn::Vec<D> fill) {
  if (count >= hn::MaxLanes(d)) return hn::LoadU(d, p);
  const auto bytes = hn::BitCast(hn::Repartition<std::uint8_t, D>(), fill);
  return hn::BitCast(d, LoadBytes<sizeof(*p)>(reinterpret_cast<const std::uint8_t*>(p), count * sizeof(*p), bytes));
}

/// p[0] to p[3], repeated to fill a vector, in one load.
template <class D>
HWY_INLINE hn::Vec<D> LoadQuad(D d, const hn::TFromD<D>* p) {
  if constexpr (sizeof(*p) == 4) {
    return hn::LoadDup128(d, p);
  } else if constexpr (hn::MaxLanes(d) == 4) {
    return hn::LoadU(d, p);
  } else {
    static_assert(hn::MaxLanes(d) == 8);
    return hn::Vec<D>{_mm512_broadcast_f64x4(_mm256_loadu_pd(p))};
  }
}

/// Stores the first `count` lanes of v.
template <class D>
HWY_INLINE void StoreLanes(hn::Vec<D> v, D d, hn::TFromD<D>* p, size_t count) {
  if (count >= hn::MaxLanes(d)) return hn::StoreU(v, d, p);
  const auto bytes = hn::BitCast(hn::Repartition<std::uint8_t, D>(), v);
  StoreBytes<sizeof(*p)>(bytes, reinterpret_cast<std::uint8_t*>(p), count * sizeof(*p));
}

// ---- Complex numbers

/// Complex numbers as a vector of real and a vector of imaginary parts.
template <class V>
struct Split {
  V re, im;
};

/// Two whole vectors of (re, im) pairs in memory order.
template <class V>
struct Interleaved {
  V low, high;
};

template <class V>
HWY_INLINE Split<V> Unzip(V low, V high) {
  const hn::DFromV<V> d;
  return {hn::ConcatEven(d, high, low), hn::ConcatOdd(d, high, low)};
}

template <class V>
HWY_INLINE Interleaved<V> Zip(V re, V im) {
#if ZOR_AVX512
  if constexpr (sizeof(hn::TFromV<V>) == 4) {
    const __m512i low = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i high = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    return {V{_mm512_permutex2var_ps(re.raw, low, im.raw)}, V{_mm512_permutex2var_ps(re.raw, high, im.raw)}};
  } else {
    const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
    const __m512i high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
    return {V{_mm512_permutex2var_pd(re.raw, low, im.raw)}, V{_mm512_permutex2var_pd(re.raw, high, im.raw)}};
  }
#else
  const hn::DFromV<V> d;
  const V a = hn::InterleaveLower(d, re, im), b = hn::InterleaveUpper(d, re, im);
  return {hn::ConcatLowerLower(d, b, a), hn::ConcatUpperUpper(d, b, a)};
#endif
}

/// Unzip within each 16-byte block: a block of the results has low's pairs from that block, and then high's.
template <class V>
HWY_INLINE Split<V> UnzipBlockwise(V low, V high) {
  constexpr hn::DFromV<V> d;
  constexpr int kEven = 0x88, kOdd = 0xDD;
  if constexpr (hn::MaxLanes(d) == 1) {
    return {low, high};
  } else if constexpr (hn::MaxLanes(d) == 2 || sizeof(hn::TFromV<V>) == 8) {
    return {hn::InterleaveLower(d, low, high), hn::InterleaveUpper(d, low, high)};
  } else if constexpr (sizeof(V) == 16) {
    return {V{_mm_shuffle_ps(low.raw, high.raw, kEven)}, V{_mm_shuffle_ps(low.raw, high.raw, kOdd)}};
  } else if constexpr (sizeof(V) == 32) {
    return {V{_mm256_shuffle_ps(low.raw, high.raw, kEven)}, V{_mm256_shuffle_ps(low.raw, high.raw, kOdd)}};
  } else {
    return {V{_mm512_shuffle_ps(low.raw, high.raw, kEven)}, V{_mm512_shuffle_ps(low.raw, high.raw, kOdd)}};
  }
}

/// The inverse of UnzipBlockwise.
template <class V>
HWY_INLINE Interleaved<V> ZipBlockwise(V re, V im) {
  constexpr hn::DFromV<V> d;
  if constexpr (hn::MaxLanes(d) == 1) {
    return {re, im};
  } else {
    return {hn::InterleaveLower(d, re, im), hn::InterleaveUpper(d, re, im)};
  }
}

/// Unzip of whole 16-byte blocks: the even ones of low and high, and the odd ones.
template <class V>
HWY_INLINE Split<V> UnzipBlocks(V low, V high) {
  constexpr hn::DFromV<V> d;
  constexpr int kEven = 0x88, kOdd = 0xDD;
  if constexpr (sizeof(V) == 32) {
    return {hn::ConcatLowerLower(d, high, low), hn::ConcatUpperUpper(d, high, low)};
  } else if constexpr (sizeof(hn::TFromV<V>) == 4) {
    return {V{_mm512_shuffle_f32x4(low.raw, high.raw, kEven)}, V{_mm512_shuffle_f32x4(low.raw, high.raw, kOdd)}};
  } else {
    return {V{_mm512_shuffle_f64x2(low.raw, high.raw, kEven)}, V{_mm512_shuffle_f64x2(low.raw, high.raw, kOdd)}};
  }
}

/// a * b - c in the even lanes, a * b + c in the odd ones.
#if ZOR_AVX512
HWY_INLINE Vec<float> MulSubAdd(Vec<float> a, Vec<float> b, Vec<float> c) {
  return {_mm512_fmaddsub_ps(a.raw, b.raw, c.raw)};
}
HWY_INLINE Vec<double> MulSubAdd(Vec<double> a, Vec<double> b, Vec<double> c) {
  return {_mm512_fmaddsub_pd(a.raw, b.raw, c.raw)};
}
#else
HWY_INLINE Vec<float> MulSubAdd(Vec<float> a, Vec<float> b, Vec<float> c) {
  return {_mm256_fmaddsub_ps(a.raw, b.raw, c.raw)};
}
HWY_INLINE Vec<double> MulSubAdd(Vec<double> a, Vec<double> b, Vec<double> c) {
  return {_mm256_fmaddsub_pd(a.raw, b.raw, c.raw)};
}
#endif

/// The products of two vectors of (re, im) pairs.
template <class V>
HWY_INLINE V ComplexMul(V a, V b) {
  a = InRegister(a), b = InRegister(b);  // Each is used twice.
  return MulSubAdd(a, hn::DupEven(b), hn::Reverse2(hn::DFromV<V>(), a) * hn::DupOdd(b));
}

// ---- Pieces of elementary functions

/// The two columns of a table's row, in each lane.
template <class V>
struct Row {
  V first, second;
};

/// table[index % kRows] for a table of 8 float or 16 double rows.
template <class T, size_t kRows, class Index>
HWY_INLINE Row<Vec<T>> LookUp(const T (&table)[kRows][2], Index index) {
  static_assert(kRows == 2 * sizeof(T));
  // The compiler takes the columns apart once, outside the caller's loop.
  [[maybe_unused]] const auto columns = [&](size_t low, size_t high) {
    return Unzip(hn::Load(Tag<T>(), table[low]), hn::Load(Tag<T>(), table[high]));
  };
#if ZOR_AVX512
  if constexpr (sizeof(T) == 4) {
    const auto [first, second] = columns(0, 0);
    return {hn::TableLookupLanes(first, {index.raw}), hn::TableLookupLanes(second, {index.raw})};
  } else {
    const auto low = columns(0, 4), high = columns(8, 12);
    return {{_mm512_permutex2var_pd(low.re.raw, index.raw, high.re.raw)},
            {_mm512_permutex2var_pd(low.im.raw, index.raw, high.im.raw)}};
  }
#else
  if constexpr (sizeof(T) == 4) {
    const auto [first, second] = columns(0, 4);
    return {hn::TableLookupLanes(first, {index.raw}), hn::TableLookupLanes(second, {index.raw})};
  } else {
    // Plain loads, because gathers are slow on many processors.
    alignas(32) std::uint64_t j[4];
    hn::Store(index, Tag<std::uint64_t>(), j);
    const Vec<T> even{_mm256_loadu2_m128d(table[j[2] % kRows], table[j[0] % kRows])};
    const Vec<T> odd{_mm256_loadu2_m128d(table[j[3] % kRows], table[j[1] % kRows])};
    return {hn::InterleaveLower(Tag<T>(), even, odd), hn::InterleaveUpper(Tag<T>(), even, odd)};
  }
#endif
}

/// floor(log2 x) for a positive normal x.
template <class V, class T = hn::TFromV<V>>
HWY_INLINE V Exponent(V x) {
#if ZOR_AVX512
  if constexpr (sizeof(T) == 4) return {_mm512_getexp_ps(x.raw)};
  if constexpr (sizeof(T) == 8) return {_mm512_getexp_pd(x.raw)};
#else
  // Or-ed into a number whose last bit is worth 1, the biased exponent is added to it.
  constexpr T kUnits = hwy::MantissaEnd<T>(), kBias = hwy::MaxExponentField<T>() / 2;
  const auto biased = hn::ShiftRight<hwy::MantissaBits<T>()>(hn::BitCast(Tag<hwy::MakeUnsigned<T>>(), x));
  return hn::Or(hn::BitCast(Tag<T>(), biased), Splat(kUnits)) - Splat(kUnits + kBias);
#endif
}

#if ZOR_AVX512
/// x * 2^floor(e), rounded once, so that it overflows and underflows as the exact product would.
HWY_INLINE Vec<float> Scale(Vec<float> x, Vec<float> e) { return {_mm512_scalef_ps(x.raw, e.raw)}; }
HWY_INLINE Vec<double> Scale(Vec<double> x, Vec<double> e) { return {_mm512_scalef_pd(x.raw, e.raw)}; }

// Estimates within 2^-14.
HWY_INLINE Vec<double> EstimateInverse(Vec<double> x) { return {_mm512_rcp14_pd(x.raw)}; }
HWY_INLINE Vec<float> EstimateInverseSqrt(Vec<float> x) { return {_mm512_rsqrt14_ps(x.raw)}; }
HWY_INLINE Vec<double> EstimateInverseSqrt(Vec<double> x) { return {_mm512_rsqrt14_pd(x.raw)}; }
#endif

// ---- Fixed point

/// To int without Highway's care for overflow: whatever is out of range, or NaN, becomes INT_MIN. RoundToInt rounds to
/// nearest with ties to even, whatever the caller's rounding mode.
#if ZOR_AVX512
HWY_INLINE Vec<int> TruncateToInt(Vec<float> v) { return {_mm512_cvttps_epi32(v.raw)}; }
HWY_INLINE Vec<int, kLanes<double>> TruncateToInt(Vec<double> v) { return {_mm512_cvttpd_epi32(v.raw)}; }
HWY_INLINE Vec<int> RoundToInt(Vec<float> v) {
  return {_mm512_cvt_roundps_epi32(v.raw, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)};
}
#else
HWY_INLINE Vec<int> TruncateToInt(Vec<float> v) { return {_mm256_cvttps_epi32(v.raw)}; }
HWY_INLINE Vec<int, kLanes<double>> TruncateToInt(Vec<double> v) { return {_mm256_cvttpd_epi32(v.raw)}; }
HWY_INLINE Vec<int> RoundToInt(Vec<float> v) {
  return {_mm256_cvttps_epi32(_mm256_round_ps(v.raw, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC))};
}
#endif

/// The binary16 codes of v, rounded toward zero.
HWY_INLINE Vec<std::uint16_t, kLanes<float>> TruncateToHalf(Vec<float> v) {
#if ZOR_AVX512
  return {_mm512_cvtps_ph(v.raw, _MM_FROUND_TO_ZERO)};
#else
  return {_mm256_cvtps_ph(v.raw, _MM_FROUND_TO_ZERO)};
#endif
}

/// v / 2^bits, rounded to nearest with ties to even, for 1 <= bits <= 31.
template <class V>
HWY_INLINE V ShiftRightToEven(V v, int bits) {
  const hn::DFromV<V> d;
  const V floor = hn::ShiftRightSame(v, bits);
  const V fraction = v - hn::ShiftLeftSame(floor, bits);
  const V tie = hn::Set(d, 1 << (bits - 1)) - hn::And(floor, hn::Set(d, 1));
  return floor - hn::VecFromMask(d, fraction > tie);
}

}  // namespace ZOR_PATH_NAMESPACE
}  // namespace zor
