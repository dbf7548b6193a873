// usage: quavel-selftest [googletest's flags]
// Loads the library as a host would, and runs the self-tests that it registers.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <system_error>

#include "tolmicore/Modules.h"
#include "zor/Core.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Load returns the reason if it fails. Nothing is ever unloaded, because the registry's factories are the library's
// code.
#ifdef _WIN32
std::string Load(const char* library) {
  return LoadLibraryA(library) ? "" : std::system_category().message(GetLastError());
}
// The timing lines bring their own "\r\n".
void KeepLineEnds() { _setmode(_fileno(stderr), _O_BINARY); }
#else
std::string Load(const char* library) { return dlopen(library, RTLD_NOW) ? "" : dlerror(); }
void KeepLineEnds() {}
#endif

int Fail(const std::string& reason) {
  std::cerr << "quavel-selftest: " << reason << std::endl;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  KeepLineEnds();
  if (zorInit() != zorStsNoErr) return Fail("quavel needs AVX2 and FMA, which this processor or system lacks");
  if (const std::string error = Load(QUAVEL_LIBRARY); !error.empty()) {
    return Fail("cannot load " QUAVEL_LIBRARY ": " + error);
  }

  // Only now, for this is when googletest turns the parameterized patterns into tests.
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1 && argv[1] != std::string("--help")) return Fail(std::string("unknown option ") + argv[1]);
  if (testing::UnitTest::GetInstance()->total_test_count() == 0) return Fail(QUAVEL_LIBRARY " has no self-tests");

  if (!tolmicore::config::StartModules()) return Fail("the modules did not start");
  const int status = RUN_ALL_TESTS();
  tolmicore::config::StopModules();
  return status;
}
