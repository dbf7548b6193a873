// The self-tests' own helpers and references, where a fault would make the self-tests pass rather than fail.
#include <gtest/gtest-spi.h>

#include <iostream>

#include "unittests/TestHelper.h"
#include "unittests/reference/MRF.h"

namespace quavel::test {
namespace {

TEST(SelfTestHelpers, ComparisonRule) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  // An epsilon is 2^-23 here. Near zero one epsilon passes with factor 1, and two need factor 2.
  // Near 1000 the allowance grows with the values: 2^-14 passes, while 2^-13, about 1.221e-4, is
  // just over 1000 epsilons, about 1.192e-4. Factor 0 accepts equal values, including two NaNs or
  // like infinities, but not even the smallest denormal beside zero.
  constexpr struct {
    float a, b;
    unsigned short factor;
    bool equal;
  } kCases[] = {
      {0, 0x1p-23f, 1, true},
      {0, 0x1p-22f, 1, false},
      {0, 0x1p-22f, 2, true},
      {1000, 1000 + 0x1p-14f, 1, true},
      {1000, 1000 + 0x1p-13f, 1, false},
      {0, 0x1p-149f, 0, false},
      {kNaN<float>, kNaN<float>, 0, true},
      {kNaN<float>, 0, 100, false},
      {kNaN<float>, kInfinity, 100, false},
      {kInfinity, kInfinity, 0, true},
      {kInfinity, -kInfinity, 100, false},
      {kInfinity, kHuge, 100, false},
      {kHuge, -kHuge, 100, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(equal_values(c.a, c.b, c.factor), c.equal) << c.a << " " << c.b;
    // Swapping the operands must not change the verdict.
    EXPECT_EQ(equal_values(c.b, c.a, c.factor), c.equal) << c.b << " " << c.a;
  }

  // The first pair is one epsilon apart. In the second, 2^-49 is eight epsilons, or two relative
  // to 4, so it fails by default and passes with factor 2. When nothing differs, firstBad is set
  // to the length.
  const std::complex<double> a[] = {{1, 2}, {3, 4}}, b[] = {{1 + 0x1p-52, 2}, {3, 4 + 0x1p-49}};
  unsigned int firstBad = 9;
  EXPECT_FALSE(equal_arrays(a, b, 2, &firstBad));
  EXPECT_EQ(firstBad, 1u);
  EXPECT_TRUE(equal_arrays(a, b, 2, &firstBad, 2));
  EXPECT_EQ(firstBad, 2u);
  // As floats these two would be equal, since floats near 2^30 are 128 apart; integers must be
  // compared exactly.
  EXPECT_FALSE(equal_values(1 << 30, (1 << 30) + 1));
}

// A seed in a failure text must give the same inputs on every system. Seed 0 starts 8C7F0AAC, 97C4AA2F, B716A675.
TEST(SelfTestHelpers, RandomInputs) {
  // The top 24 bits of the first draw, scaled by 2^-23 and lowered by 1, lie in [-1, 1).
  EXPECT_EQ(RandomValue<float>(0), 0x8C7F0Ap-23f - 1);
  // 21 bits of the first draw sit below the 32 bits of the second, which makes a 53-bit number.
  EXPECT_EQ(RandomValue<double>(0), ((0x8C7F0AACull >> 11) + (0x97C4AA2Full << 21)) * 0x1p-52 - 1);
  // The imaginary part takes the first draw and the real part the second.
  EXPECT_EQ(RandomValue<std::complex<float>>(0), std::complex(0x97C4AAp-23f - 1, 0x8C7F0Ap-23f - 1));
  EXPECT_EQ(RandomValue<std::uint8_t>(0), 0x8C);
  EXPECT_EQ(RandomValue<std::int8_t>(0), 0x0C);
  // Signed results are the unsigned bits minus half the range: 0x8C - 0x80 for eight bits, and the
  // low half of the draw minus 0x8000 here.
  EXPECT_EQ(RandomValue<std::int16_t>(0), 0x0AAC - 0x8000);
  EXPECT_EQ(RandomValue<std::int32_t>(0), 0x0C7F0AAC);
  EXPECT_EQ(RandomValue<std::uint32_t>(0), 0x8C7F0AACu);
  EXPECT_EQ(RandomValue<float>(0, {.lastIsNaN = true}), RandomValue<float>(0));

  std::complex<float> divisors[2];
  FillRandomNonZero(divisors, 2, true, 0, 0, 0);
  EXPECT_EQ(divisors[0], std::complex(1.f, 1.f));
  EXPECT_TRUE(std::isnan(divisors[1].real()) && std::isnan(divisors[1].imag()));
}

TEST(SelfTestHelpers, FailureTexts) {
  // These are static because EXPECT_FATAL_FAILURE cannot refer to ordinary local variables.
  static constexpr float kA[] = {0.5f, 1}, kB[] = {0, 0.25f};
  EXPECT_EQ(MismatchMessageTwoInputs(kA, kB, 2, 3, &kA[0], &kB[1], ImplLabel<float>(kZOR, "Add"), 126),
            "ZOR::Add[float](seed: 126) at index 3. Expected: 0.500000000, actual: 0.250000000.\n"
            "\tinput1 = {0.500000000, 1.000000000}\n\tinput2= {0.000000000, 0.250000000}");
  // The mismatching values print as numbers, but the input list prints bytes as characters, so 65
  // and 66 appear as A and B.
  const std::uint8_t bytes[] = {65, 66};
  EXPECT_EQ(MismatchMessage(bytes, 2, 1, &bytes[0], &bytes[1], "x", 7),
            "x(seed: 7) at input index 1. Expected: 65, actual: 66. Input = {A, B}");
  const std::complex<double> z(0.5, -1);
  EXPECT_EQ(ArrayToString(&z, 1), "{(0.50000000000000000,-1.00000000000000000)}");
  const tolmicore::utility::int24_t sample(-5);
  EXPECT_EQ(ArrayToString(&sample, 1), "{-5}");
  EXPECT_FATAL_FAILURE(CompareArrays(kA, kB, 2, "x", 1), "x at index 0. Expected: 0.500000000, actual: 0.000000000");
}

TEST(SelfTestHelpers, TimingLines) {
  std::ostringstream captured;
  std::streambuf* const original = std::cerr.rdbuf(captured.rdbuf());
  // A count of zero must print nothing, and so must not divide by it.
  ReportTiming(5, 0, "never measured", 0);
  // 1234567999 ns over 1000 calls is about 1234568 ns, which six significant digits show as
  // 1.23457 ms.
  ReportTiming(1234567999, 2000000, "x", 1000);
  // The stream gets its own buffer back before the check, so a failure is still printed and cerr
  // never points at a destroyed buffer.
  std::cerr.rdbuf(original);
  EXPECT_EQ(captured.str(), "Function Avg x took 1.23457 ms\r\nFunction Max x took 2 ms\r\n");
}

// Five taps do not fill three branches evenly. The second block starts from the history, and is filtered in place.
TEST(SelfTestHelpers, ReferenceMultiRateFilterKeepsEveryTap) {
  const float taps[] = {1, 2, 3, 4, 5}, impulse = 1;
  float response[6] = {};
  cpp::MRFState* state;
  cpp::MRFInit(&state, 3, 1, taps, 5, {}, 1, 0);
  cpp::MRFProcess(&impulse, response, 1, state);
  // The input is the zero at response[3], which the output then overwrites. The values 3, 4 and 5
  // can therefore come only from the impulse kept in the state, and the leading 0 is where the
  // sixth tap would be.
  cpp::MRFProcess(response + 3, response + 3, 1, state);
  delete state;
  EXPECT_EQ(std::vector(response, response + 6), (std::vector<float>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace quavel::test
