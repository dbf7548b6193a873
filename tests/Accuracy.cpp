// The errors of the elementary functions, on hard inputs. With --thorough (scripts/accuracy) these tests search for the
// worst input and print it: among all the values of a float argument, and among dense samples otherwise. Without, they
// check the worst inputs that the search found on either CPU path (worstKnown), special values and some fifty thousand
// samples. A survey whose results were all correctly rounded keeps no input.
#include <atomic>
#include <bit>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <thread>

#include "quavel/utility.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::utility;
using namespace sweep;

template <class T>
using Limits = std::numeric_limits<T>;

// The references' type. double is ample for float, and fast enough for 2^32 calls.
template <class T>
using Exact = std::conditional_t<sizeof(T) == 4, double, long double>;

// The arguments of one call. Functions of one argument leave b at 0.
template <class T>
struct Input {
  T a, b = 0;
};
// A plain function pointer, so a lambda used as a sampler cannot capture anything.
template <class T>
using Sampler = Input<T> (*)(Rng&);

// ---- Measuring

// In ulps, or else in epsilons of the true value; 0 if correctly rounded. Zeros, infinities and NaN must be met
// exactly.
template <class T>
double Error(T actual, Exact<T> truth, bool inUlps) {
  // The truth is rounded to T first, so a correctly rounded result counts as 0 although the exact
  // truth lies between two values. HUGE_VAL exceeds any finite bound and so fails the survey.
  const T rounded = static_cast<T>(truth);
  if (std::isnan(rounded) || std::isnan(actual)) return std::isnan(rounded) == std::isnan(actual) ? 0 : HUGE_VAL;
  // Tells -0 from +0, which the comparison below would treat as equal.
  if (std::signbit(actual) != std::signbit(rounded)) return HUGE_VAL;
  if (actual == rounded) return 0;
  if (std::isinf(truth) || truth == 0) return HUGE_VAL;
  // Below the smallest normal number the spacing no longer shrinks, so the scale stops there too.
  Exact<T> scale = std::max<Exact<T>>(std::abs(truth), Limits<T>::min());
  // Rounding the scale down to a power of two turns epsilons into ulps. For float and a truth of
  // 3, the scale becomes 2 and an ulp is 2^-22, so an error of 2^-23 is 0.5 ulp, but a third of an
  // epsilon.
  if (inUlps) scale = std::ldexp(Exact<T>(1), std::ilogb(scale));
  return static_cast<double>(std::abs(actual - truth) / scale / Limits<T>::epsilon());
}

template <class T>
std::vector<T> Landmarks() {
  std::vector<T> values;
  const T eps = Limits<T>::epsilon();
  for (const long double special : Specials<T>()) values.push_back(special);
  // Neighbours of 1 and 0.5, where the spacing changes, and the region where fractions run out:
  // for float, 1 / eps - 0.5 is 8388607.5, the largest value that is not whole. The last one is
  // subnormal.
  for (const T x : {T(1), 1 + eps, 1 - eps / 2, T(0.5), T(0.5) - eps / 4, T(2), T(2.5), T(3), T(10), 1 / eps - T(0.5),
                    1 / eps + 1, 2 / eps + 2, T(Limits<T>::max_exponent), Limits<T>::min() / 4}) {
    values.insert(values.end(), {x, -x});
  }
  return values;
}

// Compares one function with its reference over many inputs and checks the worst error against a
// bound. The tests fill it by position, so the order of the fields matters.
template <class T>
struct Survey {
  std::string name;
  // A positive ulps part also makes Error measure in ulps; otherwise it measures in epsilons.
  Tolerance bound;
  std::function<void(unsigned int, const T*, const T*, T*)> call;
  // Takes and returns the wider type, so the reference has bits to spare beyond T.
  Exact<T> (*reference)(Exact<T>, Exact<T>);
  std::vector<Sampler<T>> samplers;  // None, for all the values of one float.
  std::vector<Input<T>> worstKnown;

  struct Worst {
    double error = 0;
    Input<T> input{};
  };

