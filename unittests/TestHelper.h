// What all self-tests share: random inputs, the comparison rule, failure texts, fixtures and timing.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "qarn/Test.h"
#include "tolmicore/Allocator.h"
#include "tolmicore/Types.h"

namespace quavel::test {

template <class T>
using Vector = std::vector<T, tolmicore::allocator::STLAllocator<T>>;

template <class T>
inline constexpr bool kIsComplex = false;
template <class T>
inline constexpr bool kIsComplex<std::complex<T>> = true;

/// The type of T's parts if T is complex, else T.
template <class T>
using Scalar = typename std::conditional_t<kIsComplex<T>, T, std::vector<T>>::value_type;

// Not inline: g++ would export it, and that would keep the library from unloading.
template <class T>
static constexpr T kNaN = std::numeric_limits<T>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <class Container>
auto* DataOrNull(Container& values) {
  return values.empty() ? nullptr : values.data();
}

// ---- The block-size suites ----

inline constexpr unsigned int kBlockSizes[] = {1, 64, 65, 257, 1024, 2507};

std::string MakeSuiteName();
testing::internal::ParamGenerator<unsigned int> ParamValues();
std::string ParamName(const testing::TestParamInfo<unsigned int>& info);

// ---- Random inputs ----

/// The years since 1900 plus the week of the year, at the first call.
unsigned int GetRandomSeed();

/// Added to a seed once for each further operand, so that the operands of a test differ.
inline constexpr unsigned int kSeedStep = 1000;

/// A value in [min, max]. The standard's distributions are no use here, since they differ from system to system.
template <class T>
T DrawValue(std::mt19937& engine, Scalar<T> min, Scalar<T> max) {
  if constexpr (kIsComplex<T>) {
    const auto imag = DrawValue<Scalar<T>>(engine, min, max);
    return {DrawValue<Scalar<T>>(engine, min, max), imag};
  } else if constexpr (std::same_as<T, float>) {
    return static_cast<float>(engine() >> 8) * 0x1p-24f * (max - min) + min;
  } else if constexpr (std::same_as<T, double>) {
    const std::uint64_t low = engine() >> 11;
    return static_cast<double>(low + (std::uint64_t{engine()} << 21)) * 0x1p-53 * (max - min) + min;
  } else {
    const std::uint64_t count = std::int64_t{max} - min + 1;
    if (sizeof(T) == 2 && count == 0x10000) return static_cast<T>(engine() ^ 0x8000);
    std::uint64_t product = engine() * count;
    while (static_cast<std::uint32_t>(product) < 0x100000000 % count) product = engine() * count;  // Against bias.
    return static_cast<T>(min + (product >> 32));
  }
}

/// value, in both parts if T is complex.
template <class T>
T Splat(Scalar<T> value) {
  if constexpr (kIsComplex<T>) {
    return {value, value};
  } else {
    return value;
  }
}

/// Equal arguments give equal data. lastIsNaN has no effect on integers or on a single element.
template <class T>
void FillRandom(T* data, int count, bool lastIsNaN, Scalar<T> min, Scalar<T> max, unsigned int seed) {
  std::mt19937 engine(seed);
  std::generate_n(data, count, [&] { return DrawValue<T>(engine, min, max); });
  if (!std::integral<T> && lastIsNaN && count > 1) data[count - 1] = Splat<T>(kNaN<Scalar<T>>);
}

/// FillRandom for divisors: zeros become ones.
template <class T>
void FillRandomNonZero(T* data, int count, bool lastIsNaN, Scalar<T> min, Scalar<T> max, unsigned int seed) {
  FillRandom(data, count, lastIsNaN, min, max, seed);
  std::replace(data, data + std::max(count, 0), T{}, Splat<T>(1));
}

/// The range that tests draw from unless they name another: all of an integer type, else [-1, 1].
template <class T>
inline constexpr Scalar<T> kMin = std::integral<T> ? std::numeric_limits<Scalar<T>>::min() : Scalar<T>(-1);
template <class T>
inline constexpr Scalar<T> kMax = std::integral<T> ? std::numeric_limits<Scalar<T>>::max() : Scalar<T>(1);

struct FillOptions {
  bool lastIsNaN = false;
  bool nonZero = false;
};

/// Fills a whole container from that range.
template <class Container, class T = typename Container::value_type>
void Fill(Container& values, unsigned int seed, FillOptions options = {}) {
  const auto fill = options.nonZero ? FillRandomNonZero<T> : FillRandom<T>;
  fill(values.data(), static_cast<int>(values.size()), options.lastIsNaN, kMin<T>, kMax<T>, seed);
}

/// One value from that range.
template <class T>
T RandomValue(unsigned int seed, FillOptions options = {}) {
  std::array<T, 1> value;
  Fill(value, seed, options);
  return value[0];
}

// ---- Fixtures ----

/// Random operands and their working copies: the reference works on setA and the library on setC.
template <class T, class Set>
struct Fixture {
  Set primary, setA, setB, setC;
  T constant = RandomValue<T>(GetRandomSeed());

