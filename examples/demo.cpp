// A small host: starts the modules, prints the library's report and processes a signal.
#include <quavel/utility.h>
#include <tolmicore/Debug.h>
#include <tolmicore/Modules.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main() {
  if (!tolmicore::config::StartModules()) return 1;
  tolmicore::UTF16String report;
  while ((report = tolmicore::debug::GatherReports()["quavel.ZOR"]).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::puts(tolmicore::string::UTF16ToStd8String(report).c_str());

  const float voice[] = {0, 1, 0, -1};
  float mix[] = {0.25f, 0.25f, -0.25f, -0.25f};
  quavel::utility::AddConstantProduct(4, voice, mix, 0.5f);
  for (const float sample : mix) std::printf("%g\n", sample);
  tolmicore::config::StopModules();
}