  // Passes all the inputs to the function in one call, then compares element by element. worst
  // changes only on a strictly larger error, so the first of equals is kept and an error of 0
  // records no input.
  void Measure(const std::vector<Input<T>>& inputs, Worst& worst) const {
    std::vector<T> a(inputs.size()), b = a, results = a;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = inputs[i].a, b[i] = inputs[i].b;
    call(a.size(), a.data(), b.data(), results.data());
    for (std::size_t i = 0; i < a.size(); ++i) {
      const double error = Error(results[i], reference(a[i], b[i]), bound.ulps > 0);
      if (error > worst.error) worst = {error, inputs[i]};
    }
  }

  // A batch has one kind of input, because a single extreme one sends its whole vector down another road.
  static constexpr std::uint32_t kBatch = 1 << 12, kAllBatches = 1 << 20;
  std::vector<Input<T>> Batch(std::uint32_t index) const {
    std::vector<Input<T>> inputs(kBatch);
    // Seeding with the index makes a batch the same whichever thread runs it.
    Rng rng(index);
    // The thorough walk is gapless: 2^20 batches of 2^12 values cover the 2^32 bit patterns once
    // each. The short one strides 2^20 - 1 patterns at a time, so a single batch already spans
    // nearly the whole range, both signs included.
    const std::uint32_t first = index * kBatch, stride = gThorough ? 1 : kAllBatches - 1;
    for (std::uint32_t i = 0; i < kBatch; ++i) {
      // The path without samplers reads the pattern as a float, so a survey of double must bring
      // samplers.
      inputs[i] = samplers.empty() ? Input<T>{std::bit_cast<float>(first + i * stride)}
                                   : samplers[index % samplers.size()](rng);
    }
    return inputs;
  }

  // Known worst inputs and landmark pairs go first, each in a call of length 1. The batches follow
  // on threads, and the overall worst is then checked and, if thorough, printed.
  void Run() const {
    Worst worst;
    for (const Input<T> input : worstKnown) Measure({input}, worst);
    for (const T a : Landmarks<T>()) {
      for (const T b : Landmarks<T>()) Measure({{a, b}}, worst);
    }

    // 12 batches make 49152 samples. A thorough run takes 2^32 values without samplers, and 2^15
    // batches, or 2^27 samples, with them.
    const std::uint32_t batches = !gThorough ? 12 : samplers.empty() ? kAllBatches : kAllBatches / 32;
    std::atomic<std::uint32_t> next = 0;
    // Each thread writes only to its own element, so no lock is needed. The vector must not grow
    // while the threads hold references into it.
    std::vector<Worst> found(gThorough ? std::thread::hardware_concurrency() : 1);
    std::vector<std::thread> threads;
    for (Worst& own : found) {
      threads.emplace_back([&] {
        // The shared counter hands out each index once, so faster threads simply take more
        // batches. own refers to the vector's element, so it outlives the loop step that started
        // the thread.
        for (std::uint32_t index; (index = next++) < batches;) Measure(Batch(index), own);
      });
    }
    // The results may be read only after every thread has finished.
    for (std::thread& thread : threads) thread.join();
    for (const Worst& each : found) worst = each.error > worst.error ? each : worst;

    const std::string row = name + " (" + TypeName<T>() + ")";
    char report[200];
    // %a prints the exact value in hexadecimal, ready to be copied into worstKnown.
    std::snprintf(report, sizeof report, "%s: %.4f %s at {%a, %a}", row.c_str(), worst.error,
                  bound.ulps > 0 ? "ulp" : "epsilons", worst.input.a, worst.input.b);
    EXPECT_LE(worst.error, bound.ulps + bound.epsilons) << report;
    if (gThorough) std::puts(worst.error > 0 ? report : (row + ": correctly rounded").c_str()), std::fflush(stdout);
  }
};

// An error below one ulp leaves no room for a result beyond the two neighbours of the truth.
constexpr Tolerance kFaithful = Ulps(0.95L);
template <class T>
Tolerance Bits(int bits) {
  // Turns a relative error of 2^-bits into epsilons: 11 bits for float give 2^-11 / 2^-23 = 4096.
  return Epsilons(std::ldexp(1.0L, -bits) / Limits<T>::epsilon());
}