  /// Copies one operand of `primary` into the working sets.
  void Propagate(Vector<T> Set::*operand) { setA.*operand = setB.*operand = setC.*operand = primary.*operand; }

 protected:
  void Generate(Vector<T> Set::*operand, bool nonZero) {
    Fill(primary.*operand, GetRandomSeed(), {.lastIsNaN = true, .nonZero = nonZero});
    Propagate(operand);
  }
};

template <class T>
struct Operands {
  Vector<T> src1, src2, dst;
};

template <class T>
struct TestData : Fixture<T, Operands<T>> {
  explicit TestData(unsigned int size) {
    this->primary = {Vector<T>(size), Vector<T>(size), Vector<T>(size)};
    GenerateSrc1(false);
    GenerateSrc2(false);
    GenerateDst(false);
  }
  void GenerateSrc1(bool nonZero) { this->Generate(&Operands<T>::src1, nonZero); }
  void GenerateSrc2(bool nonZero) { this->Generate(&Operands<T>::src2, nonZero); }
  void GenerateDst(bool nonZero) { this->Generate(&Operands<T>::dst, nonZero); }
};

template <class T>
struct InPlaceOperands {
  Vector<T> src, srcdst;
};

template <class T>
struct InPlaceTestData : Fixture<T, InPlaceOperands<T>> {
  explicit InPlaceTestData(unsigned int size) {
    this->primary = {Vector<T>(size), Vector<T>(size)};
    GenerateSrc(false);
    GenerateSrcDst(false);
  }
  void GenerateSrc(bool nonZero) { this->Generate(&InPlaceOperands<T>::src, nonZero); }
  void GenerateSrcDst(bool nonZero) { this->Generate(&InPlaceOperands<T>::srcdst, nonZero); }
};

// ---- Comparison ----

/// Whether a and b are within epsilonFactor epsilons, absolutely or relative to the larger. NaN matches only NaN, and
/// an infinity only the same infinity. Complex values match part by part, and integers exactly.
template <class T>
bool equal_values(T a, T b, unsigned short epsilonFactor = 1) {
  if (a == b) return true;
  if constexpr (kIsComplex<T>) {
    return equal_values(a.real(), b.real(), epsilonFactor) && equal_values(a.imag(), b.imag(), epsilonFactor);
  } else if constexpr (std::floating_point<T>) {
    if (!std::isfinite(a) || !std::isfinite(b)) return std::isnan(a) && std::isnan(b);
    const T scale = std::max({T{1}, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= scale * std::numeric_limits<T>::epsilon() * epsilonFactor;
  } else {
    return false;
  }
}

/// *firstBad receives the number of leading elements that match.
template <class T>
bool equal_arrays(const T* a, const T* b, unsigned int count, unsigned int* firstBad,
                  unsigned short epsilonFactor = 1) {
  unsigned int i = 0;
  while (i < count && equal_values(a[i], b[i], epsilonFactor)) ++i;
  *firstBad = i;
  return i == count;
}

/// Records a fatal failure at the first mismatch; the caller goes on. For float and double.
template <class T>
void CompareArrays(const T* expected, const T* actual, unsigned int count, const char* message,
                   unsigned short epsilonFactor);

// ---- Failure texts ----

/// The pieces in a row, with as many decimals as tell any two Ts apart.
template <class T, class... Pieces>
std::string Format(const Pieces&... pieces) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(std::numeric_limits<Scalar<T>>::max_digits10);
  (text << ... << pieces);
  return text.str();
}

std::string SeedText(unsigned int seed);

template <class T>
std::string ArrayToString(const T* data, int count) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += Format<T>(i ? ", " : "", data[i]);
  return text + "}";
}

template <class TIn, class TOut>
std::string MismatchMessage(const TIn* input, unsigned int inputSize, unsigned int index, const TOut* expected,
                            const TOut* actual, const std::string& label, unsigned int seed) {
  using Shown = std::conditional_t<std::same_as<TOut, std::uint8_t>, unsigned int, TOut>;
  return Format<TIn>(label, SeedText(seed), " at input index ", index, ". Expected: ", Shown{*expected},
                     ", actual: ", Shown{*actual}, ". Input = ", ArrayToString(input, inputSize));
}

template <class T>
std::string MismatchMessageAtIndex(unsigned int index, const T* expected, const T* actual, const std::string& label,
                                   unsigned int seed) {
  return Format<T>(label, SeedText(seed), " at index ", index, ". Expected: ", *expected, ", actual: ", *actual);
}

template <class T>
std::string MismatchMessageTwoInputs(const T* input1, unsigned int size1, const T* input2, unsigned int size2,
                                     unsigned int index, const T* expected, const T* actual, const std::string& label,
                                     unsigned int seed) {
  return MismatchMessageAtIndex(index, expected, actual, label, seed) +
         ".\n\tinput1 = " + ArrayToString(input1, size1) + "\n\tinput2= " + ArrayToString(input2, size2);
}

template <class T>
std::string MismatchMessageTwoInputs(const T* input1, const T* input2, unsigned int size, unsigned int index,
                                     const T* expected, const T* actual, const std::string& label, unsigned int seed) {
  return MismatchMessageTwoInputs(input1, size, input2, size, index, expected, actual, label, seed);
}

// ---- Labels and timing ----

/// kCPP is a test's scalar reference and kZOR the library, whose matrix product counts as kEIGEN.
enum ImplementationType { kCPP, kZOR, kZRM, kNEON, kEIGEN };
inline constexpr const char* kImplementationNames[] = {"CPP", "ZOR", "ZRM", "NEON", "EIGEN"};

std::string TypeName(const std::type_info& type);

/// For instance "ZOR::Sum[float]".
template <class T>
std::string ImplLabel(int impl, const std::string& name) {
  return kImplementationNames[impl] + ("::" + name) + "[" + TypeName(typeid(T)) + "]";
}

/// Adds its lifetime to *totalNs, and raises *maxNs to it.
class TimingGuard : private tolmicore::utility::noncopyable {
 public:
  TimingGuard(std::int64_t* totalNs, std::int64_t* maxNs);
  ~TimingGuard();

