// The windows, and the low-pass design that is built on them.
#include <algorithm>
#include <cfloat>
#include <numbers>
#include <numeric>

#include "quavel/filter.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel::filter;
using namespace quavel::utility;
using namespace sweep;
using W = long double;

constexpr W kPi = std::numbers::pi_v<W>;

// The windows at sample i of 2 m + 1.
W Bartlett(W i, W m) { return 1 - std::abs(i - m) / m; }
// The ends, i = 0 and i = 2 m, get a0 - a1 + a2 and the middle gets a0 + a1 + a2: for Hamming,
// 0.08 and 1. An even length has a fractional m, so no sample falls on the middle.
W Cosines(W i, W m, W a0, W a1, W a2) { return a0 - a1 * std::cos(kPi * i / m) + a2 * std::cos(2 * kPi * i / m); }
W Hann(W i, W m) { return Cosines(i, m, 0.5L, 0.5L, 0); }
W Hamming(W i, W m) { return Cosines(i, m, 0.54L, 0.46L, 0); }
W Blackman(W i, W m) { return Cosines(i, m, 0.42L, 0.5L, 0.08L); }

// Sums the power series of I0. Each term is the one before it times x * x / (4 * k * k), so no
// factorial is needed, and no term is negative, so nothing cancels. For x = 0 the result is 1.
W BesselI0(W x) {
  W sum = 1, term = 1;
  for (int k = 1; term > 1e-21L * sum; ++k) sum += term *= x * x / (4 * k * k);
  return sum;
}

template <class T>
struct Case {
  std::string name;
  std::function<void(unsigned int, const T*, T*)> call;
  std::function<W(W i, W m)> window;
  W epsilons = 2;
};

template <class T>
std::vector<Case<T>> Cases() {
  // Bartlett is allowed one float epsilon in either type, which for double is 2^29 of its own
  // epsilons. The generic lambdas let the same row call the float or the double overload.
  std::vector<Case<T>> cases = {{"Bartlett", [](auto... args) { WindowBartlett(args...); }, Bartlett,
                                 FLT_EPSILON / std::numeric_limits<T>::epsilon()},
                                {"Hann", [](auto... args) { WindowHann(args...); }, Hann},
                                {"Hamming", [](auto... args) { WindowHamming(args...); }, Hamming}};
  // An alpha of -0.16 gives the coefficients 0.42, 0.5 and 0.08. Whatever alpha is, the ends come
  // to 0 and the middle to 1.
  for (const T alpha : {T(-0.16), T(1)}) {
    cases.push_back({"Blackman " + Text(alpha), [=](auto... args) { WindowBlackman(args..., alpha); },
                     [=](W i, W m) { return Cosines(i, m, (alpha + 1.0L) / 2, 0.5L, -alpha / 2); }});
  }
  // A beta of 0 makes every weight 1, and a negative one must act like its opposite, since I0 is
  // even. The last value is just under 38 or 308, the limit that the refusal test reaches at
  // length 5 with alpha 19 or 154 and m = 2.
  for (const W beta : {0.0L, -0.5L, 8.6L, sizeof(T) == 4 ? 37.99L : 307.99L}) {
    const auto call = [=](unsigned int n, const T* x, T* y) { WindowKaiser(n, x, y, T(beta / ((n - 1.0L) / 2))); };
    const auto window = [=](W i, W m) {
      // Rounded to T just as the call's argument is, so that the reference uses the alpha the
      // function was given.
      const W alpha = T(beta / m);
      // The root is 0 at both ends, where the weight is 1 / I0(alpha * m), and m at the middle,
      // where it is 1.
      return BesselI0(alpha * std::sqrt(i * (2 * m - i))) / BesselI0(alpha * m);
    };
    cases.push_back({"Kaiser " + Text(beta), call, window, sizeof(T) == 4 ? 2 : 2 + std::sqrt(std::abs(beta))});
  }
  return cases;
}

template <class T>
class Window : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(Window, Types, );

