// usage: quavel-selftest-avx2 [googletest's flags]
// The self-tests on the AVX2 path. Choosing a path is an internal call, so this host links the library's objects.
#include <gtest/gtest.h>

#include "zor/Core.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return zorSelectPath(zor::Path::Avx2) == zorStsNoErr ? RUN_ALL_TESTS() : 2;
}
