// Everything in ZOR, outside the kernels, that standard C++ cannot say.
#pragma once

#include <array>
#include <cstdint>

#ifdef _MSC_VER
#include <intrin.h>
#define ZOR_COLD __declspec(noinline)
#else
#include <cpuid.h>
// Keeps a rarely run function out of its callers' bodies, so that their usual path stays short.
#define ZOR_COLD [[gnu::cold, gnu::noinline]]
#endif

namespace zor {

/// EAX, EBX, ECX and EDX.
using CpuidWords = std::array<std::uint32_t, 4>;

#ifdef _MSC_VER

inline CpuidWords ReadCpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  CpuidWords words{};
  __cpuidex(reinterpret_cast<int*>(words.data()), leaf, subleaf);
  return words;
}
inline std::uint64_t ReadXcr0() { return _xgetbv(0); }
inline std::uint64_t ReadTimeStampCounter() { return __rdtsc(); }

#else

inline CpuidWords ReadCpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  CpuidWords words{};
  __cpuid_count(leaf, subleaf, words[0], words[1], words[2], words[3]);
  return words;
}
inline std::uint64_t ReadXcr0() {
  std::uint32_t low, high;
  // XGETBV faults unless the operating system has enabled it, so callers must first test bit 27 of
  // ECX in CPUID leaf 1.
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  // high is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return std::uint64_t{high} << 32 | low;
}
inline std::uint64_t ReadTimeStampCounter() { return __builtin_ia32_rdtsc(); }

#endif

}  // namespace zor
