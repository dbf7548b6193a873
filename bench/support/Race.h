// The benchmark's harness. A Family runs Races; a Race times one case for quavel and for each of its peers.
#pragma once

#include <benchmark/benchmark.h>

#include <complex>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace bench {

/// Whether this program races the AVX-512 path. If not, the peers must keep to AVX2.
#ifdef __AVX512F__
inline constexpr bool kAvx512 = true;
#else
inline constexpr bool kAvx512 = false;
#endif

/// A static Family registers cases whose ratios are summed up together. Several files may add to one family.
struct Family {
  Family(const std::string& name, std::function<void()> run);
};

template <class T>
inline constexpr bool kIsComplex = false;
template <class T>
inline constexpr bool kIsComplex<std::complex<T>> = true;

template <class T>
std::string TypeName() {
  if constexpr (kIsComplex<T>) return "complex " + TypeName<typename T::value_type>();
  return sizeof(T) == 4 ? "float" : "double";
}

/// A length, and the number of elements by which every array of the case misses a 64-byte boundary.
struct Shape {
  unsigned int n;
  unsigned int offset = 0;
  std::string Name() const { return std::to_string(n) + (offset ? " misaligned" : ""); }
};
inline constexpr Shape kShapes[] = {{64}, {1024}, {2507, 1}, {1 << 20}};

double Random(double low, double high);

/// An array of random values.
template <class T>
class Buffer {
 public:
  explicit Buffer(Shape shape, double low = -1, double high = 1) : storage_((shape.n + shape.offset) * sizeof(T) + 64) {
    char* aligned = storage_.data() + (0 - reinterpret_cast<std::uintptr_t>(storage_.data())) % 64;
    elements_ = {reinterpret_cast<T*>(aligned) + shape.offset, shape.n};
    for (T& element : elements_) {
      if constexpr (kIsComplex<T>) {
        element = T(Random(low, high), Random(low, high));
      } else {
        element = T(Random(low, high));
      }
    }
  }
  Buffer(const Buffer&) = delete;

  T* data() const { return elements_.data(); }
  std::span<T> span() const { return elements_; }

 private:
  std::vector<char> storage_;
  std::span<T> elements_;
};

/// Reads what a contender has computed.
using Output = std::function<std::vector<double>()>;

template <class T>
Output OutputOf(std::span<T> elements) {
  if constexpr (kIsComplex<T>) {
    return OutputOf(std::span(reinterpret_cast<typename T::value_type*>(elements.data()), 2 * elements.size()));
  } else {
    return [elements] { return std::vector<double>(elements.begin(), elements.end()); };
  }
}

class Race {
 public:
  /// The contenders write `dst`, which is restored before each one's first call. The results of those calls may differ
  /// from ours by `tolerance` times our largest.
  template <class T>
  Race(std::string name, std::span<T> dst, double tolerance)
      : name_(std::move(name)), dst_(std::as_writable_bytes(dst)), output_(OutputOf(dst)), tolerance_(tolerance) {}

  /// Whether the command line asks for a case; worth asking before a costly set-up.
  static bool Wants(const std::string& name);
  /// False when the results are only checked.
  static bool Timed();

  /// Comes before the peers.
  template <class Call>
  Race& Ours(Call call) {
    return Peer("quavel", call);
  }

  /// `output` is for a peer that leaves its result elsewhere than in dst, or in another form.
  template <class Call>
  Race& Peer(std::string name, Call call, Output output = {}) {
    const auto loop = [call](benchmark::State& state) {
      for (auto _ : state) {
        call();
        benchmark::ClobberMemory();
      }
    };
    contenders_.push_back({std::move(name), call, loop, output ? output : output_});
    return *this;
  }

  /// Adds a remark to the case's line, made from our time in nanoseconds.
  Race& Remark(std::function<std::string(double)> remark) {
    remark_ = std::move(remark);
    return *this;
  }

  /// Checks the peers' results, times everyone in alternating rounds, and prints the best time of each side.
  void Run();

 private:
  struct Contender {
    std::string name;
    std::function<void()> once;
    std::function<void(benchmark::State&)> loop;
    Output output;
    double nanoseconds = HUGE_VAL;
  };

  void CheckResults();
  void Time();

  std::string name_;
  std::span<std::byte> dst_;
  Output output_;
  double tolerance_;
  std::vector<Contender> contenders_;
  std::function<std::string(double)> remark_;
};

/// The plain loop for (i < n) body(i), behind a call as a library's would be. The arrays are taken not to overlap.
template <class Body>
[[gnu::noinline]] void NativeLoop(std::size_t n, const Body& body) {
  const Body local = body;
#pragma GCC ivdep
  for (std::size_t i = 0; i < n; ++i) local(i);
}

}  // namespace bench
