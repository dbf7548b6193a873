// Records what the self-tests ran on.
#include <cstdint>
#include <iostream>

#include "qarn/Test.h"
#include "zor/Core.h"

namespace quavel::test {
namespace {

/// Prints the value that `query` gives, or why there is none.
template <class T>
void PrintQuery(const char* name, ZorStatus (*query)(T*), const char* caption, const char* unit) {
  T value = 0;
  // A failed query only prints its status, so a machine that lacks one of these values does not
  // fail the test.
  if (const ZorStatus status = query(&value); status == zorStsNoErr) {
    std::cerr << caption << value << unit << std::endl;
  } else {
    std::cerr << name << " not supported. status: " << zorGetStatusString(status) << std::endl;
  }
}

}  // namespace

QARN_TEST("quavel.zor", TestZORCore) {
  const ZorLibraryVersion* zorLibraryVersion = zorGetLibVersion();
  // A fatal assertion returns from the test, so the pointer is not dereferenced when it is null.
  ASSERT_TRUE(zorLibraryVersion != 0);
  for (const char* text : {zorLibraryVersion->name, zorLibraryVersion->version, zorLibraryVersion->buildDate}) {
    std::cerr << text << std::endl;
  }
  PrintQuery("zorGetCpuFreqMhz", zorGetCpuFreqMhz, "CPU Frequency:  ", " MHz");
  PrintQuery("zorGetMaxCacheSizeB", zorGetMaxCacheSizeB, "Max Cache Size:  ", " bytes");
  // The lambda passes null for the second argument to fit the one-argument query. T is given
  // explicitly because it can't be deduced from a lambda.
  PrintQuery<std::uint64_t>(
      "zorGetCpuFeatures", [](std::uint64_t* mask) { return zorGetCpuFeatures(mask, nullptr); }, "CPU Features:  ", "");
}

}  // namespace quavel::test
