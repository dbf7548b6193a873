// Self-tests of copying, moving, filling, converting, comparing and byte swapping.
#include <bit>
#include <climits>
#include <cstring>

#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/Math.h"
#include "zor/Core.h"

namespace quavel::test {
namespace {

using tolmicore::utility::int24_t;

// The first of two calls while the library loads; the module makes the second.
[[maybe_unused]] const ZorStatus sZorInitStatus = zorInit();

/// Compares, and records a fatal failure at the first mismatch; the caller goes on. `input` may be null.
template <class TIn, class TOut>
void ReportStatus(const Vector<TIn>* input, const Vector<TOut>& expected, const Vector<TOut>& actual,
                  const char* name) {
  // The index is read only in the failure message, because ASSERT_TRUE evaluates what is streamed
  // into it only when the condition is false. The label is a lambda for the same reason: a match
  // never builds the string.
  unsigned int i;
  const bool inStatus = equal_arrays(expected.data(), actual.data(), expected.size(), &i);
  const auto label = [&] { return ImplLabel<TIn>(kZOR, name); };
  ASSERT_TRUE(inStatus) << (input ? MismatchMessage(input->data(), input->size(), i, &expected[i], &actual[i], label(),
                                                    GetRandomSeed())
                                  : MismatchMessageAtIndex(i, &expected[i], &actual[i], label(), GetRandomSeed()));
}

// ---- Data movement, at every block size ----

/// Runs both sides on fresh copies of the primary operands, and then check(). A mismatch does not end the loop.
template <class T>
void MovementLoop(const char* name, TestData<T>& data, Callback<T*, T*> reference, Callback<T*, T*> library,
                  Callback<> check) {
  Timings timings;
  for (unsigned int r = 0; r < kIterations; ++r) {
    // Both operands are renewed in each round. The overlapping move writes to its source, and a
    // destination left over from the round before would already hold the right answer and hide a
    // call that wrote nothing.
    data.Propagate(&Operands<T>::src1);
    data.Propagate(&Operands<T>::dst);
    timings.Time(kCPP, [&] { reference(data.setA.src1.data(), data.setA.dst.data()); });
    timings.Time(kZOR, [&] { library(data.setC.src1.data(), data.setC.dst.data()); });
    check();
  }
  timings.Report<T>(name);
}

// Compares utility::Copy with memcpy, and checks that a copy of length 0 writes nothing.
template <class T>
void CopyTest(unsigned int n) {
  TestData<T> data(n);
  // Random data in the destination lets an element that the library skips stand out, since memcpy
  // overwrites all n of them.
  Fill(data.primary.dst, GetRandomSeed() + kSeedStep);
  Vector<T> zeroExpected(n), zeroActual(n);
  MovementLoop(
      "CopyTest", data, [=](T* src, T* dst) { std::memcpy(dst, src, n * sizeof(T)); },
      [=](T* src, T* dst) { utility::Copy(n, src, dst); },
      [&] {
        // Nothing else writes to these two arrays, so they stay equal unless the copy of length 0
        // stores something.
        utility::Copy(0, data.setC.src1.data(), zeroActual.data());
        ReportStatus(&data.primary.src1, zeroExpected, zeroActual, "ZeroCopyTest");
        ReportStatus(&data.primary.src1, data.setA.dst, data.setC.dst, "CopyTest");
      });
}

/// A move to another array, and one that overlaps its source.
template <class T>
void MoveTest(unsigned int n) {
  TestData<T> data(n);
  Fill(data.primary.dst, GetRandomSeed() + kSeedStep);
  MovementLoop(
      "MoveTest", data,
      [=](T* src, T* dst) {
        std::memmove(dst, src, n * sizeof(T));
        // Runs second because it changes the source of the first move. For n = 16 it moves
        // elements 0 to 7 onto 4 to 11, so a plain front-to-back copy would overwrite 4 to 7
        // before reading them. For n below 4 the offset n / 4 is 0 and the block moves onto
        // itself.
        std::memmove(src + n / 4, src, n / 2 * sizeof(T));
      },
      [=](T* src, T* dst) {
        utility::Move(n, src, dst);
        utility::Move(n / 2, src, src + n / 4);
      },
      [&] {
        ReportStatus(&data.primary.src1, data.setA.dst, data.setC.dst, "MoveTest");
        // The overlapping move leaves its result in src1, so the source is compared as well. The
        // message shows the primary operand, which still has the values from before the move.
        ReportStatus(&data.primary.src1, data.setA.src1, data.setC.src1, "MoveTest");
      });
}

// There is no input to show, so ReportStatus gets a null pointer, and T is spelled out because it
// can't be deduced from nullptr.
template <class T>
void SetTest(unsigned int n) {
  TestData<T> data(n);
  MovementLoop(
      "SetTest", data, [&](T*, T* dst) { std::fill_n(dst, n, data.constant); },
      [&](T*, T* dst) { utility::Set(n, dst, data.constant); },
      [&] { ReportStatus<T>(nullptr, data.setA.dst, data.setC.dst, "SetTest"); });
}

// memset can act as the reference for every type tested here, since zero bytes are the value 0 in
// the integers and +0 in IEEE 754 float and double.
template <class T>
void ZeroTest(unsigned int n) {
  TestData<T> data(n);
  MovementLoop(
      "ZeroTest", data, [=](T*, T* dst) { std::memset(dst, 0, n * sizeof(T)); },
      [=](T*, T* dst) { utility::Zero(n, dst); },
      [&] { ReportStatus(&data.primary.dst, data.setA.dst, data.setC.dst, "ZeroTest"); });
}

// ---- Conversions ----

constexpr unsigned int kLength = 1027;

/// Over the whole range, with a last sample of 0.
void FillRandomInt24(Vector<int24_t>& data, unsigned int seed) {
  std::mt19937 engine(seed);
  // The bounds are -2^23 and 2^23 - 1, the range of a signed 24-bit integer. The draw is made in
  // 32 bits and then narrowed.
  for (int24_t& sample : data) sample = int24_t(DrawValue<std::int32_t>(engine, -8388608, 8388607));
  // Puts a zero among the samples whatever the seed. back() needs a vector that is not empty.
  data.back() = int24_t(0);
}

/// A mismatch does not end the loop.
template <class Src, class Dst>
Timings ConvertLoop(const char* label, int sf, void (*library)(unsigned int, const Src*, Dst*, int)) {
  Vector<Src> src(kLength), work;
  Vector<Dst> resCPP(kLength), resZOR(kLength);
  if constexpr (std::same_as<Src, int24_t>) {
    FillRandomInt24(src, GetRandomSeed());
  } else {
    Fill(src, GetRandomSeed());
  }
  Timings timings;
  for (unsigned int r = 0; r < kIterations; ++r) {
    // The library reads a fresh copy, while the reference and the failure message use src itself.
    work = src;
    timings.Time(kCPP, [&] { cpp::ConvertScaled(kLength, src.data(), resCPP.data(), sf); });
    timings.Time(kZOR, [&] { library(kLength, work.data(), resZOR.data(), sf); });
    ReportStatus(&src, resCPP, resZOR, label);
  }
  // The timings go back unreported, because the callers choose different titles and type
  // parameters for the report.
  return timings;
}

// This conversion has no scale factor in the library, so the lambda takes the fourth argument that
// ConvertLoop passes and drops it. The lambda must stay free of captures to convert to a plain
// function pointer. The reference runs with a factor of 0.
void ConvertUint8ToFloatTest() {
  const auto library = [](unsigned int n, const unsigned char* src, float* dst, int) { utility::Convert(n, src, dst); };
  ConvertLoop<unsigned char, float>("ConvertUint8ToFloat", 0, library).Report<float>("Uint8ToFloatTest");
}

// The explicit Src and Dst fix the type of ConvertLoop's function pointer, and that type selects
// the overload of utility::Convert.
template <class Src, class Dst>
void ConvertTestScaling(const char* label, int sf) {
  const Timings timings = ConvertLoop<Src, Dst>(label, sf, utility::Convert);
  timings.Report<Src>(label + std::string(" ConvertTestScaling"));
}

// ---- Bytes ----

using Bytes = std::vector<unsigned char>;
// 16 and 32 are multiples of 16, whereas 5, 23 and 50 leave 5, 7 and 2 bytes over, so a comparison
// that works in blocks also has a tail to handle.
constexpr unsigned int kEqualSizes[] = {5, 16, 23, 32, 50};

Bytes RandomBytes(unsigned int size, unsigned int seed) {
  Bytes bytes(size);
  Fill(bytes, seed);
  return bytes;
}

// Goes through the object's bytes, so it works on either byte order: 0xCAFE is stored as FE CA on
// a little-endian machine, becomes CA FE and reads back as 0xFECA. bit_cast requires T to be
// trivially copyable.
template <class T>
T Reversed(T value) {
  auto bytes = std::bit_cast<std::array<unsigned char, sizeof(T)>>(value);
  std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

// Adding 3 carries any remainder past the next multiple, and the mask clears the two low bits: 5
// gives 8 and stays 8, while 4 gives 7 and falls back to 4. The count must not exceed 0xFFFFFFFC,
// or the sum wraps around.
unsigned int RoundUpToMultipleOf4(unsigned int count) { return (count + 3) & ~3u; }

}  // namespace

using VectorUtilsTestSuite = qarn::ParamTestBase<unsigned int>;

// GetParam() is the number of elements, so each of these bodies runs once for every length the
// suite is instantiated with.
TEST_P(VectorUtilsTestSuite, TestCopy_Uint8) { CopyTest<unsigned char>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestCopy_Int8) { CopyTest<signed char>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestCopy_Int16) { CopyTest<short>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestCopy_Int32) { CopyTest<int>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestCopy_Uint32) { CopyTest<unsigned int>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestCopy_Float) { CopyTest<float>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestCopy_Double) { CopyTest<double>(GetParam()); }

TEST_P(VectorUtilsTestSuite, TestMove_Uint8) { MoveTest<unsigned char>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestMove_Int16) { MoveTest<short>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestMove_Float) { MoveTest<float>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestMove_Double) { MoveTest<double>(GetParam()); }

TEST_P(VectorUtilsTestSuite, TestSet_Uint8) { SetTest<unsigned char>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestSet_Int16) { SetTest<short>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestSet_Int32) { SetTest<int>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestSet_Uint32) { SetTest<unsigned int>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestSet_Float) { SetTest<float>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestSet_Double) { SetTest<double>(GetParam()); }

TEST_P(VectorUtilsTestSuite, TestZero_Uint8) { ZeroTest<unsigned char>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestZero_Int16) { ZeroTest<short>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestZero_Int32) { ZeroTest<int>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestZero_Uint32) { ZeroTest<unsigned int>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestZero_Float) { ZeroTest<float>(GetParam()); }
TEST_P(VectorUtilsTestSuite, TestZero_Double) { ZeroTest<double>(GetParam()); }

// Supplies the lengths. A TEST_P body has no parameter to run with until its suite is
// instantiated.
QARN_INSTANTIATE_TEST_SUITE_P(MakeSuiteName(), VectorUtilsTestSuite, ParamValues, ParamName);

constexpr char kSuite[] = "quavel.utility.VectorUtils";

QARN_TEST(kSuite, TestRoundUpToMultipleOf4) {
  // The cases cover every remainder modulo 4, and 0, which must stay 0.
  constexpr unsigned int kCases[][2] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {1027, 1028}};
  for (const auto& [count, rounded] : kCases) ASSERT_TRUE(RoundUpToMultipleOf4(count) == rounded) << count;
}

QARN_TEST(kSuite, TestConvert) {
  // NaN compares unequal to everything, so the first check of each variable fails if the
  // conversion stores nothing.
  float f32 = kNaN<float>;
  double d64 = kNaN<double>;
  for (const unsigned char u8 : {0, 255}) {
    utility::Convert(1, &u8, &f32);
    ASSERT_TRUE(f32 == static_cast<float>(u8));
  }
  // With a factor of 0 the result must be the plain value, here at zero and at both ends of the
  // type.
  for (const short i16 : {0, -32768, 32767}) {
    utility::Convert(1, &i16, &f32, 0);
    utility::Convert(1, &i16, &d64, 0);
    ASSERT_TRUE(f32 == static_cast<float>(i16));
    ASSERT_TRUE(d64 == static_cast<double>(i16));
  }
  // As 24-bit two's complement, 0x800000 is -8388608 and 0x7FFFFF is 8388607, so the sign bit has
  // to be extended correctly.
  const int24_t i24(0), min24(0x800000), max24(0x7FFFFF);
  utility::Convert(1, &i24, &f32, 0);
  ASSERT_TRUE(f32 == static_cast<float>(std::int32_t(i24)));
  utility::Convert(1, &min24, &f32, 0);
  ASSERT_TRUE(f32 == static_cast<float>(std::int32_t(-8388607 - 1)));
  utility::Convert(1, &max24, &f32, 0);
  ASSERT_TRUE(f32 == static_cast<float>(std::int32_t(8388607)));
  for (const int i32 : {0, INT_MIN, INT_MAX}) {
    utility::Convert(1, &i32, &f32, 0);
    utility::Convert(1, &i32, &d64, 0);
    // INT_MAX needs 31 bits and float holds 24, so 2147483647 becomes 2147483648 under the usual
    // rounding to nearest; the library must round as the cast does. The double on the next line is
    // exact.
    ASSERT_TRUE(f32 == static_cast<float>(i32));
    ASSERT_TRUE(d64 == static_cast<double>(i32));
  }

  ConvertUint8ToFloatTest();
  // Lies between -9 and 9, because % keeps the sign of its left operand. The one draw serves all
  // five conversions of the second pass.
  const int sf = RandomValue<int>(GetRandomSeed()) % 10;
  // The first pass uses fixed factors. 15, 23 and 31 are the bits beside the sign in 16, 24 and
  // 32-bit integers, but int to float takes 23.
  for (const bool fixed : {true, false}) {
    ConvertTestScaling<short, float>("int16_t -> float", fixed ? 15 : sf);
    ConvertTestScaling<short, double>("int16_t -> double", fixed ? 15 : sf);
    ConvertTestScaling<int24_t, float>("int24_t -> float", fixed ? 23 : sf);
    ConvertTestScaling<int, float>("int32_t -> float", fixed ? 23 : sf);
    ConvertTestScaling<int, double>("int32_t -> double", fixed ? 31 : sf);
  }
}

QARN_TEST(kSuite, TestEqual) {
  // b is a copy with its own storage, so equality has to come from the contents and not from the
  // address.
  const Bytes a = RandomBytes(kLength, GetRandomSeed()), b = a;
  Repeat<unsigned char>("EqualTest", [&](Timings& timings, unsigned int) {
    const bool resCPP = timings.Time(kCPP, [&] { return std::memcmp(a.data(), b.data(), kLength) == 0; });
    const bool resZOR = timings.Time(kZOR, [&] { return utility::Equal(kLength, a.data(), b.data()); });
    ASSERT_TRUE(resCPP == resZOR) << "zor::EqualTest failed";
  });
}

QARN_TEST(kSuite, TestSwapBytes) {
  const unsigned short a16 = 0xCAFE, b16 = 0xFECA;
  const int24_t a24(0xEEFFC0), b24(0xC0FFEE);
  const unsigned int a32 = 0xDEADBEEF, b32 = 0xEFBEADDE;
  const unsigned long long a64 = 0xBADC0FFEE0DDF00D, b64 = 0x0DF0DDE0FE0FDCBA;
  for (const ImplementationType impl : {kCPP, kZOR}) {
    // Both return statements must yield the same type, as the lambda's return type is deduced. The
    // library side uses the form with a separate destination.
    const auto swapped = [&](auto value) {
      if (impl == kCPP) return Reversed(value);
      decltype(value) result{};
      utility::SwapBytes(1, &value, &result);
      return result;
    };
    auto test16 = swapped(a16);
    auto test24 = swapped(a24);
    auto test32 = swapped(a32);
    auto test64 = swapped(a64);
    ASSERT_TRUE(test16 == b16);
    ASSERT_TRUE(test24 == b24);
    ASSERT_TRUE(test32 == b32);
    ASSERT_TRUE(test64 == b64);

    const auto swapInPlace = [&](auto&... values) {
      if (impl == kCPP) ((values = Reversed(values)), ...);
      if (impl == kZOR) (utility::SwapBytes(1, &values), ...);
    };
    // Starts from the swapped values checked above, so a second swap must bring back the
    // originals. Here the library side uses the form with a single pointer.
    swapInPlace(test16, test24, test32, test64);
    ASSERT_TRUE(test16 == a16);
    ASSERT_TRUE(test24 == a24);
    ASSERT_TRUE(test32 == a32);
    ASSERT_TRUE(test64 == a64);
  }
}

QARN_TEST(kSuite, TestEqualSameArrayReturnTrue) {
  const char* failed = "::EqualTestSameArrayReturnTrue Failed when invoked with array size ";
  for (const unsigned int size : kEqualSizes) {
    const Bytes a = RandomBytes(size, GetRandomSeed());
    // The same pointer is passed twice, so both operands overlap completely.
    const bool resCPP = std::memcmp(a.data(), a.data(), size) == 0, resZOR = utility::Equal(size, a.data(), a.data());
    ASSERT_TRUE(resCPP == true) << "CPP" << failed << size;
    ASSERT_TRUE(resZOR == true) << "ZOR" << failed << size;
  }
}

QARN_TEST(kSuite, TestEqualDifferentArrayReturnFalse) {
  const char* failed = "::EqualTestDifferentArrayReturnFalse Failed when invoked with array size ";
  for (const unsigned int size : kEqualSizes) {
    // Fixed seeds keep the two contents the same from run to run, so the expected inequality does
    // not hang on a random seed.
    const Bytes a = RandomBytes(size, 0), b = RandomBytes(size, 1);
    const bool resCPP = std::memcmp(a.data(), b.data(), size) == 0, resZOR = utility::Equal(size, a.data(), b.data());
    ASSERT_TRUE(resCPP == false) << "CPP" << failed << size;
    ASSERT_TRUE(resZOR == false) << "ZOR" << failed << size;
  }
}

}  // namespace quavel::test
