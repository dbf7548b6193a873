/*
 * Keeps the process-wide choice of CPU path in gPath, which starts as kNoPath and is settled by
 * the first operation or by zorSelectPath. A path counts as supported only if the processor and
 * the operating system together offer all it needs. zorInit checks the choice, and
 * zorGetLibVersion picks its record by it.
 */
#include "zor/Core.h"

#include "zor/Entry.h"

namespace {

constexpr std::uint64_t kAvx2Needs =
    zorCpuAVX2 | zorCpuFMA | zorCpuF16C | zorCpuBMI1 | zorCpuBMI2 | zorCpuAVXEnabledByOS;
constexpr std::uint64_t kAvx512Needs =
    kAvx2Needs | zorCpuAVX512F | zorCpuAVX512VL | zorCpuAVX512DQ | zorCpuAVX512BW | zorCpuAVX512EnabledByOS;

bool IsSupported(zor::Path path) {
  const std::uint64_t needs = path == zor::Path::Avx512 ? kAvx512Needs : kAvx2Needs;
  std::uint64_t features = 0;
  zorGetCpuFeatures(&features, nullptr);
  return (features & needs) == needs;
}

}  // namespace

namespace zor {

// Constant initialization puts kNoPath in place before any static object's constructor can call an
// operation.
constinit std::atomic<Path> gPath = kNoPath;

Path ChoosePath() {
  Path expected = kNoPath;
  // Stores only over kNoPath, so a path set meanwhile by another thread stays, and the return
  // below rereads it. Avx2 is also stored when neither path is supported, which zorInit then
  // reports.
  gPath.compare_exchange_strong(expected, IsSupported(Path::Avx512) ? Path::Avx512 : Path::Avx2);
  return gPath;
}

}  // namespace zor

ZorStatus zorInit() { return IsSupported(zor::ActivePath()) ? zorStsNoErr : zorStsCpuNotSupported; }

ZorStatus zorSelectPath(zor::Path path) {
  if (!IsSupported(path)) return zorStsCpuNotSupported;
  zor::gPath = path;
  return zorStsNoErr;
}

const ZorLibraryVersion* zorGetLibVersion() {
  static constexpr ZorLibraryVersion kAvx2{1, 0, 0, 0, {'V', '2', '5', '6'}, "ZOR for AVX2 and FMA", "1.0.0", __DATE__};
  static constexpr ZorLibraryVersion kAvx512{1, 0, 0, 0, {'V', '5', '1', '2'}, "ZOR for AVX-512", "1.0.0", __DATE__};
  return zor::ActivePath() == zor::Path::Avx512 ? &kAvx512 : &kAvx2;
}

const char* zorGetStatusString(ZorStatus status) {
  switch (status) {
    case zorStsNoErr:
      return "success";
    case zorStsBadArgErr:
      return "an argument is out of its range";
    case zorStsSizeErr:
      return "a length is out of its range";
    case zorStsNullPtrErr:
      return "a pointer is null";
    case zorStsMemAllocErr:
      return "out of memory";
    case zorStsDivByZeroErr:
      return "the divisor is zero";
    case zorStsCpuNotSupported:
      return "the processor does not support this";
  }
  return "unknown status";
}
