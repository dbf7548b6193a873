// ZOR's core functions: the choice of CPU path, what it knows of itself and the processor, and the denormal modes.
#pragma once

#include <cstdint>

#include "zor/Path.h"
#include "zor/Status.h"

/// Chooses the widest path that the processor and the operating system support, unless one is chosen already. The first
/// operation does this by itself. Callable at any time on any thread. Fails without AVX2 and FMA.
ZorStatus zorInit();

/// For tests and benchmarks: makes every later operation take `path`, if it is supported.
ZorStatus zorSelectPath(zor::Path path);

struct ZorLibraryVersion {
  int major, minor, majorBuild, build;
  char targetCpu[4];  // Not terminated.
  const char* name;
  const char* version;
  const char* buildDate;
};

/// The record of the chosen path.
const ZorLibraryVersion* zorGetLibVersion();

/// The nominal frequency. Takes some milliseconds where the processor does not state it.
ZorStatus zorGetCpuFreqMhz(int* mhz);

/// The size of the largest cache.
ZorStatus zorGetMaxCacheSizeB(int* bytes);

/// The bits of zorGetCpuFeatures' mask.
enum ZorCpuFeature : std::uint64_t {
  zorCpuMMX = 1ull << 0,
  zorCpuSSE = 1ull << 1,
  zorCpuSSE2 = 1ull << 2,
  zorCpuSSE3 = 1ull << 3,
  zorCpuSSSE3 = 1ull << 4,
  zorCpuMOVBE = 1ull << 5,
  zorCpuSSE41 = 1ull << 6,
  zorCpuSSE42 = 1ull << 7,
  zorCpuAVX = 1ull << 8,
  zorCpuAVXEnabledByOS = 1ull << 9,
  zorCpuAES = 1ull << 10,
  zorCpuCLMUL = 1ull << 11,
  zorCpuABR = 1ull << 12,
  zorCpuRDRAND = 1ull << 13,
  zorCpuF16C = 1ull << 14,
  zorCpuAVX2 = 1ull << 15,
  zorCpuADCOX = 1ull << 16,
  zorCpuRDSEED = 1ull << 17,
  zorCpuPREFETCHW = 1ull << 18,
  zorCpuSHA = 1ull << 19,
  zorCpuAVX512F = 1ull << 20,
  zorCpuAVX512CD = 1ull << 21,
  zorCpuAVX512ER = 1ull << 22,
  zorCpuAVX512PF = 1ull << 23,
  zorCpuAVX512BW = 1ull << 24,
  zorCpuAVX512DQ = 1ull << 25,
  zorCpuAVX512VL = 1ull << 26,
  zorCpuKNC = 1ull << 31,
  zorCpuFMA = 1ull << 32,
  zorCpuBMI1 = 1ull << 33,
  zorCpuBMI2 = 1ull << 34,
  zorCpuAVX512EnabledByOS = 1ull << 35,
};

/// `cpuid`, unless null, receives EAX, EBX, ECX and EDX of CPUID leaf 1.
ZorStatus zorGetCpuFeatures(std::uint64_t* mask, std::uint32_t* cpuid);

// The denormal modes of the calling thread.
ZorStatus zorSetDenormAreZeros(int on);
/// Switching it on also masks the underflow exception; `underflowMask`, unless null, receives that bit as it was.
ZorStatus zorSetFlushToZero(int on, unsigned int* underflowMask);
ZorStatus zorSetDenormExceptions(int on);
bool zorGetDenormAreZeros();
bool zorGetFlushToZero();
bool zorGetDenormExceptions();