TYPED_TEST(Window, Sweep) {
  using T = TypeParam;
  // Lengths 3 to 40. All windows here but Kaiser refuse 1 and 2, which later tests cover.
  std::vector<unsigned int> lengths(38);
  std::iota(lengths.begin(), lengths.end(), 3);
  lengths.insert(lengths.end(), {64, 65, 127, 257});
  for (const Case<T>& c : Cases<T>()) {
    // A failed ASSERT leaves only this lambda. Run() then sees the recorded failure and skips the
    // row's remaining trials.
    const auto test = [&](Trial& trial) {
      const T* src = trial.Source<T>(trial.n);
      T *dst = trial.Array<T>(trial.n), *inPlace = trial.Array<T>(trial.n);
      std::copy_n(src, trial.n, inPlace);
      ExpectRealTimeSafe([&] { c.call(trial.n, src, dst), c.call(trial.n, inPlace, inPlace); });
      for (unsigned int i = 0; i < trial.n; ++i) {
        const W expected = src[i] * c.window(i, (trial.n - 1) / 2.0L);
        // The extra half epsilon is for rounding the product. The bound follows the source and not
        // the expected value, which is 0 at the ends of some windows.
        ASSERT_LE(std::abs(dst[i] - expected),
                  (c.epsilons + 0.5) * std::numeric_limits<T>::epsilon() * std::abs(src[i]))
            << "at " << i;
        ASSERT_EQ(inPlace[i], dst[i]) << "at " << i;
      }
    };
    sweep::Run(c.name, test, lengths);
  }
}

TYPED_TEST(Window, IsSymmetricAndAccurateAtAnyLength) {
  using T = TypeParam;
  for (const unsigned int n : {13u, 1024u, 1039u, 3000001u}) {
    std::vector<T> w(n);
    for (const Case<T>& c : Cases<T>()) {
      SCOPED_TRACE(c.name + ", length " + std::to_string(n));
      std::fill(w.begin(), w.end(), 1);
      c.call(n, w.data(), w.data());
      // The halves must match exactly, so the accuracy check below need only look at the first
      // one.
      ASSERT_TRUE(std::equal(w.begin(), w.end(), w.rbegin()));
      for (unsigned int i = 0; i <= n / 2; i += 1 + n / 2000) {
        ASSERT_LE(std::abs(w[i] - c.window(i, (n - 1) / 2.0L)), c.epsilons * std::numeric_limits<T>::epsilon()) << i;
      }
    }
  }
}

TYPED_TEST(Window, HasExactEndsAndPeak) {
  using T = TypeParam;
  const std::vector<T> ones(5, 1);
  std::vector<T> w(5);
  WindowHann(5, ones.data(), w.data());
  EXPECT_EQ(w, (std::vector<T>{0, 0.5, 1, 0.5, 0}));
  WindowBartlett(5, ones.data(), w.data());
  EXPECT_EQ(w, (std::vector<T>{0, 0.5, 1, 0.5, 0}));
  WindowHamming(3, ones.data(), w.data());
  EXPECT_EQ(w, (std::vector<T>{T(0.08), 1, T(0.08), 0.5, 0}));
  // A single sample has m = 0, so even the largest alpha is accepted and the weight is 1.
  WindowKaiser(1, ones.data(), w.data(), std::numeric_limits<T>::max());
  WindowKaiser(2, ones.data(), w.data() + 1, 0);
  EXPECT_EQ(w, (std::vector<T>{1, 1, 1, 0.5, 0}));
}

TYPED_TEST(Window, RefusedCallsWriteAndAllocateNothing) {
  using T = TypeParam;
  const std::vector<T> src(5, T(0.1)), before(5, 7);
  std::vector<T> dst = before;
  for (const Case<T>& c : Cases<T>()) {
    ExpectRealTimeSafe([&] {
      for (const unsigned int len : kRefusedLengths) c.call(len, src.data(), dst.data());
      if (!c.name.starts_with("Kaiser")) c.call(1, src.data(), dst.data()), c.call(2, src.data(), dst.data());
      c.call(5, nullptr, dst.data());
      c.call(5, src.data(), nullptr);
    });
    EXPECT_EQ(dst, before) << c.name;
  }

  // The limit itself is accepted, and the next number above it is refused.
  const T limit = sizeof(T) == 4 ? 19 : 154, beyond = std::nextafter(limit, 2 * limit);
  for (const T alpha : {beyond, -beyond, T(INFINITY), T(NAN)}) WindowKaiser(5, src.data(), dst.data(), alpha);
  EXPECT_EQ(dst, before);
  WindowKaiser(5, src.data(), dst.data(), limit);
  // The middle weight is 1, so the source value shows that the call was carried out; a refusal
  // would leave 7.
  EXPECT_EQ(dst[2], src[2]);
}

