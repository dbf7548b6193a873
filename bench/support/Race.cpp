// usage: quavel-bench-<path> [family...] [--filter=TEXT] [--untimed] [--csv=FILE]; see scripts/bench.
// --csv also writes each timed case to FILE, a line of path,family,case,quavel_ns,peer,peer_ns,note.
#include "bench/support/Race.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#ifndef __AVX512F__
#include "zor/Core.h"
#endif

namespace bench {
namespace {

constexpr int kRounds = 9;
constexpr double kSecondsPerRound = 0.002;

// An empty filter is found in every name, so by default all cases run.
std::string gFilter;
bool gTimed = true;
std::FILE* gCsv = nullptr;
// Of the family that is running: its name, and its cases' ratios with their names.
std::string gFamily;
std::vector<std::pair<double, std::string>> gRatios;

// A static inside a function is built on first use. Family objects in other files register before
// main, perhaps before this file's globals are initialized, so a plain global map would not do.
// The map also makes families run in order of name.
auto& Families() {
  static std::map<std::string, std::vector<std::function<void()>>> families;
  return families;
}

// Takes the place of the library's printed report and keeps only the time per iteration of the run
// just made.
struct Stopwatch : benchmark::BenchmarkReporter {
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override { nanoseconds = runs.front().GetAdjustedRealTime(); }
  double nanoseconds = 0;
};

void RunFamily(const std::string& name) {
  gRatios.clear();
  gFamily = name;
  std::printf("\n== %s, %s\n", name.c_str(), kAvx512 ? "AVX-512" : "AVX2");
  if (gTimed) std::printf("%-52s %12s %12s %7s  %s\n", "case", "quavel, ns", "peer, ns", "ratio", "best peer");
  for (const auto& run : Families()[name]) run();
  // The filter may have left out every case, and then there is no mean or worst case to give.
  if (gRatios.empty()) return;
  if (!gTimed) return void(std::printf("%zu cases agree with their peers\n", gRatios.size()));

  double logSum = 0;
  // Averaging logarithms weighs gains and losses alike: ratios of 2 and 0.5 come out as 1.
  for (const auto& [ratio, _] : gRatios) logSum += std::log(ratio);
  const auto& [worst, worstName] = *std::min_element(gRatios.begin(), gRatios.end());
  std::printf("== %s: %zu cases, geometric mean %.2f, worst %.2f (%s)\n", name.c_str(), gRatios.size(),
              std::exp(logSum / gRatios.size()), worst, worstName.c_str());
}

}  // namespace

Family::Family(const std::string& name, std::function<void()> run) { Families()[name].push_back(std::move(run)); }

double Random(double low, double high) {
  static std::mt19937_64 rng;
  // The top 53 bits, scaled by 2^-53, give a fraction in [0, 1) that a double holds exactly. The
  // generator keeps its default seed, so the same run draws the same data each time.
  return low + (high - low) * 0x1p-53 * static_cast<double>(rng() >> 11);
}

bool Race::Wants(const std::string& name) { return name.find(gFilter) != std::string::npos; }
bool Race::Timed() { return gTimed; }

// Calls each contender once from the same starting contents of dst and compares its output with
// ours, which must be the first. A mismatch ends the whole program, so no time is printed for a
// case whose results differ.
void Race::CheckResults() {
  const std::vector<std::byte> start(dst_.begin(), dst_.end());
  std::vector<double> ours;
  double largest = 0;
  for (const Contender& contender : contenders_) {
    std::copy(start.begin(), start.end(), dst_.begin());
    contender.once();
    const std::vector<double> result = contender.output();
    if (&contender == &contenders_.front()) {
      ours = result;
      for (const double value : ours) largest = std::max(largest, std::abs(value));
    }
    // The margin is absolute, set by our largest value: with a tolerance of 1e-3 and a largest
    // value of 50, results may differ by 0.05. A NaN is never close, not even to itself, so one in
    // our own output fails too.
    const auto close = [&](double a, double b) { return std::abs(a - b) <= tolerance_ * largest; };
    if (!std::equal(ours.begin(), ours.end(), result.begin(), result.end(), close)) {
      std::printf("%s: %s gives another result\n", name_.c_str(), contender.name.c_str());
      std::exit(1);
    }
  }
}

// The fastest of several short rounds is the time least disturbed by the rest of the machine.
void Race::Time() {
  double bestPeer = HUGE_VAL;
  for (int round = 0; round < kRounds; ++round) {
    for (Contender& contender : contenders_) {
      const bool isPeer = &contender != &contenders_.front();
      // After two rounds, a peer slower than twice the best can hardly win, so it is spared the
      // rest: with a best of 100 ns, one at 250 ns sits out. Ours is measured in every round.
      if (isPeer && round >= 2 && contender.nanoseconds > 2 * bestPeer) continue;
      Stopwatch stopwatch;
      // Only one benchmark is registered at a time, and cleared afterwards, so that the run
      // measures just this contender and the contenders take turns within a round.
      benchmark::RegisterBenchmark(contender.name.c_str(), contender.loop)->MinTime(kSecondsPerRound)->UseRealTime();
      benchmark::RunSpecifiedBenchmarks(&stopwatch);
      benchmark::ClearRegisteredBenchmarks();
      contender.nanoseconds = std::min(contender.nanoseconds, stopwatch.nanoseconds);
      if (isPeer) bestPeer = std::min(bestPeer, contender.nanoseconds);
    }
  }
}

// Needs ours entered first and at least one peer after it, since the best peer is sought from the
// second contender on.
void Race::Run() {
  if (!Wants(name_)) return;
  CheckResults();
  // The 1 only holds a place: untimed runs report the number of entries, not their ratios.
  if (!gTimed) return void(gRatios.emplace_back(1, name_));
  Time();

  const Contender& ours = contenders_.front();
  const Contender& best = *std::min_element(contenders_.begin() + 1, contenders_.end(),
                                            [](auto& a, auto& b) { return a.nanoseconds < b.nanoseconds; });
  // Above 1 means that ours is faster: a peer at 150 ns against our 100 ns gives 1.5.
  gRatios.emplace_back(best.nanoseconds / ours.nanoseconds, name_);
  const std::string remark = remark_ ? remark_(ours.nanoseconds) : "";
  std::printf("%-52s %12.1f %12.1f %7.2f  %s%s\n", name_.c_str(), ours.nanoseconds, best.nanoseconds,
              gRatios.back().first, best.name.c_str(), remark.empty() ? "" : ("; " + remark).c_str());
  std::fflush(stdout);
  if (gCsv) {
    // The case name is quoted because it may hold a comma, as that of the Kaiser window does.
    std::fprintf(gCsv, "%s,%s,\"%s\",%.6g,\"%s\",%.6g,\"%s\"\n", kAvx512 ? "avx512" : "avx2", gFamily.c_str(),
                 name_.c_str(), ours.nanoseconds, best.name.c_str(), best.nanoseconds, remark.c_str());
    std::fflush(gCsv);
  }
}

}  // namespace bench

