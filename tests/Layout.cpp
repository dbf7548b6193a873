/*
 * Checks routines that copy, fill, compare, reverse and interleave arrays, at the lengths the
 * sweep harness supplies. Overlapping moves, reversals and interleaving are compared bit for bit,
 * so a NaN has to come through intact. Calls that must be refused run on arrays whose contents are
 * already known, so a stray write shows up in the comparison that follows. A death test covers a
 * length whose byte count does not fit in 32 bits.
 */
#include <algorithm>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::utility;
using namespace sweep;

template <class T>
bool SameBits(const T* a, const T* b, std::size_t count = 1) {
  // Unlike ==, this tells -0.0 from 0.0 and accepts two NaNs with the same payload.
  return std::memcmp(a, b, count * sizeof(T)) == 0;
}

// Any bit patterns, with signalling NaNs among them, which arithmetic would change.
template <class T>
T* Patterns(Trial& trial, std::size_t count) {
  T* array = trial.Array<T>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t bits = trial.rng();
    // The copy takes sizeof(T) bytes out of a 64-bit draw, so T may have at most eight. About one
    // element in eight is then replaced; for an integer T, signaling_NaN() is simply zero.
    std::memcpy(array + i, &bits, sizeof(T));
    if (bits % 8 == 0) array[i] = std::numeric_limits<T>::signaling_NaN();
  }
  return array;
}

constexpr auto kSame = [](long double x) { return x; };

template <class... T>
void SweepCopy() {
  (Elementwise<T(T)>("Copy", Copy, {}, kSame), ...);
}

template <class T>
void SweepMove() {
  Elementwise<T(T)>("Move", Move, {}, kSame);
  Run("Move, overlapping", [](Trial& trial) {
    for (const bool up : {false, true}) {
      // The distance runs from 1 to n, from an overlap of all but one element to blocks that just
      // touch. With n = 4 and distance 2, moving up copies elements 0-3 onto 2-5 and moving down
      // copies 2-5 onto 0-3.
      const std::size_t distance = 1 + trial.rng() % trial.n;
      T* array = Patterns<T>(trial, trial.n + distance);
      T *src = array + (up ? 0 : distance), *dst = array + (up ? distance : 0);
      // Move overwrites part of its own source, so the expected values have to be saved first.
      const std::vector<T> before(src, src + trial.n);
      Move(trial.n, src, dst);
      EXPECT_TRUE(SameBits(dst, before.data(), trial.n));
    }
  });
}

template <class T>
void SweepFills() {
  // The four bytes of the integer differ from one another, so a fill repeating a narrower unit
  // would not match. Narrowed to short it is 0xCDEF, a negative number.
  const T value = std::is_floating_point_v<T> ? T(-0.0) : static_cast<T>(0x89ABCDEF);
  const auto set = [=](unsigned int n, T* dst) { Set(n, dst, value); };
  Elementwise<T()>("Set", set, {}, [=]() -> long double { return value; });
  Elementwise<T()>("Zero", Zero, {}, [] { return 0.0L; });
}

TEST(DataMovement, Sweep) {
  SweepCopy<signed char, unsigned char, short, int, unsigned int, float, double>();
  SweepMove<unsigned char>(), SweepMove<short>(), SweepMove<unsigned int>(), SweepMove<float>(), SweepMove<double>();
  SweepFills<unsigned char>(), SweepFills<short>(), SweepFills<int>(), SweepFills<unsigned int>();
  SweepFills<float>(), SweepFills<double>();
}

TEST(DataMovement, EqualSeesEveryByte) {
  sweep::Run("Equal", [](Trial& trial) {
    const auto* a = trial.Source<unsigned char>(trial.n);
    auto* b = trial.Array<unsigned char>(trial.n);
    std::copy_n(a, trial.n, b);
    EXPECT_TRUE(Equal(trial.n, a, b));
    for (const unsigned int len : kRefusedLengths) EXPECT_FALSE(Equal(len, a, b));
    EXPECT_FALSE(Equal(trial.n, nullptr, b) || Equal(trial.n, a, nullptr));
    for (unsigned int i = 0; i < trial.n; ++i) {
      // The shift applies to i % 8, so byte 10 has bit 2 flipped. The byte is put back afterwards,
      // which leaves a single differing bit per comparison.
      b[i] ^= 1 << i % 8;
      ASSERT_FALSE(Equal(trial.n, a, b)) << i;
      b[i] = a[i];
    }
  });
}

