// Self-tests of the dot product, of up- and down-sampling, and of convolution.
#include <cstdlib>
#include <numeric>

#include "quavel/utility.h"
#include "unittests/TestHelper.h"

namespace quavel::test {
namespace {

// Compares the library's dot product, resampling and convolution with plain loops written here,
// and convolution also with outputs worked out by hand. Each randomised test goes through Repeat,
// whose callback fills the inputs, times the reference as kCPP and the library as kZOR, and then
// asserts that the results agree within a tolerance. ResampleLoop serves both resampling
// directions, which hand it a reference lambda and the library function. Inputs are filled before
// the timed calls, so the timings cover the computation alone.
constexpr char kSuite[] = "quavel.utility.DSP";
constexpr unsigned int kSize = 1024;

template <class T>
std::string SourcesMismatchMessage(const T* src1, const T* src2, unsigned int size, unsigned int index,
                                   const char* name, unsigned int seed) {
  return Format<T>(name, SeedText(seed), " at index ", index, " with sources ",
                   " source1 = ", ArrayToString(src1, size), " source2= ", ArrayToString(src2, size));
}

template <class T>
std::string ResampleMismatchMessage(const T* src, unsigned int size, unsigned int factor, unsigned int phase,
                                    unsigned int index, const std::string& name) {
  return Format<T>(name, " at ", index, " with sources ", " source = ", ArrayToString(src, size), " factor= ", factor,
                   " phase= ", phase);
}

template <class T>
void DotProductTest() {
  // The seed is drawn once, outside the callback, so every repetition fills from the same one and
  // the failure message can name it.
  const unsigned int seed = GetRandomSeed();
  std::array<T, kSize> src1, src2;
  Repeat<T>("DotProduct", [&](Timings& timings, unsigned int) {
    // A NaN must come through, but hides every other error.
    for (const bool withNaN : {true, false}) {
      Fill(src1, seed, {.lastIsNaN = withNaN});
      // With a NaN both arrays are filled from one seed; otherwise the second seed is moved on by
      // kSeedStep.
      Fill(src2, withNaN ? seed : seed + kSeedStep, {.lastIsNaN = withNaN});
      // The library gets copies, while the reference and the failure message read the originals.
      const auto work1 = src1, work2 = src2;
      const T resCPP =
          timings.Time(kCPP, [&] { return std::inner_product(src1.begin(), src1.end(), src2.begin(), T{0}); });
      const T resZOR = timings.Time(kZOR, [&] { return utility::DotProduct(kSize, work1.data(), work2.data()); });
      // The reference adds strictly from left to right. Floating-point addition is not
      // associative, so a library that sums in another order may round differently, hence a
      // tolerance instead of exact equality.
      const bool status = equal_values(resCPP, resZOR, withNaN ? 100 : 128);
      ASSERT_TRUE(status) << SourcesMismatchMessage(src1.data(), src2.data(), kSize, 0, "ZOR::DotProduct failed", seed);
    }
  });
}

enum class Direction { Up, Down };

/// Draws a new factor and phase for every iteration.
template <class T>
void ResampleLoop(const char* name, Direction direction,
                  void (*reference)(unsigned int len, const T* src, T* dst, unsigned int factor, unsigned int phase),
                  void (*library)(unsigned int, const T*, T*, unsigned int, unsigned int*)) {
  Repeat<T>(name, [&](Timings& timings, unsigned int) {
    // The factor is 1 to 10 and the phase 0 to factor - 1. The declarators are evaluated in order,
    // so factor is ready when phase needs it.
    const unsigned int factor = std::rand() % 10 + 1, phase = std::rand() % factor;
    // Down-sampling cuts the source to whole groups: factor 3 gives 341 * 3 = 1023 samples and 341
    // results. With all 1024 samples and phase 0 the reference would write 342 values, one past
    // the end. Up-sampling by 3 gives 3072 results.
    const unsigned int srcLen = direction == Direction::Up ? kSize : kSize / factor * factor;
    const unsigned int dstLen = direction == Direction::Up ? kSize * factor : kSize / factor;
    std::vector<T> src(srcLen), resCPP(dstLen), resZOR(dstLen, kNaN<T>);  // So that a zero left unwritten shows.
    Fill(src, GetRandomSeed());
    const std::vector<T> work = src;
    // The library takes the phase by pointer and may change it, so it gets its own copy and the
    // message still prints the drawn value. The comparison sets i, which is read only on a
    // mismatch.
    unsigned int carriedPhase = phase, i;
    timings.Time(kCPP, [&] { reference(srcLen, src.data(), resCPP.data(), factor, phase); });
    timings.Time(kZOR, [&] { library(srcLen, work.data(), resZOR.data(), factor, &carriedPhase); });
    const bool status = equal_arrays(resCPP.data(), resZOR.data(), dstLen, &i);
    ASSERT_TRUE(status) << ResampleMismatchMessage(src.data(), srcLen, factor, phase, i, ImplLabel<T>(kZOR, name));
  });
}

template <class T>
void UpSampleTest() {
  // Each sample becomes a group of factor values, zero except at the phase: {a, b} with factor 3
  // and phase 1 becomes 0, a, 0, 0, b, 0.
  const auto reference = [](unsigned int len, const T* src, T* dst, unsigned int factor, unsigned int phase) {
    for (unsigned int i = 0; i < len; ++i) {
      for (unsigned int j = 0; j < factor; ++j) dst[i * factor + j] = j == phase ? src[i] : 0;
    }
  };
  // T is spelled out because a lambda converts to a function pointer only where the parameter's
  // type needs no deduction.
  ResampleLoop<T>("UpSample", Direction::Up, reference, utility::UpSample);
}

template <class T>
void DownSampleTest() {
  // Keeps one sample per group: with factor 3 and phase 1 those at indices 1, 4, 7 and so on.
  const auto reference = [](unsigned int len, const T* src, T* dst, unsigned int factor, unsigned int phase) {
    for (unsigned int i = phase; i < len; i += factor) *dst++ = src[i];
  };
  ResampleLoop<T>("DownSample", Direction::Down, reference, utility::DownSample);
}

template <class T>
void CheckConvolve(const std::vector<T>& src1, const std::vector<T>& src2, const std::vector<T>& expected) {
  // A full convolution has len1 + len2 - 1 values, so 5 and 2 samples give 6. Checking the
  // expected length first keeps the comparison below inside dst.
  const unsigned int len1 = src1.size(), len2 = src2.size(), expectedLen = expected.size(), kDestSize = len1 - 1 + len2;
  ASSERT_EQ(expectedLen, kDestSize);
  std::vector<T> dst(kDestSize), work(utility::ConvolutionWorkBufferSize(len1, len2));
  utility::Convolve(len1, src1.data(), len2, src2.data(), dst.data(), DataOrNull(work));
  unsigned int i;
  const bool status = equal_arrays(expected.data(), dst.data(), expectedLen, &i);
  ASSERT_TRUE(status) << MismatchMessageTwoInputs(expected.data(), dst.data(), expectedLen, i, &expected[i], &dst[i],
                                                  "CheckConvolve failed", GetRandomSeed());
}

template <class T>
void ConvolveTest() {
  constexpr unsigned int kSignal = 512, kKernel = 21, kOutput = kSignal + kKernel - 1;
  std::vector<T> x(kSignal), h(kKernel), resCPP(kOutput), resZOR(kOutput),
      work(utility::ConvolutionWorkBufferSize(kSignal, kKernel));
  Repeat<T>("Convolve", [&](Timings& timings, unsigned int) {
    Fill(x, GetRandomSeed());
    Fill(h, GetRandomSeed());
    timings.Time(kCPP, [&] {
      for (unsigned int n = 0; n < kOutput; ++n) {
        T sum = 0;
        // Limits k so that n - k stays within 0 to 20 and k within 0 to 511: n = 25 sums k = 5 to
        // 25, and n = 531 only k = 511. Subtracting the smaller of n and 20 keeps the unsigned
        // start from wrapping when n is below 20.
        for (unsigned int k = n - std::min(n, kKernel - 1); k <= std::min(n, kSignal - 1); ++k) sum += h[n - k] * x[k];
        resCPP[n] = sum;
      }
    });
    timings.Time(kZOR, [&] { utility::Convolve(kSignal, x.data(), kKernel, h.data(), resZOR.data(), work.data()); });
    unsigned int i;
    const bool status = equal_arrays(resCPP.data(), resZOR.data(), kOutput, &i, 50);
    ASSERT_TRUE(status) << MismatchMessageTwoInputs(x.data(), kSignal, h.data(), kKernel, i, &resCPP[i], &resZOR[i],
                                                    ImplLabel<T>(kZOR, "Convolve"), GetRandomSeed());
  });
}

}  // namespace

QARN_TEST(kSuite, TestDotProduct) {
  DotProductTest<float>();
  DotProductTest<double>();
}

QARN_TEST(kSuite, TestUpSample) {
  float dst[2];
  unsigned int phase = 1;
  utility::UpSample(1, &kNaN<float>, dst, 2, &phase);  // Only has to return.
  UpSampleTest<float>();
  UpSampleTest<double>();
}

QARN_TEST(kSuite, TestDownSample) {
  // With factor 2 the two samples form one group, so dst needs room for a single value.
  float src[] = {kNaN<float>, kInfinity}, dst;
  unsigned int phase = 1;
  utility::DownSample(2, src, &dst, 2, &phase);  // Only has to return.
  DownSampleTest<float>();
  DownSampleTest<double>();
}

QARN_TEST(kSuite, TestConvolve) {
  // The second input {0, 1} delays the first by one sample.
  CheckConvolve<float>({-2, 0, 1, -1, 3}, {0, 1}, {0, -2, 0, 1, -1, 3});
  // Each output counts the overlapping ones, rising to 5 and falling again.
  CheckConvolve<float>({1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 4, 3, 2, 1});
  // The third value is 4 * 3 + 2 * 2 + 1 * 1 = 17.
  CheckConvolve<double>({1, 2, 4, 3, 1}, {3, 2, 1}, {3, 8, 17, 19, 13, 5, 1});
  // Here the second input is the longer one, 5 samples against 4.
  CheckConvolve<float>({1, 2, 4, 3}, {0, 1, 1, 0, 1}, {0, 1, 3, 6, 8, 5, 4, 3});
  ConvolveTest<float>();
  ConvolveTest<double>();
}

}  // namespace quavel::test
