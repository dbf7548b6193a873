/*
 * Runs a test over many lengths and memory placements, in a setting meant to expose accesses
 * outside its arrays. Run() makes one Trial for each pair. The Trial places every array in a
 * mapped region of its own and keeps copies of the bytes that must not change, which its
 * destructor compares. The regions outlive the trials and are handed out again from the first, so
 * only one Trial may be in use at a time.
 */
#include "tests/support/Sweep.h"

#include <xmmintrin.h>

#include <bit>
#include <iomanip>
#include <numeric>
#include <sstream>

#include "tests/support/Heap.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace sweep {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kMargin = 256;  // Watched bytes on each side of an array that has no guard page there.

// Memory between two pages that fault.
std::span<char> MapGuarded(std::size_t bytes) {
#ifdef _WIN32
  // The whole range is reserved without access and only the middle is opened, which leaves a
  // faulting page at each end. The size must be a multiple of the page size for the far end to be
  // flush.
  auto* start = static_cast<char*>(VirtualAlloc(nullptr, bytes + 2 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  const bool mapped = start && VirtualAlloc(start + kPage, bytes, MEM_COMMIT, PAGE_READWRITE);
#else
  auto* start = static_cast<char*>(mmap(nullptr, bytes + 2 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  const bool mapped = start != MAP_FAILED && mprotect(start + kPage, bytes, PROT_READ | PROT_WRITE) == 0;
#endif
  if (!mapped) throw std::bad_alloc();
  return {start + kPage, bytes};
}

// Each trial reuses the regions of the one before it.
std::span<char> Region(std::size_t index, std::size_t bytes) {
  static std::vector<std::span<char>> regions;
  if (index >= regions.size()) regions.resize(index + 1);
  // Rounding up to a power of two, 64 pages or more, keeps the size a multiple of the page. A
  // request for 262145 bytes maps 524288.
  if (regions[index].size() < bytes) regions[index] = MapGuarded(std::bit_ceil(std::max(bytes, 64 * kPage)));
  return regions[index];
}

// Lies in [0, 1) where long double has a 64-bit significand.
long double Fraction(Rng& rng) { return static_cast<long double>(rng()) * 0x1p-64L; }

}  // namespace

Draw Uniform(long double low, long double high) {
  return [=](Rng& rng) { return low + (high - low) * Fraction(rng); };
}

Draw Scattered(int lowExponent, int highExponent) {
  return [=](Rng& rng) {
    // The lowest bit gives the sign and the others the exponent, which stays below highExponent.
    // With the range -8 to 8, bits = 5 gives a negative number with exponent -8 + 2 = -6. The
    // range must not be empty.
    const auto bits = rng();
    const int exponent = lowExponent + static_cast<int>(bits / 2 % (highExponent - lowExponent));
    return std::ldexp(1 + Fraction(rng), exponent) * (bits % 2 ? -1 : 1);
  };
}

Draw Sprinkled(Draw draw, std::vector<long double> values) {
  return [=](Rng& rng) { return rng() % 8 == 0 ? values[rng() % values.size()] : draw(rng); };
}

std::string Text(long double value) { return (std::ostringstream() << std::setprecision(20) << value).str(); }
std::string Text(std::complex<long double> value) { return "(" + Text(value.real()) + ", " + Text(value.imag()) + ")"; }

// Each length and placement has its own seed, so a trial draws the same values whichever trials
// ran before it.
Trial::Trial(unsigned int length, Placement placement)
    : n(length), rng(4ull * length + static_cast<int>(placement)), placement_(placement) {}

Trial::~Trial() {
  for (const auto& [start, bytes] : snapshots_) {
    // Compares bytes, because the margins hold NaNs, which are unequal even to themselves.
    EXPECT_EQ(std::memcmp(start, bytes.data(), bytes.size()), 0) << "a source, or memory beside an array, was written";
  }
}

void Trial::MustNotChange(const void* start, std::size_t bytes) {
  snapshots_.emplace_back(start, std::string(static_cast<const char*>(start), bytes));
}

void* Trial::Place(std::size_t bytes, std::size_t alignment) {
  const std::span<char> region = Region(arrays_++, bytes + kPage);
  std::size_t offset = kMargin;
  // Adds 1 to 64 / alignment - 1 elements' alignment, so the array is never aligned to 64 bytes:
  // for float the shift is 4 to 60 bytes. The alignment must be below 32 or the choice of shifts
  // vanishes.
  if (placement_ == Placement::Misaligned) offset += alignment * (1 + rng() % (64 / alignment - 1));
  if (placement_ == Placement::BeforeGuardPage) offset = region.size() - bytes;
  if (placement_ == Placement::AfterGuardPage) offset = 0;

  // The margins read as NaN, so that a stray load spoils a floating-point result.
  const std::size_t before = std::min(kMargin, offset), after = std::min(kMargin, region.size() - offset - bytes);
  for (const auto margin : {region.subspan(offset - before, before), region.subspan(offset + bytes, after)}) {
    std::memset(margin.data(), 0xFF, margin.size());
    MustNotChange(margin.data(), margin.size());
  }
  return region.data() + offset;
}

std::vector<unsigned int> UsualLengths() {
  std::vector<unsigned int> lengths(70);
  std::iota(lengths.begin(), lengths.end(), 1);
  lengths.insert(lengths.end(), {95, 128, 257, 1024, 2507});
  return lengths;
}

void Run(const std::string& name, const std::function<void(Trial&)>& test, const std::vector<unsigned int>& lengths) {
  const char* const placements[] = {"aligned", "misaligned", "before a guard page", "after a guard page"};
  const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
  // Only failures added since this point end the row, so one failed row does not stop the next.
  const int failuresBefore = result.total_part_count();
  for (const unsigned int length : lengths) {
    for (int placement = 0; placement < (gGuardPages ? 4 : 2); ++placement) {
      SCOPED_TRACE(name + ", length " + std::to_string(length) + ", " + placements[placement]);
      if (result.total_part_count() != failuresBefore) return;
      Trial trial(length, static_cast<Placement>(placement));
      test(trial);
    }
  }
}

std::string RoundingModeName(int mode) {
  switch (mode) {
    case FE_UPWARD:
      return "rounding upward";
    case FE_DOWNWARD:
      return "rounding downward";
    case FE_TOWARDZERO:
      return "rounding toward zero";
    default:
      return "rounding to nearest";
  }
}

void SetRoundingMode(int mode) {
  std::fesetround(mode);
  EXPECT_TRUE(HasRoundingMode(mode)) << "could not set the mode " << RoundingModeName(mode);
}

bool HasRoundingMode(int mode) {
  unsigned int bits = _MM_ROUND_NEAREST;
  if (mode == FE_UPWARD) bits = _MM_ROUND_UP;
  if (mode == FE_DOWNWARD) bits = _MM_ROUND_DOWN;
  if (mode == FE_TOWARDZERO) bits = _MM_ROUND_TOWARD_ZERO;
  // Both are checked because the C library's answer need not come from MXCSR.
  return std::fegetround() == mode && _MM_GET_ROUNDING_MODE() == bits;
}

void ExpectRealTimeSafe(const std::function<void()>& call) {
  // Leaves out the six lowest bits of MXCSR, the sticky exception flags, which ordinary arithmetic
  // may set.
  constexpr unsigned int kControlBits = 0xFFC0;
  const unsigned int control = _mm_getcsr() & kControlBits;
  HeapWatch heap;
  call();
  EXPECT_EQ(heap.Allocations(), 0u);
  EXPECT_EQ(_mm_getcsr() & kControlBits, control);
}

}  // namespace sweep