// Naming the type, as in Binary<float>(Pow), selects one overload of the function.
template <class T>
using Binary = void (*)(unsigned int, const T*, const T*, T*);
// Gives a function of one argument the two-argument form that Survey calls, ignoring the second
// array.
template <class T>
auto Unary(void (*function)(unsigned int, const T*, T*)) {
  return [=](unsigned int n, const T* a, const T*, T* dst) { function(n, a, dst); };
}

// ---- Inputs

double Between(Rng& rng, double low, double high) { return std::lerp(low, high, 0x1p-64 * static_cast<double>(rng())); }

// Random bits spread the values evenly over the exponents, not over the number line, and include
// NaN, infinities and subnormals.
template <class T>
T AnyBits(Rng& rng) {
  return std::bit_cast<T>(static_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(rng()));
}

// 1 + d, with d of any size.
template <class T>
T NearOne(Rng& rng) {
  // The shift runs from 0 to digits - 1, so for float d ranges from about 1 down to 2^-23 and
  // below.
  return 1 + std::ldexp(Between(rng, -1, 1), -static_cast<int>(rng() % Limits<T>::digits));
}

// ln of the largest number, and of the smallest normal and subnormal ones.
template <class T>
const double kLnMax = std::log(Limits<T>::max());
template <class T>
const double kLnMin = std::log(Limits<T>::min());
template <class T>
const double kLnLeast = std::log(Limits<T>::denorm_min());

template <class T>
Input<T> AnyPair(Rng& rng) {
  return {AnyBits<T>(rng), AnyBits<T>(rng)};
}

// A base, and the exponent that takes it to about e^log.
template <class T>
Input<T> Reaching(double log, T base) {
  // Solves base^y = e^log for y: a base of 2 and a log of 10 give about 14.43. A base of exactly 1
  // divides by zero, and the resulting infinity or NaN is a valid input as well.
  return {base, static_cast<T>(log / std::log(std::abs(base)))};
}

// Random pairs mostly overflow or underflow in pow, so the other samplers choose the result first
// and derive the exponent. They cover the full range and slightly past it, bases near 1, and the
// two edges where results overflow or become subnormal.
template <class T>
std::vector<Sampler<T>> PowSamplers() {
  return {AnyPair<T>,
          [](Rng& r) { return Reaching<T>(Between(r, kLnLeast<T> - 1, kLnMax<T> + 1), std::abs(AnyBits<T>(r))); },
          [](Rng& r) { return Reaching<T>(Between(r, kLnMin<T> + 1, kLnMax<T> - 3), NearOne<T>(r)); },
          [](Rng& r) { return Reaching<T>(kLnMax<T> + Between(r, -9, 0.1), Between(r, 0.85, 1.15)); },
          [](Rng& r) { return Reaching<T>(kLnMin<T> + Between(r, -2, 1), Between(r, 0.85, 1.15)); },
          [](Rng& r) {
            // Halving a whole number gives exponents such as 3 and 1.5, so negative bases meet
            // odd, even and fractional powers.
            return Input<T>{T(Between(r, -4, 4)), T(std::round(Between(r, -200, 200)) / 2)};
          }};
}

// Two parts of like size, anywhere in the range.
template <class T>
Input<T> AnyComplex(Rng& rng) {
  // A shared size keeps one part from vanishing beside the other, as it mostly does in AnyPair.
  const T size = AnyBits<T>(rng);
  return {T(size * Between(rng, -1, 1)), T(size * Between(rng, -1, 1))};
}

template <class T>
std::vector<Sampler<T>> ComplexSamplers() {
  return {AnyPair<T>, AnyComplex<T>, [](Rng& r) { return Input<T>{T(Between(r, -2, 2)), T(Between(r, -2, 2))}; }};
}

// ---- The functions