 private:
  std::int64_t startNs_;
  std::int64_t* totalNs_;
  std::int64_t* maxNs_;
};

/// Writes "\r\n" and flushes.
std::ostream& LineEnd(std::ostream& stream);
void PrintFunctionTime(const std::string& text, std::int64_t ns);
/// Prints the average and the maximum to the standard error stream, unless the maximum is 0.
void ReportTiming(std::uint64_t totalNs, std::int64_t maxNs, const std::string& label, std::uint64_t rounds);

/// The times of one test, by implementation.
struct Timings {
  struct Slot {
    std::int64_t totalNs = 0, maxNs = 0, rounds = 0;
  };
  Slot slots[std::size(kImplementationNames)];

  /// Returns work(), and books its time.
  template <class Work>
  auto Time(ImplementationType impl, const Work& work) {
    ++slots[impl].rounds;
    const TimingGuard guard(&slots[impl].totalNs, &slots[impl].maxNs);
    return work();
  }

  template <class T>
  void Report(const std::string& name) const {
    for (const int impl : {kCPP, kZOR, kEIGEN}) {
      ReportTiming(slots[impl].totalNs, slots[impl].maxNs, ImplLabel<T>(impl, name), slots[impl].rounds);
    }
  }
};

// ---- The loop ----

inline constexpr unsigned int kIterations = 1000;

/// How a loop takes a lambda, so that it is compiled once for each type rather than once for each test.
template <class... Args>
using Callback = const std::type_identity_t<std::function<void(Args...)>>&;

/// How many assertions the running test has failed.
int FailureCount();

/// What an iteration that fails an assertion does to the loop: end it, without a report, or nothing.
enum class OnFailure { kStop, kGoOn };

/// Runs iteration(timings, r) for r = 0 to kIterations - 1 and reports the timings.
template <class T>
void Repeat(const std::string& name, Callback<Timings&, unsigned int> iteration,
            OnFailure onFailure = OnFailure::kStop) {
  Timings timings;
  const int failures = FailureCount();
  for (unsigned int r = 0; r < kIterations; ++r) {
    iteration(timings, r);
    if (onFailure == OnFailure::kStop && FailureCount() > failures) return;
  }
  timings.Report<T>(name);
}

}  // namespace quavel::test
