/*
 * Answers questions about the processor from CPUID, XCR0 and the time-stamp counter, afresh on
 * each call. A CPUID leaf that the processor lacks reads as zeros, and the rest builds on that:
 * zero means an absent feature, the end of a cache list or an unstated frequency, which is then
 * measured. The public functions refuse a null result pointer before doing any work.
 */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

#include "zor/Compiler.h"
#include "zor/Core.h"

namespace {

enum Register { kEax, kEbx, kEcx, kEdx };
constexpr std::uint32_t kExtended = 0x80000000;

// Zeros for a leaf that the processor lacks; asking for it would give another leaf's contents.
zor::CpuidWords Cpuid(std::uint32_t leaf, std::uint32_t subleaf = 0) {
  // The first leaf of each range, 0 or 0x80000000, gives the range's highest leaf in EAX.
  const std::uint32_t lastLeaf = zor::ReadCpuid(leaf & kExtended, 0)[kEax];
  return leaf <= lastLeaf ? zor::ReadCpuid(leaf, subleaf) : zor::CpuidWords{};
}

// Walks one of the two makers' leaves that describe the caches one by one, in the same format.
std::uint64_t LargestDescribedCache(std::uint32_t leaf) {
  std::uint64_t largest = 0;
  for (std::uint32_t index = 0; index < 16; ++index) {
    const auto [eax, ebx, ecx, edx] = Cpuid(leaf, index);
    // Type 0 ends the list. A missing leaf reads as zeros, so the walk ends here at once and the
    // result is 0.
    if ((eax & 0x1F) == 0) break;
    // Each field holds one less than its value. With ebx 0x01C0003F and ecx 63 this gives 8 ways,
    // 1 partition, 64-byte lines and 64 sets: 32768 bytes.
    const std::uint64_t ways = (ebx >> 22) + 1, partitions = (ebx >> 12 & 0x3FF) + 1, lineBytes = (ebx & 0xFFF) + 1;
    largest = std::max(largest, ways * partitions * lineBytes * (std::uint64_t{ecx} + 1));
  }
  return largest;
}

// The time-stamp counter ticks at the nominal frequency, whatever the core's current one.
int MeasureMhz() {
  using Clock = std::chrono::steady_clock;
  const auto startTime = Clock::now();
  const std::uint64_t startTicks = zor::ReadTimeStampCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::chrono::duration<double, std::micro> elapsed = Clock::now() - startTime;
  // Read after the clock, as at the start, so that the delay between the two reads largely cancels
  // out.
  const std::uint64_t ticks = zor::ReadTimeStampCounter() - startTicks;
  // Ticks per microsecond are MHz: 30,000,000 ticks in 10,000 microseconds make 3000. Dividing by
  // the measured time allows for a sleep that overruns.
  return static_cast<int>(std::lround(static_cast<double>(ticks) / elapsed.count()));
}

}  // namespace

ZorStatus zorGetCpuFeatures(std::uint64_t* mask, std::uint32_t* cpuid) {
  if (!mask) return zorStsNullPtrErr;
  const auto basic = Cpuid(1), structured = Cpuid(7), extended = Cpuid(kExtended + 1);
  const struct {
    ZorCpuFeature feature;
    std::uint32_t word;
    int bit;
  } locations[] = {
      {zorCpuMMX, basic[kEdx], 23},           {zorCpuSSE, basic[kEdx], 25},
      {zorCpuSSE2, basic[kEdx], 26},          {zorCpuSSE3, basic[kEcx], 0},
      {zorCpuCLMUL, basic[kEcx], 1},          {zorCpuSSSE3, basic[kEcx], 9},
      {zorCpuFMA, basic[kEcx], 12},           {zorCpuSSE41, basic[kEcx], 19},
      {zorCpuSSE42, basic[kEcx], 20},         {zorCpuMOVBE, basic[kEcx], 22},
      {zorCpuAES, basic[kEcx], 25},           {zorCpuAVX, basic[kEcx], 28},
      {zorCpuF16C, basic[kEcx], 29},          {zorCpuRDRAND, basic[kEcx], 30},
      {zorCpuBMI1, structured[kEbx], 3},      {zorCpuAVX2, structured[kEbx], 5},
      {zorCpuBMI2, structured[kEbx], 8},      {zorCpuAVX512F, structured[kEbx], 16},
      {zorCpuAVX512DQ, structured[kEbx], 17}, {zorCpuRDSEED, structured[kEbx], 18},
      {zorCpuADCOX, structured[kEbx], 19},    {zorCpuAVX512PF, structured[kEbx], 26},
      {zorCpuAVX512ER, structured[kEbx], 27}, {zorCpuAVX512CD, structured[kEbx], 28},
      {zorCpuSHA, structured[kEbx], 29},      {zorCpuAVX512BW, structured[kEbx], 30},
      {zorCpuAVX512VL, structured[kEbx], 31}, {zorCpuPREFETCHW, extended[kEcx], 8},
  };
  *mask = 0;
  for (const auto& [feature, word, bit] : locations) {
    if (word >> bit & 1) *mask |= feature;
  }

  // XCR0 lists the registers that the operating system saves.
  constexpr std::uint64_t kYmmState = 0x06, kZmmState = 0xE6;
  // Bit 27 says that the operating system has enabled XGETBV, which faults otherwise.
  const bool hasXcr0 = basic[kEcx] >> 27 & 1;
  const std::uint64_t saved = hasXcr0 ? zor::ReadXcr0() : 0;
  if ((saved & kYmmState) == kYmmState) *mask |= zorCpuAVXEnabledByOS;
  // The whole mask must be set, not just part of it. 0xE6 contains 0x06, so this flag implies the
  // AVX one.
  if ((saved & kZmmState) == kZmmState) *mask |= zorCpuAVX512EnabledByOS;

  if (cpuid) std::copy(basic.begin(), basic.end(), cpuid);
  return zorStsNoErr;
}

ZorStatus zorGetCpuFreqMhz(int* mhz) {
  if (!mhz) return zorStsNullPtrErr;
  const int stated = Cpuid(0x16)[kEax] & 0xFFFF;
  *mhz = stated != 0 ? stated : MeasureMhz();
  return zorStsNoErr;
}

ZorStatus zorGetMaxCacheSizeB(int* bytes) {
  if (!bytes) return zorStsNullPtrErr;
  std::uint64_t size = std::max(LargestDescribedCache(4), LargestDescribedCache(kExtended + 0x1D));
  if (size == 0) {  // Some hypervisors pass on only the summary: L2 in KiB, L3 in 512 KiB.
    const auto summary = Cpuid(kExtended + 6);
    // For example, 64 in the L3 field is 64 << 19 bytes, or 32 MiB.
    size = std::max(std::uint64_t{summary[kEcx] >> 16} << 10, std::uint64_t{summary[kEdx] >> 18} << 19);
  }
  if (size == 0) return zorStsCpuNotSupported;
  *bytes = static_cast<int>(std::min<std::uint64_t>(size, INT_MAX));
  return zorStsNoErr;
}
