/*
 * Races the library's elementwise and elementary functions against outside peers and against each
 * other. Thresholds and magnitudes meet a plain loop, an Eigen expression and, for two float
 * races, VOLK; exponentials, logarithms, powers and polar conversions meet SLEEF, called one whole
 * vector at a time; the reduced precisions meet the library's own full forms. Both sides of a race
 * read the same input and write to the same result buffer.
 */
#include <sleef.h>

#include <cmath>

#include "bench/support/Race.h"
#include "bench/support/Volk.h"
#include "quavel/utility.h"

// GCC 12 takes the undefined vectors inside its own AVX-512 intrinsics for mistakes.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <Eigen/Core>

// SLEEF's function at the widest vectors, called directly rather than through its dispatcher.
#ifdef __AVX512F__
#define SLEEF_FLOAT(name, accuracy) Sleef_##name##f16_##accuracy##avx512f
#define SLEEF_DOUBLE(name, accuracy) Sleef_##name##d8_##accuracy##avx512f
#else
// SLEEF_FLOAT(exp, u10) becomes Sleef_expf8_u10avx2: eight floats, within 1.0 ulp. u35 stands for
// 3.5 ulp.
#define SLEEF_FLOAT(name, accuracy) Sleef_##name##f8_##accuracy##avx2
#define SLEEF_DOUBLE(name, accuracy) Sleef_##name##d4_##accuracy##avx2
#endif