const auto kExp = [](auto x, auto) { return std::exp(x); };
// Being generic, each of these lambdas converts to a reference in double or in long double. The
// arguments are already widened by then, so the calculation happens in that type.
const auto kLog = [](auto x, auto) { return std::log(x); };
const auto kPow = [](auto x, auto y) { return std::pow(x, y); };
const auto kInverse = [](auto x, auto) { return 1 / x; };
const auto kHypot = [](auto x, auto y) { return std::hypot(x, y); };

TEST(Accuracy, Exp) {
  Survey<float>{"Exp", kFaithful, Unary<float>(Exp), kExp, {}, {{-0x1.5d8e16p+6f}}}.Run();
  // The range from -750 to 712 passes both ends, since exp overflows above about 709.8 and reaches
  // zero below about -745. The last one straddles -708.4, where results turn subnormal.
  const std::vector<Sampler<double>> samplers = {AnyPair<double>,
                                                 [](Rng& r) { return Input<double>{Between(r, -1, 1)}; },
                                                 [](Rng& r) { return Input<double>{Between(r, -750, 712)}; },
                                                 [](Rng& r) { return Input<double>{Between(r, -710, -707)}; }};
  Survey<double>{"Exp", kFaithful, Unary<double>(Exp), kExp, samplers, {{-0x1.6235d1f2a4fd2p+9}}}.Run();
}

TEST(Accuracy, Ln) {
  Survey<float>{"Ln", kFaithful, Unary<float>(Ln), kLog, {}, {{0x1.90f2d8p+0f}}}.Run();
  Survey<float>{"Ln_Prec21", Ulps(4), Unary(Ln_Prec21), kLog, {}, {{0x1.1076ep+0f}}}.Run();
  Survey<float>{"Ln_Prec11", Bits<float>(11), Unary(Ln_Prec11), kLog, {}, {{0x1.ab8a14p-1f}}}.Run();
  // Near 1 the logarithm approaches 0, so a small absolute error becomes a large relative one.
  const std::vector<Sampler<double>> samplers = {AnyPair<double>,
                                                 [](Rng& r) { return Input<double>{NearOne<double>(r)}; },
                                                 [](Rng& r) { return Input<double>{Between(r, 0.3, 3)}; }};
  Survey<double>{"Ln", kFaithful, Unary<double>(Ln), kLog, samplers, {{0x1.5968a725aabd5p+1}}}.Run();
}

TEST(Accuracy, Pow) {
  const Input<float> worstFloat = {0x1.1043bap+0f, -0x1.62a894p+10f};
  const Input<double> worstPrec26 = {0x1.1d3e7ef0fca86p+0, -0x1.98e81752d8ff4p+12};
  const Input<double> worstDouble = {0x1.07aabb41208cfp+0, -0x1.77312e5806cbdp+14};
  Survey<float>{"Pow", kFaithful, Binary<float>(Pow), kPow, PowSamplers<float>(), {worstFloat}}.Run();
  // Stays ahead of the skip below, so that it also runs on Windows.
  Survey<double>{"Pow_Prec26", Bits<double>(26), Pow_Prec26, kPow, PowSamplers<double>(), {worstPrec26}}.Run();
#ifdef _WIN32
  // GTEST_SKIP returns from the test, so the double survey after it does not run there.
  GTEST_SKIP() << "mingw-w64's long double pow loses half an ulp of double at large exponents";
#endif
  Survey<double>{"Pow", kFaithful, Binary<double>(Pow), kPow, PowSamplers<double>(), {worstDouble}}.Run();
}

template <class T>
void SurveyRounded(const std::vector<Sampler<T>>& samplers, const std::vector<Input<T>>& worstSqrt,
                   const std::vector<Input<T>>& worstInverse) {
  Survey<T>{"Sqrt", kRounded, Unary<T>(Sqrt), [](auto x, auto) { return std::sqrt(x); }, samplers, worstSqrt}.Run();
  Survey<T>{"Inverse", kRounded, Unary<T>(Inverse), kInverse, samplers, worstInverse}.Run();
  // A bound of 0 demands the exact result, with halves going away from zero as in std::round.
  Survey<T>{"Round", Epsilons(0), Unary<T>(Round), [](auto x, auto) { return std::round(x); }, samplers, {}}.Run();
}

