// The aligned buffers, the denormal modes and the choice of CPU path.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <thread>

#include "quavel/utility.h"
#include "tests/support/Heap.h"
#include "zor/Core.h"
#include "zor/Entry.h"

namespace {

using namespace quavel::utility;

template <class T>
void CheckAllocator(T* (*allocate)(unsigned int)) {
  for (const unsigned int n : {1u, 3u, 1000u}) {
    HeapWatch heap;
    T* block = allocate(n);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    // The request must be exactly the payload, with no padding added for the alignment.
    EXPECT_EQ(heap.Bytes(), n * sizeof(T));
    Free(block);
    EXPECT_EQ(heap.Outstanding(), 0);
  }
  // The middle length makes 2^31 bytes, one more than a signed 32-bit size can hold; for double
  // that is 2^28 elements.
  for (const unsigned int n : {0u, (1u << 31) / unsigned{sizeof(T)}, ~0u}) EXPECT_EQ(allocate(n), nullptr) << n;
  HeapWatch outOfMemory(0);
  EXPECT_EQ(allocate(1), nullptr);
  Free(static_cast<T*>(nullptr));
}

TEST(Buffers, AreAlignedOrNull) {
  CheckAllocator(Malloc_Byte);
  CheckAllocator(Malloc_Int16);
  CheckAllocator(Malloc_Float);
  CheckAllocator(Malloc_Double);
  CheckAllocator(Malloc_Complex_Float);
  CheckAllocator(Malloc_Complex_Double);
}

TEST(Denormals, EachModeHasItsOwnBits) {
  constexpr unsigned int kStart = 0x1780;  // The default, with underflow unmasked.
  const struct {
    void (*set)(bool);
    bool (*get)();
    // Denormals-are-zero adds 0x40 to the start value. Enabling the exceptions clears the mask bit
    // 0x100. Flush-to-zero adds 0x8000 and also masks underflow with 0x800, and switching it off
    // leaves that mask set, hence 0x1F80 rather than kStart.
    unsigned int on, offAgain;
  } modes[] = {
      {SetDenormalsAreZero, GetDenormalsAreZero, 0x17C0, kStart},
      {SetFlushDenormalsToZero, GetFlushDenormalsToZero, 0x9F80, 0x1F80},
      {SetDenormalExceptionsEnabled, GetDenormalExceptionsEnabled, 0x1680, kStart},
  };
  // The control register belongs to the thread, so it is put back at the end for the tests that
  // follow.
  const unsigned int saved = _mm_getcsr();
  for (const auto& mode : modes) {
    _mm_setcsr(kStart);
    mode.set(true);
    EXPECT_EQ(_mm_getcsr(), mode.on);
    for (const auto& other : modes) EXPECT_EQ(other.get(), &other == &mode);
    mode.set(false);
    EXPECT_EQ(_mm_getcsr(), mode.offAgain);
    EXPECT_FALSE(mode.get());
  }
  _mm_setcsr(saved);
}

TEST(Cpu, TheFirstOperationChoosesTheWidestPathAndInitKeepsASelectedOne) {
  const zor::Path selected = zor::ActivePath();
  const bool hasAvx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  // Clearing the path makes the next operation choose again, while zorInit may be choosing on the
  // other thread.
  zor::gPath = zor::kNoPath;
  std::thread racingInit(zorInit);
  float x = 1;
  AddConstant_InPlace(1, &x, 2.0f);
  EXPECT_EQ(x, 3);
  // Checked before the join, because the addition alone must have left a path in place, whether or
  // not the other thread has run.
  EXPECT_EQ(zor::gPath.load(), hasAvx512 ? zor::Path::Avx512 : zor::Path::Avx2);
  racingInit.join();

  EXPECT_EQ(zorSelectPath(zor::Path::Avx512) == zorStsNoErr, hasAvx512);
  zorSelectPath(selected);
  // Initialising after a selection must succeed without replacing the selected path.
  EXPECT_EQ(zorInit(), zorStsNoErr);
  EXPECT_EQ(zor::ActivePath(), selected);
}

}  // namespace