namespace {

using namespace bench;
using namespace quavel::utility;

// ---- Thresholds and magnitudes

template <class T>
void RaceElementwise(Shape shape) {
  const Buffer<T> first(shape), second(shape), result(shape);
  const Buffer<std::complex<T>> pairs(shape);
  const T *a = first.data(), *b = second.data(), level = -0.5, value = 0.5;
  const std::complex<T>* z = pairs.data();
  // std::complex guarantees this view: the real part of z[i] is parts[2 * i], the imaginary one
  // parts[2 * i + 1].
  const T* parts = reinterpret_cast<const T*>(z);
  T* dst = result.data();
  const unsigned int n = shape.n;

  using Array = Eigen::Array<T, Eigen::Dynamic, 1>;
  const Eigen::Map<const Array> x(a, n), y(b, n);
  const Eigen::Map<const Eigen::Array<std::complex<T>, Eigen::Dynamic, 1>> c(z, n);
  const Eigen::Map<Array> d(dst, n);
  // The loop is dst[i] = element(i), and Eigen's is dst = expression.
  const auto race = [&](const std::string& name, auto ours, auto element, auto expression) {
    const auto body = [=](std::size_t i) { dst[i] = element(i); };
    // expression is lazy and is evaluated only by this assignment. The attributes ask for Eigen's
    // calls to be inlined into one function that itself stays out of line.
    const auto assign = [=]() __attribute__((noinline, flatten)) { Eigen::Map<Array>(dst, n) = expression; };
    Race race(name + " " + TypeName<T>() + " " + shape.Name(), result.span(), 1e-5);
    return race.Ours(ours).Peer("loop", [=] { NativeLoop(n, body); }).Peer("Eigen", assign);
  };

  // In place, like the library's call: dst is both input and output. A second pass changes
  // nothing, since no element is left below level.
  const auto raised = [=](std::size_t i) { return dst[i] < level ? level : dst[i]; };
  const auto lowered = [=](std::size_t i) { return dst[i] > level ? level : dst[i]; };
  // An element below level becomes value, not level: -0.7 turns into 0.5, while -0.3 stays.
  const auto replacedBelow = [=](std::size_t i) { return a[i] < level ? value : a[i]; };
  const auto replacedAbove = [=](std::size_t i) { return a[i] > level ? value : a[i]; };
  const auto hypotenuse = [=](std::size_t i) { return std::sqrt(a[i] * a[i] + b[i] * b[i]); };
  const auto norm = [=](std::size_t i) { return parts[2 * i] * parts[2 * i] + parts[2 * i + 1] * parts[2 * i + 1]; };
  const auto modulus = [=](std::size_t i) { return std::sqrt(norm(i)); };
  const auto lt = [=] { Threshold_LT_InPlace(n, dst, level); };
  const auto gt = [=] { Threshold_GT_InPlace(n, dst, level); };
  const auto ltVal = [=] { Threshold_LTVal(n, a, dst, level, value); };
  const auto gtVal = [=] { Threshold_GTVal(n, a, dst, level, value); };
  const auto ofSplit = [=] { Magnitude(n, a, b, dst); };
  const auto ofPairs = [=] { Magnitude(n, z, dst); };
  const auto spectrum = [=] { PowerSpectr(n, z, dst); };

  race("Threshold_LT_InPlace", lt, raised, d.max(level)).Run();
  race("Threshold_GT_InPlace", gt, lowered, d.min(level)).Run();
  race("Threshold_LTVal", ltVal, replacedBelow, (x < level).select(value, x)).Run();
  race("Threshold_GTVal", gtVal, replacedAbove, (x > level).select(value, x)).Run();
  race("Magnitude split", ofSplit, hypotenuse, (x.square() + y.square()).sqrt()).Run();
  // These two are kept by name rather than run at once, so that float can still add its VOLK
  // peers.
  Race magnitude = race("Magnitude complex", ofPairs, modulus, c.abs2().sqrt());
  Race power = race("PowerSpectr complex", spectrum, norm, c.abs2());
  if constexpr (std::is_same_v<T, float>) {
    ADD_VOLK(magnitude, shape, volk_32fc_magnitude_32f, dst, z, n);
    ADD_VOLK(power, shape, volk_32fc_magnitude_squared_32f, dst, z, n);
    const auto trim = [=] { Trim(n, dst, level, value); };
    const auto trimmed = [=](std::size_t i) { return value < raised(i) ? value : raised(i); };
    race("Trim", trim, trimmed, d.max(level).min(value)).Run();
  }
  magnitude.Run();
  power.Run();
}

// Shares its name with the family in bench/Arithmetic.cpp.
const Family kElementwise("elementwise", [] {
  for (const Shape shape : kShapes) {
    RaceElementwise<float>(shape);
    RaceElementwise<double>(shape);
  }
});

// ---- Elementary functions

constexpr Shape kShape{1024};
constexpr unsigned int kN = kShape.n;
// kN elements must fill whole vectors, for OverVectors drops a remainder: 1024 floats make 128
// vectors of 32 bytes. The size must also agree with the SLEEF macros, which choose theirs by
// __AVX512F__.
constexpr std::size_t kVectorBytes = kAvx512 ? 64 : 32;

template <class T>
auto* AsVectors(T* array) {
  // may_alias lets the vectors read and write memory that holds T. The pointer must be aligned to
  // kVectorBytes, as the compiler may use aligned moves.
  typedef T Vector __attribute__((vector_size(kVectorBytes), may_alias));
  return reinterpret_cast<Vector*>(array);
}

// Calls body(i) for each whole vector of an array of T.
template <class T, class Body>
auto OverVectors(Body body) {
  return [=] {
    for (std::size_t i = 0; i < kN * sizeof(T) / kVectorBytes; ++i) body(i);
  };
}

template <class T, auto kExp, auto kLog, auto kPow>
void RaceExponentials() {
  // Ln and the base of Pow need positive numbers. The bounds also keep Pow within the range of
  // float: 0.001 to the power -10 is 1e30, and to the power 10 it is 1e-30.
  const Buffer<T> positive(kShape, 0.001, 100), any(kShape, -10, 10), result(kShape);
  T *a = positive.data(), *b = any.data(), *dst = result.data();
  const auto race = [&](const std::string& name, auto ours, auto vector) {
    const auto sleef = OverVectors<T>([=](std::size_t i) { AsVectors(dst)[i] = vector(i); });
    Race(name + " " + TypeName<T>(), result.span(), 4 * std::numeric_limits<T>::epsilon())
        .Ours(ours)
        .Peer("SLEEF", sleef)
        .Run();
  };
  race(
      "Exp", [=] { Exp(kN, b, dst); }, [=](std::size_t i) { return kExp(AsVectors(b)[i]); });
  race(
      "Ln", [=] { Ln(kN, a, dst); }, [=](std::size_t i) { return kLog(AsVectors(a)[i]); });
  race(
      "Pow", [=] { Pow(kN, a, b, dst); }, [=](std::size_t i) { return kPow(AsVectors(a)[i], AsVectors(b)[i]); });
}

void RacePolar() {
  // Twice kN floats hold either kN interleaved pairs or two arrays of kN, magnitudes first and
  // angles behind them.
  const Buffer<float> source({2 * kN}, -3, 3), result({2 * kN});
  float *src = source.data(), *dst = result.data();
  using Vector = std::remove_reference_t<decltype(*AsVectors(src))>;
  using Indices = decltype(Vector{} < Vector{});
  constexpr int kLanes = kVectorBytes / sizeof(float);
  Indices even, zip;
  // With 8 lanes, even is 0, 2, ..., 14 and picks the real parts out of two vectors, even + 1 the
  // imaginary ones. zip is 0, 8, 1, 9, 2, 10, 3, 11 and interleaves the lower halves of two
  // vectors; zip + 4 does the upper halves.
  for (int i = 0; i < kLanes; ++i) even[i] = 2 * i, zip[i] = i / 2 + i % 2 * kLanes;

  // SLEEF has no 1-ulp hypot, so the peer gets the faster of the two that it has.
  const auto toPolar = [=](std::size_t i) {
    const Vector low = AsVectors(src)[2 * i], high = AsVectors(src)[2 * i + 1];
    const Vector re = __builtin_shuffle(low, high, even), im = __builtin_shuffle(low, high, even + 1);
    AsVectors(dst)[i] = SLEEF_FLOAT(hypot, u35)(re, im);
    AsVectors(dst + kN)[i] = SLEEF_FLOAT(atan2, u10)(im, re);
  };
  Race("CartToPolar float", result.span(), 1e-6)
      .Ours([=] { CartToPolar(kN, src, dst, dst + kN); })
      .Peer("SLEEF", OverVectors<float>(toPolar))
      .Run();

  const auto toCart = [=](std::size_t i) {
    // SLEEF returns the sine before the cosine.
    const auto [sin, cos] = SLEEF_FLOAT(sincos, u10)(AsVectors(src + kN)[i]);
    const Vector re = AsVectors(src)[i] * cos, im = AsVectors(src)[i] * sin;
    AsVectors(dst)[2 * i] = __builtin_shuffle(re, im, zip);
    AsVectors(dst)[2 * i + 1] = __builtin_shuffle(re, im, zip + kLanes / 2);
  };
  Race("PolarToCart float", result.span(), 1e-6)
      .Ours([=] { PolarToCart(kN, src, src + kN, dst); })
      .Peer("SLEEF", OverVectors<float>(toCart))
      .Run();
}

const Family kElementary("elementary", [] {
  RaceExponentials<float, SLEEF_FLOAT(exp, u10), SLEEF_FLOAT(log, u10), SLEEF_FLOAT(pow, u10)>();
  RaceExponentials<double, SLEEF_DOUBLE(exp, u10), SLEEF_DOUBLE(log, u10), SLEEF_DOUBLE(pow, u10)>();
  RacePolar();
});

// ---- What the reduced precisions gain on the full forms

template <class T, class... Rest>
void RacePrecision(const std::string& name, int bits, void (*reduced)(unsigned int, const T*, Rest...),
                   std::type_identity_t<decltype(reduced)> full, const T* first, const auto*... second) {
  const Buffer<T> result(kShape);
  T* dst = result.data();
  // Agreement is asked only to the stated number of bits: 11 bits allow 2^-11, about 4.9e-4.
  Race(name + "_Prec" + std::to_string(bits), result.span(), std::ldexp(1, -bits))
      .Ours([=] { reduced(kN, first, second..., dst); })
      .Peer(name, [=] { full(kN, first, second..., dst); })
      .Run();
}

const Family kPrecision("precision", [] {
  const Buffer<float> floats(kShape, 0.001, 100);
  const Buffer<double> bases(kShape, 0.001, 100), exponents(kShape, -10, 10);
  // Ln is overloaded. The type of Ln_Prec11 and the pointer settle T, and type_identity_t keeps
  // full out of the deduction, so that the matching Ln is selected.
  RacePrecision("Ln", 11, Ln_Prec11, Ln, floats.data());
  RacePrecision("Ln", 21, Ln_Prec21, Ln, floats.data());
  RacePrecision("Ln", 24, Ln_Prec24, Ln, floats.data());
  // 26 bits are more than the 24 of a float, so these two work on doubles.
  RacePrecision("Inverse", 26, Inverse_Prec26, Inverse, bases.data());
  RacePrecision("Pow", 26, Pow_Prec26, Pow, bases.data(), exponents.data());
});

}  // namespace
