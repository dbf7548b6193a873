/*
 * Times test work, reports the times, derives the shared seed and builds names for suites and
 * types. A TimingGuard reads the clock when built and again when destroyed, and books the
 * difference through pointers to the caller's counters, which must outlive it. ReportTiming later
 * turns such counters into an average and a maximum in milliseconds on the standard error stream.
 */
#include "unittests/TestHelper.h"

#include <ctime>
#include <iostream>

#include "tolmicore/Clock.h"
#include "tolmicore/Debug.h"

namespace quavel::test {
namespace {

std::int64_t NowNs() {
  using tolmicore::utility::HighPrecisionTime;
  return HighPrecisionTime::ConvertToNanos(HighPrecisionTime::GetCurrentTimeStamp());
}

}  // namespace

std::string MakeSuiteName() { return "quavel.utility"; }

testing::internal::ParamGenerator<unsigned int> ParamValues() { return testing::ValuesIn(kBlockSizes); }

std::string ParamName(const testing::TestParamInfo<unsigned int>& info) {
  return "WithBlocksize" + std::to_string(info.param);
}

unsigned int GetRandomSeed() {
  // Computed once, so the seed cannot change in the middle of a run. A tm_year of 125 and a
  // tm_yday of 200 give 125 + 28 = 153.
  static const unsigned int seed = [] {
    const std::time_t now = std::time(nullptr);
    const std::tm date = *std::gmtime(&now);
    return date.tm_year + date.tm_yday / 7;
  }();
  return seed;
}

template <class T>
void CompareArrays(const T* expected, const T* actual, unsigned int count, const char* message,
                   unsigned short epsilonFactor) {
  unsigned int i;
  if (equal_arrays(expected, actual, count, &i, epsilonFactor)) return;
  ASSERT_TRUE(false) << Format<T>(message, " at index ", i, ". Expected: ", expected[i], ", actual: ", actual[i]);
}
// The template's body is in this source file, so a further element type needs its own
// instantiation here to link.
template void CompareArrays(const float*, const float*, unsigned int, const char*, unsigned short);
template void CompareArrays(const double*, const double*, unsigned int, const char*, unsigned short);

std::string SeedText(unsigned int seed) { return "(seed: " + std::to_string(seed) + ")"; }

std::string TypeName(const std::type_info& type) {
  return tolmicore::string::UTF8ToStd8String(tolmicore::debug::GetTypeName(type));
}

TimingGuard::TimingGuard(std::int64_t* totalNs, std::int64_t* maxNs)
    : startNs_(NowNs()), totalNs_(totalNs), maxNs_(maxNs) {}

TimingGuard::~TimingGuard() {
  const std::int64_t elapsed = NowNs() - startNs_;
  *totalNs_ += elapsed;
  *maxNs_ = std::max(*maxNs_, elapsed);
}

std::ostream& LineEnd(std::ostream& stream) { return stream << "\r\n" << std::flush; }

void PrintFunctionTime(const std::string& text, std::int64_t ns) {
  std::cerr << "Function " << text << " took " << static_cast<double>(ns) / 1e6 << " ms" << LineEnd;
}

void ReportTiming(std::uint64_t totalNs, std::int64_t maxNs, const std::string& label, std::uint64_t rounds) {
  // An implementation that was not timed has a maximum of 0 and also 0 rounds, so this return must
  // precede the division.
  if (maxNs <= 0) return;
  PrintFunctionTime("Avg " + label, static_cast<std::int64_t>(totalNs / rounds));
  PrintFunctionTime("Max " + label, maxNs);
}

// Works only while a test is running, since current_test_info() is null otherwise.
int FailureCount() { return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

}  // namespace quavel::test
