// The sweep: runs an operation at many lengths, with its arrays aligned, misaligned and flush against guard pages.
//
// Run() is the driver. Elementwise() is a row of the table for an operation of the shape dst[i] = f(src[i]...).
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sweep {

/// Off under qemu, which reads a whole vector for some scalar operands.
inline bool gGuardPages = true;
/// On when the accuracy tests are to search for minutes.
inline bool gThorough = false;

// ---- Values

template <class T>
inline constexpr bool kIsComplex = false;
template <class T>
inline constexpr bool kIsComplex<std::complex<T>> = true;

/// T, or the type of a complex T's parts.
template <class T>
using Real = typename std::conditional_t<kIsComplex<T>, T, std::complex<T>>::value_type;

/// The precision of the references. It holds every element type exactly.
template <class T>
using Wide = std::conditional_t<kIsComplex<T>, std::complex<long double>, long double>;

using Rng = std::mt19937_64;
/// Draws a value, or one part of a complex one.
using Draw = std::function<long double(Rng&)>;

Draw Uniform(long double low, long double high);
/// Either sign, and magnitudes spread evenly over the binades from 2^lowExponent to 2^highExponent.
Draw Scattered(int lowExponent, int highExponent);
/// One time in eight, one of `values` in place of what `draw` gives.
Draw Sprinkled(Draw draw, std::vector<long double> values);

/// Zeros, infinities, NaN and the extremes of T.
template <class T>
std::vector<long double> Specials() {
  using Limits = std::numeric_limits<T>;
  return {0.0L,          -0.0L,          Limits::infinity(), -Limits::infinity(),  Limits::quiet_NaN(),
          Limits::max(), -Limits::max(), Limits::min(),      Limits::denorm_min(), -Limits::denorm_min()};
}

/// Without a Draw: moderate floating-point numbers, or integers of the whole range.
template <class T>
T Random(Rng& rng, const Draw& draw = {}) {
  if constexpr (kIsComplex<T>) {
    return T{Random<Real<T>>(rng, draw), Random<Real<T>>(rng, draw)};
  } else if constexpr (std::is_floating_point_v<T>) {
    static const Draw kModerate = Scattered(-8, 8);
    return static_cast<T>((draw ? draw : kModerate)(rng));
  } else {
    return T(draw ? static_cast<long long>(draw(rng)) : rng());
  }
}

// ---- Comparison

/// How far a floating-point result may be from the true value. Integers must be equal.
struct Tolerance {
  long double ulps = 0;
  long double epsilons = 0;  // Of the true value's magnitude, or of the reference's Scaled::scale.
};
/// Half an ulp, and a little for the rounding of the reference itself.
inline constexpr Tolerance kRounded{.ulps = 0.5005L};
constexpr Tolerance Ulps(long double ulps) { return {.ulps = ulps}; }
constexpr Tolerance Epsilons(long double epsilons) { return {.epsilons = epsilons}; }

/// A true value whose error is measured against another magnitude, such as that of the terms of a sum.
template <class W>
struct Scaled {
  W value;
  long double scale;
};

/// NaN matches NaN; a real zero must have the right sign; a true value that overflows T must give that infinity.
template <class T, class W>
bool IsClose(T actual, Scaled<W> expected, Tolerance tolerance) {
  const Wide<T> truth = expected.value;
  if constexpr (kIsComplex<T>) {
    using Limits = std::numeric_limits<Real<T>>;
    return std::abs(Wide<T>(actual) - truth) <= tolerance.epsilons * Limits::epsilon() * expected.scale;
  } else if constexpr (std::is_floating_point_v<T>) {
    using Limits = std::numeric_limits<T>;
    const T rounded = static_cast<T>(truth);
    if (std::isnan(rounded)) return std::isnan(actual);
    if (actual == rounded) return std::signbit(actual) == std::signbit(rounded);
    if (std::isinf(rounded)) return false;
    const int exponent = std::ilogb(std::max<long double>(std::abs(truth), Limits::min()));
    const long double ulp = std::ldexp(static_cast<long double>(Limits::epsilon()), exponent);
    return std::abs(actual - truth) <= tolerance.ulps * ulp + tolerance.epsilons * Limits::epsilon() * expected.scale;
  } else {
    return static_cast<long double>(actual) == truth;
  }
}

template <class W>
Scaled<W> WithScale(Scaled<W> expected) {
  return expected;
}
template <class W>
Scaled<Wide<W>> WithScale(W expected) {
  return {Wide<W>(expected), std::abs(Wide<W>(expected))};
}

/// A value with all its digits.
std::string Text(long double value);
std::string Text(std::complex<long double> value);

/// For EXPECT_TRUE. `expected` is a wide value, plain or Scaled.
template <class T, class Expected>
testing::AssertionResult Close(T actual, Expected expected, Tolerance tolerance) {
  if (IsClose(actual, WithScale(expected), tolerance)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << Text(Wide<T>(actual)) << " for " << Text(WithScale(expected).value);
}

// ---- The driver

enum class Placement { Aligned, Misaligned, BeforeGuardPage, AfterGuardPage };

/// One length and one placement. At its end it checks that the bytes around its arrays, and its sources, are unchanged.
class Trial {
 public:
  Trial(unsigned int length, Placement placement);
  ~Trial();
  Trial(const Trial&) = delete;

  const unsigned int n;
  Rng rng;

  /// A writable array of random values.
  template <class T>
  T* Array(std::size_t count, const Draw& draw = {}) {
    T* array = static_cast<T*>(Place(count * sizeof(T), alignof(T)));
    for (std::size_t i = 0; i < count; ++i) array[i] = Random<T>(rng, draw);
    return array;
  }

  /// An array of random values that must stay as it is.
  template <class T>
  const T* Source(std::size_t count, const Draw& draw = {}) {
    const T* array = Array<T>(count, draw);
    MustNotChange(array, count * sizeof(T));
    return array;
  }

  void MustNotChange(const void* start, std::size_t bytes);

 private:
  void* Place(std::size_t bytes, std::size_t alignment);

  Placement placement_;
  std::size_t arrays_ = 0;
  std::vector<std::pair<const void*, std::string>> snapshots_;
};

/// Every length up to a few vectors, and some that reach the unrolled and the aligning loops.
std::vector<unsigned int> UsualLengths();

/// Calls `test` for each length and placement, until it fails.
void Run(const std::string& name, const std::function<void(Trial&)>& test,
         const std::vector<unsigned int>& lengths = UsualLengths());

/// Runs `call`, which must neither allocate nor change the floating-point control bits.
void ExpectRealTimeSafe(const std::function<void()>& call);

inline constexpr unsigned int kRefusedLengths[] = {0, 1u << 31, ~0u};

// ---- Rounding modes

/// The four rounding modes of <cfenv>, the default one first.
inline constexpr int kRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
std::string RoundingModeName(int mode);

/// Sets the rounding mode, and checks that it has reached MXCSR, which the vector code follows.
void SetRoundingMode(int mode);
/// Whether the rounding mode is `mode`, in the C library and in MXCSR.
bool HasRoundingMode(int mode);

/// `call` made in the rounding mode `mode`, which it must leave as it is. All else, the references included, runs in
/// the default mode.
template <class Call>
auto InRoundingMode(int mode, Call call) {
  return [=](auto&&... args) {
    SetRoundingMode(mode);
    call(args...);
    const bool kept = HasRoundingMode(mode);
    SetRoundingMode(FE_TONEAREST);
    EXPECT_TRUE(kept) << "the call changed the rounding mode";
  };
}

// ---- Element-wise operations

/// "float", "complex<double>" and so on, for the name of a row.
template <class T>
std::string TypeName() {
  if constexpr (kIsComplex<T>) return "complex<" + TypeName<Real<T>>() + ">";
  if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "float" : "double";
  return (std::is_unsigned_v<T> ? "uint" : "int") + std::to_string(8 * sizeof(T));
}

struct Options {
  Tolerance tolerance = kRounded;
  Draw draw = {};        // For the sources and a dst of their type,
  Draw drawSecond = {};  // unless the second source has its own.
};

template <class Signature>
struct Elementwise;

/// Elementwise<Out(In...)>(name, call, options, reference) sweeps call(len, sources..., dst): apart, with dst as each
/// source of its type, and with the arguments that must be refused.
/// reference gets the wide elements of the sources, and after them that of dst before the call, if it takes one more.
template <class Out, class... In>
struct Elementwise<Out(In...)> {
  using Call = std::function<void(unsigned int, const In*..., Out*)>;
  using Reference = std::function<Scaled<Wide<Out>>(Wide<In>..., Wide<Out>)>;

  // The plain pointer picks the overload when a function is named as it is.
  template <class Function>
  Elementwise(const std::string& name, void (*call)(unsigned int, const In*..., Out*), const Options& options,
              Function reference)
      : Elementwise(name, Call(call), Adapt(reference), options, std::index_sequence_for<In...>{}) {}

  template <class Lambda, class Function, class = std::enable_if_t<std::is_class_v<Lambda>>>
  Elementwise(const std::string& name, Lambda call, const Options& options, Function reference)
      : Elementwise(name, Call(call), Adapt(reference), options, std::index_sequence_for<In...>{}) {}

 private:
  using Sources = std::tuple<const In*...>;

  template <class Function>
  static Reference Adapt(Function reference) {
    return [reference](Wide<In>... in, Wide<Out> before) -> Scaled<Wide<Out>> {
      if constexpr (std::is_invocable_v<Function, Wide<In>...>) {
        return WithScale(reference(in...));
      } else {
        return WithScale(reference(in..., before));
      }
    };
  }

  template <std::size_t... k>
  Elementwise(const std::string& name, const Call& call, const Reference& reference, const Options& options,
              std::index_sequence<k...>) {
    const std::string row = name + " (" + ((TypeName<In>() + ", ") + ... + TypeName<Out>()) + ")";
    const auto makeSources = [&]([[maybe_unused]] Trial& trial) {
      return Sources{trial.Source<In>(trial.n, k == 1 && options.drawSecond ? options.drawSecond : options.draw)...};
    };

    Run(row, [&](Trial& trial) {
      const Sources sources = makeSources(trial);
      Out* dst = trial.Array<Out>(trial.n, (std::is_same_v<In, Out> && ...) ? options.draw : Draw());
      const auto check = [&]([[maybe_unused]] const Sources& used) {
        std::vector<Scaled<Wide<Out>>> expected;
        for (unsigned int i = 0; i < trial.n; ++i) expected.push_back(reference(std::get<k>(used)[i]..., dst[i]));
        ExpectRealTimeSafe([&] { call(trial.n, std::get<k>(used)..., dst); });
        for (unsigned int i = 0; i < trial.n; ++i) {
          ASSERT_TRUE(Close(dst[i], expected[i], options.tolerance))
              << "at " << i << (used == sources ? "" : ", in place")
              << (std::string() + ... + (", from " + Text(Wide<In>(std::get<k>(sources)[i]))));
        }
      };
      [[maybe_unused]] const auto checkInPlace = [&]<std::size_t j>(std::integral_constant<std::size_t, j>) {
        if constexpr (std::is_same_v<std::tuple_element_t<j, Sources>, const Out*>) {
          Sources used = sources;
          std::memcpy(dst, std::exchange(std::get<j>(used), dst), trial.n * sizeof(Out));
          check(used);
        }
      };
      check(sources);
      (checkInPlace(std::integral_constant<std::size_t, k>{}), ...);
    });

    const auto refusals = [&](Trial& trial) {
      [[maybe_unused]] const Sources sources = makeSources(trial);
      Out* dst = const_cast<Out*>(trial.Source<Out>(trial.n));
      for (const unsigned int len : kRefusedLengths) call(len, std::get<k>(sources)..., dst);
      for (std::size_t null = 0; null <= sizeof...(In); ++null) {
        call(trial.n, (k == null ? nullptr : std::get<k>(sources))..., null == sizeof...(In) ? nullptr : dst);
      }
    };
    Run(row + ", refused", refusals, {5});
  }
};

}  // namespace sweep