TEST(Window, DoubleBartlettHasSinglePrecision) {
  std::vector<double> wide(101, 0.1);
  std::vector<float> narrow(101, 0.1f);
  WindowBartlett(101, wide.data(), wide.data());
  WindowBartlett(101, narrow.data(), narrow.data());
  // Each float is widened for the comparison, so the double overload must return exactly the
  // numbers of the float one.
  EXPECT_TRUE(std::equal(wide.begin(), wide.end(), narrow.begin()));
}

TEST(Lowpass, IsTheWindowedSinc) {
  const std::pair<DSPWindowType, W (*)(W, W)> windows[] = {{DSPWindowType::Bartlett, Bartlett},
                                                           {DSPWindowType::Blackman, Blackman},
                                                           {DSPWindowType::Hamming, Hamming},
                                                           {DSPWindowType::Hann, Hann},
                                                           {DSPWindowType{7}, Hann}};
  for (const auto& row : windows) {
    const DSPWindowType type = row.first;
    for (const unsigned int n : {5u, 6u, 64u, 2001u}) {
      for (const double f : {1e-300, 0.013, 0.25, 0.499}) {
        std::vector<W> expected;
        for (W i = 0, m = (n - 1) / 2.0L; i < n; ++i) {
          // At the middle the sinc is 0 / 0, so its limit 2 f stands in. With f = 0.25, 5 taps and
          // Hann, the middle tap is 0.5 and its neighbours are 0.318 * 0.5 = 0.159.
          expected.push_back((i == m ? 2 * f : std::sin(2 * kPi * f * (i - m)) / (kPi * (i - m))) * row.second(i, m));
        }
        for (const bool normalize : {false, true}) {
          SCOPED_TRACE(testing::Message() << int(type) << ", " << n << " taps, " << f << ", " << normalize);
          std::vector<double> taps(n);
          std::vector<unsigned char> buffer(FIRGetWorkBufferSize(n));
          ExpectRealTimeSafe(
              [&] { GenerateLowpassFIRCoefficients(f, n, taps.data(), type, normalize, buffer.data()); });
          // Normalized taps add up to 1, so multiplying by the plain sum undoes the scaling. In
          // the example above the sum is 0.818 and the normalized middle tap 0.611.
          const W gain = normalize ? std::accumulate(expected.begin(), expected.end(), 0.0L) : 1;
          ASSERT_TRUE(std::equal(taps.begin(), taps.end(), taps.rbegin()));
          for (unsigned int i = 0; i < n; ++i)
            ASSERT_LE(std::abs(taps[i] * gain - expected[i]), 1e-14 * expected[n / 2]);
        }
      }
    }
  }
}

TEST(Lowpass, Refusals) {
  const std::vector<double> before(5, 7);
  std::vector<double> taps = before;
  std::vector<unsigned char> buffer(FIRGetWorkBufferSize(5));
  // The data() of an empty vector may be null, and the calls below would then be refused for that
  // alone.
  ASSERT_FALSE(buffer.empty());
  const auto design = [](double f, unsigned int n, double* dst, unsigned char* work) {
    GenerateLowpassFIRCoefficients(f, n, dst, DSPWindowType::Hann, true, work);
  };
  for (const unsigned int n : {0u, 4u, 1u << 31}) {
    EXPECT_EQ(FIRGetWorkBufferSize(n), 0u);
    design(0.1, n, taps.data(), buffer.data());
  }
  for (const double f : {0.0, -0.1, 0.5, double(NAN)}) design(f, 5, taps.data(), buffer.data());
  design(0.1, 5, nullptr, buffer.data());
  design(0.1, 5, taps.data(), nullptr);
  EXPECT_EQ(taps, before);
}

}  // namespace
