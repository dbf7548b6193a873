// The "quavel::zor" module and the core services under it. hosts/Lifecycle.cpp covers unloading and exiting.
#include "quavel/zor/Module.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "quavel/zor/Report.h"
#include "tolmicore/Debug.h"
#include "tolmicore/Executor.h"
#include "tolmicore/Modules.h"

namespace {

using namespace tolmicore;
using string::UTF16ToStd8String;

// The tests below take an empty string to mean that no report is available yet.
std::string AskForReport() { return UTF16ToStd8String(debug::GatherReports()["quavel.ZOR"]); }

// Posts a marker task and blocks until it has run. Work posted earlier is finished by then only as
// far as the executor keeps to posting order. The marker is a local passed by reference, because a
// packaged_task cannot be copied, so this function must not return before the task has run.
void WaitForExecutor() {
  std::packaged_task<void()> marker([] {});
  const auto executor = threads::GetCPUBoundExecutor();
  const auto ticket = executor->Post(std::ref(marker), 0);
  marker.get_future().wait();
  executor->Withdraw(ticket);
}

TEST(Report, Text) {
  const ZorLibraryVersion full{1, 2, 3, 4, {'a', 'b', 'c', 'd'}, "name", "text", "date"};
  const ZorLibraryVersion bare{3, 0, 2, 7, {'x', 'y', 0, 0}, nullptr, nullptr, nullptr};
  const auto format = [](const quavel::zor::Diagnostics& d) { return UTF16ToStd8String(FormatReport(d)); };

  // 3 << 19 bytes is 1.5 MiB. The feature mask has eight bits set, one of them above bit 31, yet
  // three features are named; the hexadecimal value shows the mask whole.
  EXPECT_EQ(format({&full, 2100, 3 << 19, 0x1'F800'8001, {0xA, 0xBEEF, 0, 0xFFFFFFFF}}),
            "ZOR Target CPU:  abcd\r\nZOR Name:  name\r\nZOR Version:  text\r\nZOR Build Date:  date\r\n"
            "CPU Frequency:  2100 MHz\r\nMax L2/L3 Cache Size:  1.50 MiB\r\nCPU Features:  0x1F8008001\r\n"
            "\tMMX  \t\tIntel Architecture MMX technology supported\r\n"
            "\tAVX2 \t\tAdvanced Vector Extensions 2 instruction set\r\n"
            "\tKNC  \t\tIntel(R) Xeon Phi(TM) Coprocessor\r\n"
            "CPUID:  \r\n\tEAX:  0x0000000A\r\n\tEBX:  0x0000BEEF\r\n\tECX:  0x00000000\r\n\tEDX:  0xFFFFFFFF\r\n");

  const std::string nothingKnown = format({});
  EXPECT_TRUE(nothingKnown.starts_with(
      "CPU Frequency:  0 MHz\r\nMax L2/L3 Cache Size:  0 bytes\r\nCPU Features:  0x00000000\r\nCPUID:  \r\n"));
  using namespace std::string_literals;
  // Null strings drop their lines, and the version then comes from the four numbers. The CPU field
  // is printed as four characters, zeros included, so the expected text needs the s suffix: a
  // plain literal would end at the first zero.
  EXPECT_EQ(format({&bare}), "ZOR Target CPU:  xy\0\0\r\nZOR Version:  3.0.2.7\r\n"s + nothingKnown);
}

TEST(Report, DescribesThisProcessor) {
  const auto diagnostics = quavel::zor::QueryDiagnostics();
  EXPECT_GT(diagnostics.frequencyMhz, 200);
  EXPECT_LT(diagnostics.frequencyMhz, 10000);
  EXPECT_GE(diagnostics.cacheBytes, 256 << 10);
  // The compiler's own processor detection serves as an independent reference for the feature
  // bits.
  const std::pair<ZorCpuFeature, bool> features[] = {
      {zorCpuSSE42, __builtin_cpu_supports("sse4.2")},      {zorCpuAES, __builtin_cpu_supports("aes")},
      {zorCpuAVX2, __builtin_cpu_supports("avx2")},         {zorCpuAVX512CD, __builtin_cpu_supports("avx512cd")},
      {zorCpuAVX512ER, __builtin_cpu_supports("avx512er")},
  };
  for (const auto& [feature, present] : features) EXPECT_EQ((diagnostics.features & feature) != 0, present) << feature;
}

TEST(Report, IsServedFromTheSecondRequestUntilTheModuleStops) {
  ASSERT_TRUE(config::StartModules());
  for (const char* when : {"after starting", "after a second initialisation"}) {
    EXPECT_EQ(AskForReport(), "") << when;
    WaitForExecutor();
    const std::string report = AskForReport();
    EXPECT_TRUE(report.starts_with("ZOR Target CPU:  ")) << when;
    EXPECT_EQ(AskForReport(), report);
    // Initialising again discards the stored report, so the second pass must start from an empty
    // answer like the first.
    quavel::zor::InitializeZorModule();
  }
  config::StopModules();
  EXPECT_TRUE(debug::GatherReports().empty());
}

TEST(Modules, StartInDependencyOrderAndStopInReverse) {
  std::string log;
  // The start callback logs "+" and the name, then returns the value of starts through the comma
  // operator. The log is declared before the registrars, which refer to it, and so outlives them.
  const auto module = [&](const char* name, const char* dependency, bool starts) {
    return config::InitializerRegistrar(
        name, config::EInitializerContextFlags::Application,
        [&log, name, starts] { return (log += "+") += name, starts; }, [&log, name] { (log += "-") += name; }, {},
        {{{dependency != nullptr, dependency}}});
  };
  // Declarators are initialised from left to right, so c registers before b and a, and the
  // starting order has to come from the dependencies.
  const auto c = module("c", "b", true), b = module("b", "a", true), a = module("a", nullptr, true);
  const auto failing = module("f", "c", false), blocked = module("g", "f", true), cyclic = module("h", "h", true);
  EXPECT_FALSE(config::StartModules());
  config::StopModules();
  // The failed f is not stopped, g never starts because it needs f, and h never starts because it
  // needs itself.
  EXPECT_EQ(log, "+a+b+c+f-c-b-a");
}

TEST(Strings, EightBitFormsKeepWhatTheyCan) {
  EXPECT_EQ(string::UTF8ToStd8String("a\xC3\xA9\xE2\x82\xAC!"), "a\xE9?!");
  // The byte 0xE9 must widen to U+00E9 without sign extension, and the surrogate pair must give
  // one question mark, not two.
  EXPECT_EQ(UTF16ToStd8String(string::AsciiToUTF16("a\xE9", 2) + L"\xD83D\xDE00!"), "a\xE9?!");
  EXPECT_EQ(debug::GetTypeName(typeid(unsigned short)), "unsigned short");
}

}  // namespace