int main(int argc, char** argv) {
#ifndef __AVX512F__
  // This build announces AVX2, so the library is held to that path before any family runs.
  if (zorSelectPath(zor::Path::Avx2) != zorStsNoErr) return 1;
#endif
  // A count of 1 shows the benchmark library only the program's name, which leaves the options to
  // the loop below.
  int noFlags = 1;
  benchmark::Initialize(&noFlags, argv);

  std::vector<std::string> prefixes;
  for (const std::string option : std::span(argv + 1, argc - 1)) {
    if (option == "--untimed") {
      bench::gTimed = false;
    } else if (option.starts_with("--filter=")) {
      bench::gFilter = option.substr(option.find('=') + 1);
    } else if (option.starts_with("--csv=")) {
      const std::string file = option.substr(option.find('=') + 1);
      bench::gCsv = std::fopen(file.c_str(), "w");
      if (!bench::gCsv) {
        std::perror(file.c_str());
        return 2;
      }
      std::fputs("path,family,case,quavel_ns,peer,peer_ns,note\n", bench::gCsv);
    } else {
      prefixes.push_back(option);
    }
  }
  // An empty prefix begins every name, so without arguments all families run.
  if (prefixes.empty()) prefixes.emplace_back();

  for (const std::string& prefix : prefixes) {
    bool known = false;
    for (const auto& [name, _] : bench::Families()) {
      if (name.starts_with(prefix)) known = true, bench::RunFamily(name);
    }
    // An unknown name stops the program with status 2, but families matched by earlier arguments
    // have already run.
    if (known) continue;
    std::printf("No family is called %s. There are:\n", prefix.c_str());
    for (const auto& [name, _] : bench::Families()) std::printf("  %s\n", name.c_str());
    return 2;
  }
}