TEST(Accuracy, SqrtInverseAndRound) {
  const std::vector<Sampler<double>> samplers = {AnyPair<double>,
                                                 [](Rng& r) { return Input<double>{Between(r, -9, 9)}; }};
  // No samplers, so each of the three functions is surveyed over the bit patterns of float.
  SurveyRounded<float>({}, {}, {});
  // Half an ulp, at inputs whose truth in long double is a tie: the reference then rounds to even, the wrong way.
  SurveyRounded<double>(samplers, {{0x1.fffffffffffffp+1023}}, {{0x1.fffffffffffffp-1}});
  const std::vector<Input<double>> worst = {{-0x1.7606855397912p+1022}, {-0x1.f199fffe236ebp+205}};  // AVX2, AVX-512
  Survey<double>{"Inverse_Prec26", Bits<double>(26), Unary(Inverse_Prec26), kInverse, samplers, worst}.Run();
}

TEST(Accuracy, Magnitude) {
  const std::vector<Input<float>> worstFloat = {{0x1.c0723p-129f, -0x1.76c474p-127f}};
  const std::vector<Input<double>> worstDouble = {{-0x1.eeb251411184p-5, -0x1.016febc07b52p+0},    // AVX2
                                                  {-0x1.59eb94bc87f88p-4, 0x1.014461647e882p+0}};  // AVX-512
  Survey<float>{"Magnitude", Epsilons(2), Binary<float>(Magnitude), kHypot, ComplexSamplers<float>(), worstFloat}.Run();
  Survey<double>{"Magnitude", Epsilons(2), Binary<double>(Magnitude), kHypot, ComplexSamplers<double>(), worstDouble}
      .Run();
}

TEST(Accuracy, CartToPolar) {
  // Interleaves the two arrays into the pairs that CartToPolar reads. pairs also receives the
  // output that is not surveyed, so the call runs in place.
  const auto phase = [](unsigned int n, const float* re, const float* im, float* dst) {
    std::vector<float> pairs;
    for (unsigned int i = 0; i < n; ++i) pairs.insert(pairs.end(), {re[i], im[i]});
    CartToPolar(n, pairs.data(), pairs.data(), dst);
  };
  // The survey passes the real part first, while std::atan2 wants the imaginary part first.
  const auto atan2 = [](double re, double im) { return std::atan2(im, re); };
  const Input<float> worst = {0x1.810a6cp-2f, -0x1.3268c8p-1f};
  Survey<float>{"Phase", Epsilons(4), phase, atan2, ComplexSamplers<float>(), {worst}}.Run();
}

TEST(Accuracy, PolarToCart) {
#ifdef _WIN32
  GTEST_SKIP() << "mingw-w64's sine and cosine are wrong at huge angles";
#endif
  // Makes a one-output function out of PolarToCart: which is 0 for the cosine and 1 for the sine.
  const auto part = [](int which) {
    return [=](unsigned int n, const float* phase, const float*, float* dst) {
      // All ones, so the first n serve as magnitudes of 1. The room for 2 * n is for the output,
      // which overwrites them in place.
      std::vector<float> pairs(2 * n, 1);
      PolarToCart(n, pairs.data(), phase, pairs.data());
      // Picks one part of each pair: with which at 1, element 3 comes from pairs[7].
      for (unsigned int i = 0; i < n; ++i) dst[i] = pairs[2 * i + which];
    };
  };
  // Another magnitude than 1 adds half an epsilon.
  const auto cos = [](double x, double) { return std::cos(x); };
  const auto sin = [](double x, double) { return std::sin(x); };
  // The two paths found the same worst cosine, at either sign.
  Survey<float>{"Cosine", Epsilons(3.5), part(0), cos, {}, {{-0x1.f64122p+18f}, {0x1.f64122p+18f}}}.Run();
  Survey<float>{"Sine", Epsilons(3.5), part(1), sin, {}, {{0x1.17d8e2p+18f}}}.Run();
}

}  // namespace
