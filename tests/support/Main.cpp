// usage: quavel-tests [--path=avx2|avx512] [--no-guard-pages] [--thorough] [googletest's flags]
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "tests/support/Sweep.h"
#include "zor/Core.h"

int main(int argc, char** argv) {
  constexpr int kSkipped = 77;
  testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest() has removed the flags it knows from argv, so whatever is left must be one of
  // this program's own.
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--path=avx2" || option == "--path=avx512") {
      // The path is chosen before any test runs. If it cannot be selected, the exit status differs
      // from that of a bad option.
      if (zorSelectPath(option == "--path=avx2" ? zor::Path::Avx2 : zor::Path::Avx512) != zorStsNoErr) return kSkipped;
    } else if (option == "--no-guard-pages") {
      sweep::gGuardPages = false;
    } else if (option == "--thorough") {
      sweep::gThorough = true;
    } else {
      std::fprintf(stderr, "Unknown option %s\n", argv[i]);
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