#if defined(__linux__) && defined(NDEBUG)  // A sanitizer would take seconds over each death.
// With its bytes counted in 32 bits, each of these calls would stop after four elements. Arrays of that
// size take many seconds, so it is enough that the call runs on into the guard page.
TEST(DataMovementDeathTest, ByteCountsBeyond32Bits) {
  if (!gGuardPages) GTEST_SKIP();
  Trial trial(4, Placement::BeforeGuardPage);
  int *src = trial.Array<int>(4), *dst = trial.Array<int>(4);
  // 2^30 + 4 elements of four bytes make 2^32 + 16 bytes, and the low 32 bits of that are 16.
  constexpr unsigned int kLength = (1u << 30) + 4;
  EXPECT_DEATH(Copy(kLength, src, dst), "");
  EXPECT_DEATH(Zero(kLength, dst), "");
  EXPECT_DEATH(Zero(kLength, reinterpret_cast<unsigned int*>(dst)), "");
}
#endif

template <class T>
class Layout : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Layout, Types, );

TYPED_TEST(Layout, Flip) {
  using T = TypeParam;
  sweep::Run("Flip", [](Trial& trial) {
    const unsigned int n = trial.n;
    const T* src = Patterns<T>(trial, n);
    trial.MustNotChange(src, n * sizeof(T));
    T* dst = trial.Array<T>(n);
    std::vector<T> reversed(n);
    std::reverse_copy(src, src + n, reversed.begin());

    ExpectRealTimeSafe([&] { Flip(n, src, dst); });
    // These refused calls come between the flip and its check, so dst must still hold the reversed
    // array after them.
    for (const unsigned int len : kRefusedLengths) Flip_InPlace(len, dst);
    Flip(n, nullptr, dst), Flip(n, src, nullptr);
    EXPECT_TRUE(SameBits(dst, reversed.data(), n));
    // With source and destination the same, a second reversal restores the source order, and the
    // in-place form below reverses it once more. Each check relies on the state the previous step
    // left in dst.
    Flip(n, dst, dst);
    EXPECT_TRUE(SameBits(dst, src, n));
    Flip_InPlace(n, dst);
    EXPECT_TRUE(SameBits(dst, reversed.data(), n));
  });
}

TYPED_TEST(Layout, InterleaveAndBack) {
  using T = TypeParam;
  // Two channels are run twice, once through the overloads with separate left and right pointers
  // and once through the general form.
  for (const auto& [count, stereoForm] : {std::pair{2u, true}, {1, false}, {2, false}, {3, false}, {5, false}}) {
    sweep::Run(std::to_string(count) + " channels", [channels = count, stereo = stereoForm](Trial& trial) {
      const unsigned int n = trial.n;
      std::vector<const T*> src;
      std::vector<T*> dst;
      for (unsigned int c = 0; c < channels; ++c)
        src.push_back(Patterns<T>(trial, n)), dst.push_back(trial.Array<T>(n));
      T* frames = trial.Array<T>(n * channels);
      ExpectRealTimeSafe([&] {
        stereo ? Interleave(n, src[0], src[1], frames) : Interleave(channels, n, src.data(), frames);
        stereo ? Deinterleave(n, frames, dst[0], dst[1]) : Deinterleave(channels, n, frames, dst.data());
      });
      // The frames are checked by themselves, because a matching mistake in both directions would
      // still give a perfect round trip. With three channels, frames[7] must be element 2 of
      // channel 1.
      for (unsigned int i = 0; i < n * channels; ++i)
        ASSERT_TRUE(SameBits(frames + i, src[i % channels] + i / channels));
      for (unsigned int c = 0; c < channels; ++c) EXPECT_TRUE(SameBits(dst[c], src[c], n));
    });
  }

  T left[] = {1}, right[] = {2}, frames[] = {3, 4, 5};
  T* planes[] = {left, right, nullptr};
  // Refused in turn are no channels, no frames, a null third plane, too many channels, and a
  // product of 2^32 samples that would wrap to zero in 32 bits.
  for (const auto& [channels, n] : {std::pair{0u, 1u}, {2, 0}, {3, 1}, {1u << 31, 1}, {2, 1u << 31}}) {
    Interleave(channels, n, planes, frames);
    Deinterleave(channels, n, frames, planes);
  }
  Interleave(2, 1, nullptr, frames), Deinterleave(2, 1, nullptr, planes);
  Interleave(1, left, nullptr, frames), Deinterleave(1, frames, left, nullptr);
  EXPECT_EQ((std::vector{left[0], right[0], frames[0], frames[1]}), (std::vector<T>{1, 2, 3, 4}));
}

}  // namespace
