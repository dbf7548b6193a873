// Self-tests of the arithmetic, element-wise, reduction and half-float functions of quavel::utility.
#include <numbers>
#include <numeric>

#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/Math.h"

namespace quavel::test {
namespace {

// ---- Arithmetic, at every block size ----

/// The operands that an arithmetic test draws without zeros. Bit k stands for the k-th input.
enum NonZero { kNone = 0, kFirst = 1, kSecond = 2, kConstant = 8 };

// An aggregate, filled by position or by designated names. Four values such as {"DivConstant", 10,
// kConstant, "T_DivConstantTest"} set the fields in their declared order, so reordering the fields
// silently changes the calls that go by position.
struct Operation {
  const char* label;
  // Passed to equal_arrays as the tolerance. The division tests use 10 and AddProduct 100, while
  // the rest keep 1.
  unsigned short epsilonFactor = 1;
  // A set of NonZero bits. The bit number is the position in the `inputs` list of ArithmeticLoop,
  // not the position in the library's signature.
  int nonZero = kNone;
  // Falls back to `label`, which works because members are initialized in declaration order. Moved
  // above `label`, it would copy a pointer that is not yet set.
  const char* timingLabel = label;
};

/// The loop of every arithmetic test. `inputs` are the vectors to draw, in order. Each side gets its working set and
/// the constant, and leaves its answer in `result`.
template <class T, class Set>
void ArithmeticLoop(Fixture<T, Set>&& data, const Operation& op, const std::vector<Vector<T> Set::*>& inputs,
                    Vector<T> Set::*result, Callback<Set&, T> reference, Callback<Set&, T> library) {
  // The length comes from the result vector, so the helpers need not pass their size again. One
  // seed serves the whole test, and the failure text shows it.
  const unsigned int size = (data.primary.*result).size(), seed = GetRandomSeed();
  for (unsigned int k = 0; k < inputs.size(); ++k) {
    // Input k draws from its own seed and looks at bit k of nonZero. With kFirst | kSecond, which
    // is 3, inputs 0 and 1 avoid zeros and input 2 does not. The shift binds tighter than the
    // mask, so the expression reads (nonZero >> k) & 1.
    Fill(data.primary.*inputs[k], seed + k * kSeedStep, {.lastIsNaN = true, .nonZero = (op.nonZero >> k & 1) != 0});
  }
  // Seed offset 3 and bit 3 (kConstant is 8) lie just past those of inputs 0 to 2. A fourth input
  // would share both with the constant.
  data.constant = RandomValue<T>(seed + 3 * kSeedStep, {.nonZero = (op.nonZero & kConstant) != 0});
  // The failure text reads the primary set, because an in-place operation overwrites the operands
  // of its working set. A third input, as in AddProduct, does not appear in the text.
  const T *first = (data.primary.*inputs[0]).data(),
          *second = inputs.size() > 1 ? (data.primary.*inputs[1]).data() : nullptr;
  const std::string label = ImplLabel<T>(kZOR, op.label);

  // The iteration number is ignored: the operands are drawn once above, so repeating the loop adds
  // timings, not new data.
  Repeat<T>(op.timingLabel, [&](Timings& timings, unsigned int) {
    // The working sets must be restored in each round. Where the result is also an input, as with
    // srcdst or the dst of AddProduct, a second round would otherwise start from the first round's
    // answers.
    for (const auto input : inputs) data.Propagate(input);
    // The reference works on setA and the library on setC, so neither can see or overwrite the
    // answer of the other.
    timings.Time(kCPP, [&] { reference(data.setA, data.constant); });
    timings.Time(kZOR, [&] { library(data.setC, data.constant); });
    const T *expected = (data.setA.*result).data(), *actual = (data.setC.*result).data();
    // Stays unset until equal_arrays reports a mismatch. The streamed text below is evaluated when
    // the assertion fails, so a passing round does not read it.
    unsigned int i;
    const bool status = equal_arrays(expected, actual, size, &i, op.epsilonFactor);
    // `second` is null for the operations with a constant, which picks the text for one input.
    ASSERT_TRUE(status) << (second ? MismatchMessageTwoInputs(first, second, size, i, expected + i, actual + i, label,
                                                              seed)
                                   : MismatchMessage(first, size, i, expected + i, actual + i, label, seed));
  });
}

/// dst[i] = formula(src1[i], src2[i])
template <class T, class Formula>
void TwoVectors(unsigned int size, const Operation& op, Formula formula,
                void (*library)(unsigned int, const T*, const T*, T*)) {
  using Set = Operands<T>;
  // src1 is input 0 and src2 input 1, so kFirst and kSecond refer to them in that order. dst is
  // not drawn, as the formula does not read it.
  ArithmeticLoop(
      TestData<T>(size), op, {&Set::src1, &Set::src2}, &Set::dst,
      [=](Set& s, T) {
        for (unsigned int i = 0; i < size; ++i) s.dst[i] = formula(s.src1[i], s.src2[i]);
      },
      [=](Set& s, T) { library(size, s.src1.data(), s.src2.data(), s.dst.data()); });
}

/// srcdst[i] = formula(src[i], srcdst[i])
template <class T, class Formula>
void TwoVectorsInPlace(unsigned int size, const Operation& op, Formula formula,
                       void (*library)(unsigned int, const T*, T*)) {
  using Set = InPlaceOperands<T>;
  // srcdst is listed as input 1 and is also the result, so kSecond controls its zeros and the
  // library must read each element before overwriting it.
  ArithmeticLoop(
      InPlaceTestData<T>(size), op, {&Set::src, &Set::srcdst}, &Set::srcdst,
      [=](Set& s, T) {
        for (unsigned int i = 0; i < size; ++i) s.srcdst[i] = formula(s.src[i], s.srcdst[i]);
      },
      [=](Set& s, T) { library(size, s.src.data(), s.srcdst.data()); });
}

/// dst[i] = formula(src1[i], constant)
template <class T, class Formula>
void WithConstant(unsigned int size, const Operation& op, Formula formula,
                  std::type_identity_t<void (*)(unsigned int, const T*, T, T*)> library) {
  using Set = Operands<T>;
  // With one vector listed, kFirst refers to src1 and kConstant to the scalar. Library functions
  // with another argument order are adapted by a lambda at the call.
  ArithmeticLoop(
      TestData<T>(size), op, {&Set::src1}, &Set::dst,
      [=](Set& s, T c) {
        for (unsigned int i = 0; i < size; ++i) s.dst[i] = formula(s.src1[i], c);
      },
      [=](Set& s, T c) { library(size, s.src1.data(), c, s.dst.data()); });
}

/// srcdst[i] = formula(srcdst[i], constant)
template <class T, class Formula>
void WithConstantInPlace(unsigned int size, const Operation& op, Formula formula,
                         void (*library)(unsigned int, T*, T)) {
  using Set = InPlaceOperands<T>;
  // srcdst is the sole input here, so its bit is kFirst, unlike in TwoVectorsInPlace where it is
  // kSecond.
  ArithmeticLoop(
      InPlaceTestData<T>(size), op, {&Set::srcdst}, &Set::srcdst,
      [=](Set& s, T c) {
        for (T& x : s.srcdst) x = formula(x, c);
      },
      [=](Set& s, T c) { library(size, s.srcdst.data(), c); });
}

// The first argument is src1, src or, in the in-place constant form, srcdst. The second is the
// other vector or the constant. Being generic, the lambdas serve real and complex types alike.
constexpr auto kSum = [](auto a, auto b) { return a + b; };
constexpr auto kProduct = [](auto a, auto b) { return cpp::Product(a, b); };
constexpr auto kFirstMinusSecond = [](auto a, auto b) { return a - b; };
// Matches library functions that subtract their first operand: 2 and 5 give 3, not -3.
constexpr auto kSecondMinusFirst = [](auto a, auto b) { return b - a; };
constexpr auto kFirstBySecond = [](auto a, auto b) { return cpp::Quotient(a, b); };
// The first operand is the divisor: 2 and 6 give 3. Tests that use this formula therefore need
// kFirst, or the divisor may be zero.
constexpr auto kSecondByFirst = [](auto a, auto b) { return cpp::Quotient(b, a); };

template <class T>
void AddConstantInPlaceTest(unsigned int size) {
  // Naming T explicitly fixes the function pointer type of the last parameter, and that type
  // selects the matching version of the library function. The tests below rely on the same rule.
  WithConstantInPlace<T>(size, {"AddConstant_InPlace"}, kSum, utility::AddConstant_InPlace);
}

template <class T>
void AddInPlaceTest(unsigned int size) {
  TwoVectorsInPlace<T>(size, {"AddInPlace"}, kSum, utility::Add_InPlace);
}

template <class T>
void AddConstantTest(unsigned int size) {
  WithConstant<T>(size, {"AddConstant"}, kSum, utility::AddConstant);
}

template <class T>
void AddTest(unsigned int size) {
  TwoVectors<T>(size, {"Add"}, kSum, utility::Add);
}

// Does not fit TwoVectors, because dst is read as well as written. It is listed as the third input
// so that both sides start from the same drawn values, and the answer replaces them.
template <class T>
void AddProductTest(unsigned int size) {
  using Set = Operands<T>;
  ArithmeticLoop(
      TestData<T>(size), {"AddProduct", 100}, {&Set::src1, &Set::src2, &Set::dst}, &Set::dst,
      [=](Set& s, T) { cpp::AddProduct(size, s.src1.data(), s.src2.data(), s.dst.data()); },
      [=](Set& s, T) { utility::AddProduct(size, s.src1.data(), s.src2.data(), s.dst.data()); });
}

// Expects src2 - src1, the reverse of what the argument order may suggest.
template <class T>
void SubTest(unsigned int size) {
  TwoVectors<T>(size, {"Sub"}, kSecondMinusFirst, utility::Sub);
}

// Expects srcdst - constant. The Rev tests below expect constant - element.
template <class T>
void SubConstantInPlaceTest(unsigned int size) {
  WithConstantInPlace<T>(size, {"SubConstant_InPlace"}, kFirstMinusSecond, utility::SubConstant_InPlace);
}

template <class T>
void SubConstantRevTest(unsigned int size) {
  // The two labels differ: `label` goes into the failure text, `timingLabel` into the timing
  // report.
  WithConstant<T>(size, {.label = "SubConstantRev", .timingLabel = "SubConstantRev_Test"}, kSecondMinusFirst,
                  utility::SubConstantRev);
}

template <class T>
void SubConstantRevInPlaceTest(unsigned int size) {
  WithConstantInPlace<T>(size, {.label = "SubConstantRev_InPlace", .timingLabel = "SubConstantRev_InPlaceTest"},
                         kSecondMinusFirst, utility::SubConstantRev_InPlace);
}

// Expects srcdst - src, so the operand that is overwritten is the one subtracted from.
template <class T>
void SubInPlaceTest(unsigned int size) {
  TwoVectorsInPlace<T>(size, {"Sub_InPlace"}, kSecondMinusFirst, utility::Sub_InPlace);
}

template <class T>
void MulConstantInPlaceTest(unsigned int size, unsigned short epsilonFactor = 1) {
  WithConstantInPlace<T>(size, {"MulConstant_InPlace", epsilonFactor}, kProduct, utility::MulConstant_InPlace);
}

template <class T>
void MulConstantTest(unsigned int size) {
  // The library takes dst before the constant, the reverse of what WithConstant passes, so the
  // lambda swaps them. It captures nothing, which is what lets it convert to a function pointer.
  WithConstant<T>(size, {"MulConstant"}, kProduct,
                  [](unsigned int n, const T* src, T c, T* dst) { utility::MulConstant(n, src, dst, c); });
}

template <class T>
void MulInPlaceTest(unsigned int size) {
  TwoVectorsInPlace<T>(size, {"Mul_InPlace"}, kProduct, utility::Mul_InPlace);
}

template <class T>
void MulTest(unsigned int size) {
  TwoVectors<T>(size, {"Mul"}, kProduct, utility::Mul);
}

template <class T>
void DivConstantInPlaceTest(unsigned int size) {
  // The constant is the divisor, hence kConstant. The elements of srcdst may be zero.
  WithConstantInPlace<T>(size, {"DivConstant_InPlace", 10, kConstant}, kFirstBySecond, utility::DivConstant_InPlace);
}

template <class T>
void DivTest(unsigned int size) {
  // src1 is the divisor and must avoid zeros. src2 is the dividend, where a zero simply gives
  // zero.
  TwoVectors<T>(size, {"Div", 10, kFirst}, kSecondByFirst, utility::Div);
}

template <class T>
void DivInPlaceTest(unsigned int size) {
  // src divides srcdst. The mask 1 | 2 = 3 draws both without zeros, the dividend included.
  TwoVectorsInPlace<T>(size, {"Div_InPlace", 10, kFirst | kSecond}, kSecondByFirst, utility::Div_InPlace);
}

template <class T>
void DivConstantTest(unsigned int size) {
  // Expects src / constant. The lambda again moves the constant behind dst, as in MulConstantTest.
  WithConstant<T>(size, {"DivConstant", 10, kConstant, "T_DivConstantTest"}, kFirstBySecond,
                  [](unsigned int n, const T* src, T c, T* dst) { utility::DivConstant(n, src, dst, c); });
}

template <class T>
void DivConstantRevTest(unsigned int size) {
  // Expects constant / src, so the vector is the divisor. The mask 1 | 8 = 9 has bit 0 set for
  // src1 and bit 3 for the constant. The library takes the constant before the source, unlike in
  // DivConstant.
  WithConstant<T>(size, {"DivConstantRev", 10, kFirst | kConstant}, kSecondByFirst,
                  [](unsigned int n, const T* src, T c, T* dst) { utility::DivConstantRev(n, c, src, dst); });
}

// ---- The loops of the plain tests ----

constexpr unsigned int kSize = 1024;

// Settings of one plain test, shared by the loops below. Designated initializers must follow the
// order of the fields.
struct Case {
  const char* name;
  // A factor of 1 makes ScalarLoop call equal_values without a tolerance argument. The array loops
  // pass the factor on as it is.
  unsigned short epsilonFactor = 1;
  float min = -1;  // The source lies in [min, 1].
  bool lastIsNaN = true;
  bool weeklySeed = false;        // Else iteration r draws with seed r.
  bool inPlace = false;           // The results start as copies of the source.
  bool indexIsIteration = false;  // A scalar result's failure text gives r as the index, not 0.
};

/// The input of one iteration. The library gets `work`, so that it cannot disturb what a failure text shows.
template <class T, unsigned int N = kSize>
struct Source {
  // Kept for the failure text, and as the base from which TwoArrayLoop derives the seed of its
  // second array.
  unsigned int seed;
  std::array<T, N> values, work;

  Source(const Case& c, unsigned int r) : seed(c.weeklySeed ? GetRandomSeed() : r) {
    // The upper bound is fixed at 1, so a case can move just the lower one, as Sqrt does with 0.
    FillRandom(values.data(), N, c.lastIsNaN, c.min, 1, seed);
    work = values;
  }

  // Both results share one type parameter, so the caller must hold them in variables of the same
  // type. They are taken by value because MismatchMessage wants their addresses.
  template <class TOut>
  std::string Mismatch(TOut expected, TOut actual, const std::string& label, unsigned int index = 0) const {
    return MismatchMessage(values.data(), N, index, &expected, &actual, label, seed);
  }
};

/// One array of N elements gives one of M.
template <class TIn, class TOut = TIn, unsigned int N = kSize, unsigned int M = N>
void ArrayLoop(const Case& c, Callback<const TIn*, TOut*> reference, Callback<const TIn*, TOut*> library) {
  // Declared outside the loop, so the results carry over between iterations unless inPlace resets
  // them. A function that leaves elements unwritten is compared with whatever was there before.
  std::array<TOut, M> resCPP{}, resZOR{};
  Repeat<TIn>(c.name, [&](Timings& timings, unsigned int r) {
    const Source<TIn, N> source(c, r);
    // The assignment compiles only when source and result arrays have the same type. For complex
    // input with real output, or for M = 1, the branch is discarded and inPlace has no effect.
    if constexpr (std::same_as<TIn, TOut> && M == N) {
      if (c.inPlace) resCPP = resZOR = source.values;
    }
    // Both sides receive source and result, even for in-place functions. Those library wrappers
    // ignore the source pointer and change the copy in the result.
    timings.Time(kCPP, [&] { reference(source.values.data(), resCPP.data()); });
    timings.Time(kZOR, [&] { library(source.work.data(), resZOR.data()); });
    unsigned int i;
    const bool status = equal_arrays(resCPP.data(), resZOR.data(), M, &i, c.epsilonFactor);
    // Index i counts results. It points at the matching source element for element-wise functions,
    // but not where the layout changes, as in DeInterleave.
    ASSERT_TRUE(status) << source.Mismatch(resCPP[i], resZOR[i], ImplLabel<TIn>(kZOR, c.name), i);
  });
}

/// The reference of an element-wise function.
template <class Formula>
auto Each(Formula formula) {
  // Handles exactly kSize elements whatever the N of ArrayLoop, so it fits only sources and
  // results of at least that length. As it reads the source and not the result, it also serves as
  // reference for in-place functions.
  return [=](const auto* src, auto* dst) { std::transform(src, src + kSize, dst, formula); };
}

/// Two arrays give one of M elements. The second lies in [-bound, bound].
template <class T, unsigned int M = kSize>
void TwoArrayLoop(const Case& c, T bound, bool secondEndsInNaN, Callback<const T*, const T*, T*> reference,
                  Callback<const T*, const T*, T*> library) {
  // Not a Source, because the second array has its own range and its own choice about the NaN.
  std::array<T, kSize> second, work;
  std::array<T, M> resCPP{}, resZOR{};
  Repeat<T>(c.name, [&](Timings& timings, unsigned int r) {
    const Source<T> first(c, r);
    // The step keeps the two arrays from being drawn with the same seed.
    FillRandom(second.data(), kSize, secondEndsInNaN, -bound, bound, first.seed + kSeedStep);
    // The library gets this copy, so `second` stays intact for the reference and the failure text.
    work = second;
    timings.Time(kCPP, [&] { reference(first.values.data(), second.data(), resCPP.data()); });
    timings.Time(kZOR, [&] { library(first.work.data(), work.data(), resZOR.data()); });
    unsigned int i;
    const bool status = equal_arrays(resCPP.data(), resZOR.data(), M, &i, c.epsilonFactor);
    ASSERT_TRUE(status) << MismatchMessageTwoInputs(first.values.data(), second.data(), kSize, i, &resCPP[i],
                                                    &resZOR[i], ImplLabel<T>(kZOR, c.name), first.seed);
  });
}

/// An array of N elements gives one value. A NaN hides every other error, so a case that asks for one runs both ways.
template <class T, unsigned int N = kSize>
void ScalarLoop(const Case& c, std::type_identity_t<T (*)(const T*)> reference,
                std::type_identity_t<T (*)(unsigned int, const T*)> library) {
  Repeat<T>(c.name, [&](Timings& timings, unsigned int r) {
    // Both passes use the same r, and so the same seed. The first checks that a NaN comes through,
    // the second checks the number itself.
    for (const bool withNaN : {true, false}) {
      if (withNaN && !c.lastIsNaN) continue;
      // Builds a new case with just the name, the NaN choice and the seed rule. The `min` of the
      // caller's case is not carried over, so scalar tests draw from [-1, 1].
      const Source<T, N> source({.name = c.name, .lastIsNaN = withNaN, .weeklySeed = c.weeklySeed}, r);
      const T resCPP = timings.Time(kCPP, [&] { return reference(source.values.data()); });
      const T resZOR = timings.Time(kZOR, [&] { return library(N, source.work.data()); });
      // A lambda, so that the text is built when an assertion fails and not in every pass.
      const auto text = [&] {
        return source.Mismatch(resCPP, resZOR, ImplLabel<T>(kZOR, c.name), c.indexIsIteration ? r : 0);
      };
      // The NaN pass needs no tolerance, so it drops the factor. Sum, with 256, uses the plain
      // comparison for its NaN pass and 256 for the other; Mean, with 1, uses the plain one twice.
      if (const unsigned short epsilonFactor = withNaN ? 1 : c.epsilonFactor; epsilonFactor == 1) {
        ASSERT_TRUE(equal_values(resCPP, resZOR)) << text();
      } else {
        ASSERT_TRUE(equal_values(resCPP, resZOR, epsilonFactor)) << text();
      }
    }
  });
}

// ---- Elementary functions and thresholds ----

template <class T>
void AbsTest() {
  // For NaN the comparison is false, so the reference hands the NaN through unchanged.
  ArrayLoop<T>({"Abs"}, Each([](T x) { return x < 0 ? -x : x; }),
               [](const T* src, T* dst) { utility::Abs(kSize, src, dst); });
}

template <class T>
void AbsInPlaceTest() {
  // The reference reads the source while the library changes its result array, which starts as a
  // copy of that source. Both thus see the same values.
  ArrayLoop<T>({.name = "Abs_InPlace", .inPlace = true}, Each([](T x) { return std::abs(x); }),
               [](const T*, T* data) { utility::Abs_InPlace(kSize, data); });
}

template <class T>
void SqrTest(unsigned short epsilonFactor) {
  ArrayLoop<T>({"Sqr", epsilonFactor}, Each([](T x) { return x * x; }),
               [](const T* src, T* dst) { utility::Sqr(kSize, src, dst); });
}

template <class T>
void SqrInPlaceTest(unsigned short epsilonFactor) {
  ArrayLoop<T>({.name = "SqrInPlace", .epsilonFactor = epsilonFactor, .inPlace = true}, Each([](T x) { return x * x; }),
               [](const T*, T* data) { utility::Sqr_InPlace(kSize, data); });
}

template <class T>
void SqrtTest(unsigned short epsilonFactor) {
  // The lower bound 0 keeps negative numbers out, for which std::sqrt returns NaN.
  ArrayLoop<T>({.name = "Sqrt", .epsilonFactor = epsilonFactor, .min = 0}, Each([](T x) { return std::sqrt(x); }),
               [](const T* src, T* dst) { utility::Sqrt(kSize, src, dst); });
}

template <class T>
void SqrtInPlaceTest(unsigned short epsilonFactor) {
  ArrayLoop<T>({.name = "SqrtInPlace", .epsilonFactor = epsilonFactor, .min = 0, .inPlace = true},
               Each([](T x) { return std::sqrt(x); }), [](const T*, T* data) { utility::Sqrt_InPlace(kSize, data); });
}

template <class T>
void ExpTest() {
  ArrayLoop<T>({.name = "Exp", .epsilonFactor = 5, .lastIsNaN = false}, Each([](T x) { return std::exp(x); }),
               [](const T* src, T* dst) { utility::Exp(kSize, src, dst); });
}

template <class T>
void LnTest() {
  // The source still covers [-1, 1], so std::log gives NaN for its negative elements. The
  // comparison therefore tests how the library treats negative input too, even without a NaN in
  // the source.
  ArrayLoop<T>({.name = "Ln", .epsilonFactor = 100, .lastIsNaN = false}, Each([](T x) { return std::log(x); }),
               [](const T* src, T* dst) { utility::Ln(kSize, src, dst); });
}

template <class T>
void LnInPlaceTest() {
  // Keeps the default factor of 1 and ends the source in NaN, both stricter than LnTest.
  ArrayLoop<T>({.name = "Ln_InPlace", .inPlace = true}, Each([](T x) { return std::log(x); }),
               [](const T*, T* data) { utility::Ln_InPlace(kSize, data); });
}

template <class T>
void NormalizeTest() {
  // Drawn once, before the loop, and captured by value, so both sides and all iterations use the
  // same pair. The divisor must not be zero.
  const T sub = RandomValue<T>(GetRandomSeed()), div = RandomValue<T>(GetRandomSeed() + kSeedStep, {.nonZero = true});
  ArrayLoop<T>({"Normalize", 100}, Each([=](T x) { return (x - sub) / div; }),
               [=](const T* src, T* dst) { utility::Normalize(kSize, src, dst, sub, div); });
}

template <class T>
void ThresholdLTInPlaceTest() {
  const T level = RandomValue<T>(GetRandomSeed());
  // Elements below the level are raised to it: with level 0.2, -0.5 becomes 0.2 and 0.7 stays. The
  // source has no NaN, since std::max with a NaN depends on the order of its arguments.
  ArrayLoop<T>({.name = "Threshold_LT_InPlace", .lastIsNaN = false, .inPlace = true},
               Each([=](T x) { return std::max(x, level); }),
               [=](const T*, T* data) { utility::Threshold_LT_InPlace(kSize, data, level); });
}

template <class T>
void ThresholdGTInPlaceTest() {
  const T level = RandomValue<T>(GetRandomSeed());
  // The mirror image of the test above: with level 0.2, 0.7 becomes 0.2 and -0.5 stays.
  ArrayLoop<T>({.name = "Threshold_GT_InPlace", .lastIsNaN = false, .inPlace = true},
               Each([=](T x) { return std::min(x, level); }),
               [=](const T*, T* data) { utility::Threshold_GT_InPlace(kSize, data, level); });
}

void TrimTest() {
  float low = RandomValue<float>(GetRandomSeed()), high;
  // Drawn from [low, 1], which guarantees low <= high. std::clamp is undefined when the bounds are
  // reversed.
  FillRandom(&high, 1, false, low, 1, GetRandomSeed() + kSeedStep);
  ArrayLoop<float>({.name = "Trim", .lastIsNaN = false, .inPlace = true},
                   Each([=](float x) { return std::clamp(x, low, high); }),
                   [=](const float*, float* data) { utility::Trim(kSize, data, low, high); });
}

// ---- Complex numbers and layouts ----

template <class T>
void MagnitudeTest() {
  // Real and imaginary parts come as separate arrays, both ending in NaN. MagnitudeComplexTest
  // covers the other layout, one array of complex numbers.
  TwoArrayLoop<T>(
      {"Magnitude", 100}, 1, true,
      [](const T* re, const T* im, T* dst) {
        for (unsigned int i = 0; i < kSize; ++i) dst[i] = std::hypot(re[i], im[i]);
      },
      [](const T* re, const T* im, T* dst) { utility::Magnitude(kSize, re, im, dst); });
}

template <class T>
void MagnitudeComplexTest() {
  // Input and output types differ, so both are named. The label takes the complex input type,
  // because ArrayLoop builds it from TIn.
  ArrayLoop<std::complex<T>, T>({.name = "Magnitude", .epsilonFactor = 100, .weeklySeed = true},
                                Each([](auto z) { return std::hypot(z.real(), z.imag()); }),
                                [](auto* src, T* dst) { utility::Magnitude(kSize, src, dst); });
}

void PowerSpectrTest() {
  // The squared magnitude, without the root: 3 + 4i gives 25 where Magnitude gives 5.
  ArrayLoop<std::complex<float>, float>({.name = "PowerSpectr", .weeklySeed = true},
                                        Each([](auto z) { return z.real() * z.real() + z.imag() * z.imag(); }),
                                        [](auto* src, float* dst) { utility::PowerSpectr(kSize, src, dst); });
}

void CartToPolarTest() {
  // The 1024 source floats are read as 512 pairs of real and imaginary part. Two result arrays do
  // not fit ArrayLoop, hence the separate loop.
  constexpr unsigned int kPoints = kSize / 2;
  constexpr Case c{"CartToPolar", 100};
  const std::string label = ImplLabel<float>(kZOR, c.name);
  float magnitudeCPP[kPoints], phaseCPP[kPoints], magnitudeZOR[kPoints]{}, phaseZOR[kPoints]{};
  Repeat<float>(c.name, [&](Timings& timings, unsigned int r) {
    const Source<float> source(c, r);
    timings.Time(kCPP, [&] {
      for (unsigned int k = 0; k < kPoints; ++k) {
        // The last pair, k = 511, reads elements 1022 and 1023. A NaN in the final element makes
        // both the magnitude and the phase of that point NaN.
        const float re = source.values[2 * k], im = source.values[2 * k + 1];
        magnitudeCPP[k] = std::sqrt(re * re + im * im);
        // The two-argument form keeps the quadrant: re = -1 and im = 1 give 3π/4, where atan(im /
        // re) would give -π/4.
        phaseCPP[k] = std::atan2(im, re);
      }
    });
    timings.Time(kZOR, [&] { utility::CartToPolar(kPoints, source.work.data(), magnitudeZOR, phaseZOR); });
    unsigned int i;
    bool status = equal_arrays(magnitudeCPP, magnitudeZOR, kPoints, &i, c.epsilonFactor);
    // Index i is the number of the point; its source pair starts at element 2 * i. A failed
    // assertion leaves the lambda, so the phases are compared once the magnitudes agree.
    ASSERT_TRUE(status) << source.Mismatch(magnitudeCPP[i], magnitudeZOR[i], label, i);
    status = equal_arrays(phaseCPP, phaseZOR, kPoints, &i, c.epsilonFactor);
    ASSERT_TRUE(status) << source.Mismatch(phaseCPP[i], phaseZOR[i], label, i);
  });
}

void PolarToCartTest() {
  // Two inputs of kSize elements give 2 * kSize floats. The phase covers a full turn, [-π, π], and
  // has no NaN, but the magnitudes keep the default NaN at their end.
  TwoArrayLoop<float, 2 * kSize>(
      {"PolarToCart", 100}, std::numbers::pi_v<float>, false,
      [](const float* magnitude, const float* phase, float* dst) {
        for (unsigned int k = 0; k < kSize; ++k) {
          // The real part goes to the even place and the imaginary part to the odd one after it,
          // the layout that CartToPolarTest reads.
          dst[2 * k] = std::cos(phase[k]) * magnitude[k];
          dst[2 * k + 1] = std::sin(phase[k]) * magnitude[k];
        }
      },
      [](const float* magnitude, const float* phase, float* dst) {
        utility::PolarToCart(kSize, magnitude, phase, dst);
      });
}

template <class T>
void FlipTest() {
  // Element 0 of the result is element 1023 of the source, so a NaN at the end moves to the front.
  ArrayLoop<T>(
      {"Flip"}, [](const T* src, T* dst) { std::reverse_copy(src, src + kSize, dst); },
      [](const T* src, T* dst) { utility::Flip(kSize, src, dst); });
}

template <class T>
void FlipInPlaceTest() {
  // Here the reference also works in place: both sides ignore the source and reverse the copy that
  // ArrayLoop put into their result.
  ArrayLoop<T>(
      {.name = "Flip_InPlace", .inPlace = true}, [](const T*, T* data) { std::reverse(data, data + kSize); },
      [](const T*, T* data) { utility::Flip_InPlace(kSize, data); });
}

template <class T>
void InterleaveTest() {
  // The result holds both inputs, so it has twice their length.
  TwoArrayLoop<T, 2 * kSize>(
      {.name = "Interleave", .weeklySeed = true}, 1, true,
      [](const T* a, const T* b, T* dst) { cpp::Interleave(kSize, a, b, dst); },
      [](const T* a, const T* b, T* dst) { utility::Interleave(kSize, a, b, dst); });
}

template <class T>
void DeInterleaveTest() {
  // Source and result both have 2 * kSize elements. The two outputs lie one after the other in the
  // result, so a mismatch at index 1030 is element 6 of the second output.
  ArrayLoop<T, T, 2 * kSize>(
      {.name = "DeInterleave", .weeklySeed = true},
      [](const T* src, T* dst) { cpp::DeInterleave(kSize, src, dst, dst + kSize); },
      [](const T* src, T* dst) { utility::Deinterleave(kSize, src, dst, dst + kSize); });
}

// ---- Statistics ----

constexpr unsigned int kNormSize = 256;

template <class T>
T SumOf(const T* src) {
  // The start value T{0} makes the sum run in T. A plain 0 would make it an int and cut off the
  // fraction at every step.
  return std::accumulate(src, src + kSize, T{0});
}

template <class T>
void SumTest() {
  // A sum of 1024 rounded additions depends on their order, which the wide tolerance allows for.
  ScalarLoop<T>({"Sum", 256}, SumOf<T>, utility::Sum);
}

template <class T>
void MeanTest() {
  // Dividing by 1024, a power of two, adds no rounding in the normal range, so any difference
  // comes from the sums.
  ScalarLoop<T>(
      {"Mean"}, [](const T* src) { return SumOf(src) / kSize; }, utility::Mean);
}

template <class T>
void StandardDeviationTest() {
  // The library returns its answer through a reference, so the test runs as an array function with
  // a single result, M = 1. That also gives it the tolerance check of ArrayLoop.
  ArrayLoop<T, T, kSize, 1>(
      {.name = "StandardDeviation", .epsilonFactor = 100, .lastIsNaN = false},
      [](const T* src, T* result) {
        const T mean = SumOf(src) / kSize;
        T squares = 0;
        // The sum is divided by kSize - 1, that is 1023, which is the sample form and not the
        // population form.
        for (unsigned int i = 0; i < kSize; ++i) squares += (mean - src[i]) * (mean - src[i]);
        *result = std::sqrt(squares / (kSize - 1));
      },
      [](const T* src, T* result) { utility::StandardDeviation(kSize, src, *result); });
}

template <class T>
void NormL1Test() {
  const auto reference = [](const T* src) {
    // The length is fixed at kNormSize and must equal the second template argument of ScalarLoop
    // below, which is what the library is told.
    return std::accumulate(src, src + kNormSize, T{0}, [](T sum, T x) { return sum + std::abs(x); });
  };
  ScalarLoop<T, kNormSize>({.name = "NormL1", .epsilonFactor = 256, .lastIsNaN = false, .indexIsIteration = true},
                           reference, utility::NormL1);
}

template <class T>
void NormL2Test() {
  const auto reference = [](const T* src) {
    // The start value 0.0 makes the sum a double even for float, which limits the rounding in the
    // reference. The root is narrowed to T at the end.
    return static_cast<T>(std::sqrt(std::inner_product(src, src + kNormSize, src, 0.0)));
  };
  ScalarLoop<T, kNormSize>({.name = "NormL2", .epsilonFactor = 5, .lastIsNaN = false, .weeklySeed = true}, reference,
                           utility::NormL2);
}

// ---- Extremes ----

template <class T>
void MaxTest() {
  // No NaN here: comparisons with NaN are false, so std::max_element would give no usable
  // reference. The other tests of extremes leave it out for the same reason.
  ScalarLoop<T>(
      {.name = "Max", .lastIsNaN = false}, [](const T* src) { return *std::max_element(src, src + kSize); },
      utility::Max);
}

template <class T>
void MinTest() {
  ScalarLoop<T>(
      {.name = "Min", .lastIsNaN = false}, [](const T* src) { return *std::min_element(src, src + kSize); },
      utility::Min);
}

template <class T>
void MaxAbsTest() {
  const auto reference = [](const T* src) {
    // The largest magnitude sits at one of the two ends: with a minimum of -0.9 and a maximum of
    // 0.4 the answer is max(0.9, 0.4) = 0.9. One pass finds both ends.
    const auto [min, max] = std::minmax_element(src, src + kSize);
    return std::max(-*min, *max);
  };
  // The library takes the pointer before the length, so the lambda swaps them.
  ScalarLoop<T>({.name = "MaxAbs", .lastIsNaN = false}, reference,
                [](unsigned int n, const T* src) { return utility::MaxAbs(src, n); });
}

/// The loop of the tests with several results, each of which has its own check and label.
template <class T>
void ExtremesLoop(const char* name, void (*iteration)(Timings&, const Source<T>&)) {
  Repeat<T>(name, [&](Timings& timings, unsigned int r) {
    // The temporary source lives until `iteration` returns, so pointers into it are valid
    // throughout the callback but must not be kept.
    iteration(timings, Source<T>({.name = name, .lastIsNaN = false}, r));
  });
}

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in, and that
// must be the test's own callback. It expects a variable called `source` in scope and two results
// of the same type.
#define ASSERT_RESULT(cpp, zor, label) ASSERT_TRUE(equal_values(cpp, zor)) << source.Mismatch(cpp, zor, label)

template <class T>
void MaxIndexTest() {
  ExtremesLoop<T>("MaxIndex", [](Timings& timings, const Source<T>& source) {
    const T* src = source.values.data();
    // Among equal maxima std::max_element picks the first, so the lowest index is the expected
    // one. The pointer difference is converted to unsigned to match the library's result.
    const unsigned int maxIndexCPP = timings.Time(kCPP, [&] { return std::max_element(src, src + kSize) - src; });
    T maxCPP = src[maxIndexCPP], maxZOR = 0;
    const unsigned int maxIndexZOR =
        timings.Time(kZOR, [&] { return utility::MaxIndex(kSize, source.work.data(), &maxZOR); });
    // The value is checked before the index, so a failure here means that the maximum itself is
    // wrong, not just its position.
    ASSERT_RESULT(maxCPP, maxZOR, "ZOR::MaxIndex");
    ASSERT_RESULT(maxIndexCPP, maxIndexZOR, ImplLabel<T>(kZOR, "MaxIndex"));
  });
}

template <class T>
void MinIndexTest() {
  ExtremesLoop<T>("MinIndex", [](Timings& timings, const Source<T>& source) {
    const T* src = source.values.data();
    // Here too the first of several equal minima is expected.
    const unsigned int minIndexCPP = timings.Time(kCPP, [&] { return std::min_element(src, src + kSize) - src; });
    T minCPP = src[minIndexCPP], minZOR = 0;
    const unsigned int minIndexZOR =
        timings.Time(kZOR, [&] { return utility::MinIndex(kSize, source.work.data(), &minZOR); });
    ASSERT_RESULT(minCPP, minZOR, "ZOR::MinIndex");
    ASSERT_RESULT(minIndexCPP, minIndexZOR, ImplLabel<T>(kZOR, "MinIndex"));
  });
}

template <class T>
void MinMaxTest() {
  ExtremesLoop<T>("MinMax", [](Timings& timings, const Source<T>& source) {
    const T* src = source.values.data();
    // Both iterators are plain pointers into source.values, so they remain valid after the timed
    // call.
    const auto [min, max] = timings.Time(kCPP, [&] { return std::minmax_element(src, src + kSize); });
    T minValueCPP = *min, maxValueCPP = *max, minValueZOR = 0, maxValueZOR = 0;
    timings.Time(kZOR, [&] { utility::MinMax(kSize, source.work.data(), minValueZOR, maxValueZOR); });
    ASSERT_RESULT(minValueCPP, minValueZOR, ImplLabel<T>(kZOR, "MinMax-minValue"));
    ASSERT_RESULT(maxValueCPP, maxValueZOR, ImplLabel<T>(kZOR, "MinMax-maxValue"));
  });
}

template <class T>
void MinMaxIndexTest() {
  ExtremesLoop<T>("MinMaxIndex", [](Timings& timings, const Source<T>& source) {
    const T* src = source.values.data();
    // std::minmax_element returns the first smallest but the last largest element. For a repeated
    // maximum the expected index is thus the last one, while MaxIndexTest expects the first.
    const auto [min, max] = timings.Time(kCPP, [&] { return std::minmax_element(src, src + kSize); });
    T minValueCPP = *min, maxValueCPP = *max, minValueZOR = 0, maxValueZOR = 0;
    unsigned int minIndexCPP = min - src, maxIndexCPP = max - src, minIndexZOR = 0, maxIndexZOR = 0;
    timings.Time(kZOR, [&] {
      // The library takes both values first and then both indices, all by reference.
      utility::MinMaxIndex(kSize, source.work.data(), minValueZOR, maxValueZOR, minIndexZOR, maxIndexZOR);
    });
    ASSERT_RESULT(minValueCPP, minValueZOR, ImplLabel<T>(kZOR, "MinMaxIndex-minValue"));
    ASSERT_RESULT(maxValueCPP, maxValueZOR, ImplLabel<T>(kZOR, "MinMaxIndex-maxValue"));
    ASSERT_RESULT(minIndexCPP, minIndexZOR, ImplLabel<T>(kZOR, "MinMaxIndex-minIndex"));
    ASSERT_RESULT(maxIndexCPP, maxIndexZOR, ImplLabel<T>(kZOR, "MinMaxIndex-maxIndex"));
  });
}

// Seven pairs read by column: expected[i] belongs to a[i] and b[i]. The tables cover signed
// numbers, a negative zero and infinities on either side.
struct EveryTable {
  std::array<float, 7> a, b, expected;
  float (*reference)(float a, float b);
};
// At index 3, -0.0 beats -0.01, and at index 5, 1 beats negative infinity.
constexpr EveryTable kMaxEvery = {{1, 0, 0.1f, -0.0f, 0, -kInfinity, -kInfinity},
                                  {-1, 1, 0, -0.01f, kInfinity, 1, kInfinity},
                                  {1, 1, 0.1f, -0.0f, kInfinity, 1, kInfinity},
                                  [](float a, float b) { return std::max(a, b); }};
// Not the same inputs as in kMaxEvery: at index 1, `a` holds -0.01 instead of 0, and that is the
// expected minimum against 1.
constexpr EveryTable kMinEvery = {{1, -0.01f, 0.1f, -0.0f, 0, -kInfinity, -kInfinity},
                                  {-1, 1, 0, -0.01f, kInfinity, 1, kInfinity},
                                  {-1, -0.01f, 0, -0.01f, 0, -kInfinity, -kInfinity},
                                  [](float a, float b) { return std::min(a, b); }};

/// Checks the reference and then the library against the table. Without a timing label nothing is printed.
void CheckEvery(const EveryTable& table, bool inPlace, const std::array<std::string, 2>& labels,
                const char* timingLabel, void (*library)(unsigned int, const float*, const float*, float*)) {
  Timings timings;
  // The order matters: a mistake in the table shows up with the reference, and the failed
  // assertion then returns before the library runs. The values also index `labels`, so its first
  // entry must be the reference's.
  for (const ImplementationType impl : {kCPP, kZOR}) {
    // Copied afresh for each side, because the in-place form overwrites b with the answer.
    std::array<float, 7> b = table.b, separate{};
    // For the in-place form the destination is b itself, so both operands and the result share two
    // arrays.
    float* dst = inPlace ? b.data() : separate.data();
    unsigned int i;
    const bool status = timings.Time(impl, [&] {
      // std::transform allows its output to start where its second input starts, so the in-place
      // form needs no separate call.
      if (impl == kCPP) std::transform(table.a.begin(), table.a.end(), b.begin(), dst, table.reference);
      if (impl == kZOR) library(7, table.a.data(), b.data(), dst);
      return equal_arrays(table.expected.data(), dst, 7, &i);
    });
    ASSERT_TRUE(status) << MismatchMessageTwoInputs(table.a.data(), b.data(), 7, i, &table.expected[i], &dst[i],
                                                    labels[impl], GetRandomSeed());
  }
  // Reached after both sides have passed, as a failed assertion returns earlier.
  if (timingLabel) timings.Report<float>(timingLabel);
}

void MaxEveryTest() {
  CheckEvery(kMaxEvery, false, {ImplLabel<float>(kCPP, "MaxEvery"), ImplLabel<float>(kZOR, "MaxEvery")}, nullptr,
             utility::MaxEvery);
}

void MaxEveryInPlaceTest() {
  // The second and the last pointer are the same array here, so the lambda drops one of them and
  // hands the other over as srcdst.
  CheckEvery(
      kMaxEvery, true, {ImplLabel<float>(kCPP, "MaxEveryInPlace"), ImplLabel<float>(kZOR, "MaxEveryInPlace")}, nullptr,
      [](unsigned int n, const float* src, const float*, float* srcdst) { utility::MaxEvery_InPlace(n, src, srcdst); });
}

void MinEveryTest() {
  CheckEvery(kMinEvery, false, {"CPP::MinEvery", ImplLabel<float>(kZOR, "MinEvery")}, "MinEvery", utility::MinEvery);
}

void MinEveryInPlaceTest() {
  CheckEvery(
      kMinEvery, true, {"CPP::MinEvery_InPlace", "ZOR::MinEvery_InPlace"}, "MinEvery_InPlace",
      [](unsigned int n, const float* src, const float*, float* srcdst) { utility::MinEvery_InPlace(n, src, srcdst); });
}

// ---- Half floats ----

constexpr unsigned int aSize = 19, kNumSentinel = 1;

// Each code is the one nearest to its value.
constexpr std::array<float, aSize> kHalfValues = {0.14476f, 0.12001f, 0.10041f, 1.0f,     0.17767f, 0.12368f, 0.10062f,
                                                  1.0f,     0.23952f, 0.13134f, 0.10078f, 1.0f,     0.30731f, 0.13901f,
                                                  0.1002f,  1.0f,     0.17767f, 0.12368f, 0.10062f};
// Element i is the code of kHalfValues[i], as 0x3C00 at index 3 is that of 1.0f. The two tables
// serve as input and expected output for each other, so they must change together.
constexpr std::array<unsigned short, aSize> kHalfCodes = {0x30A2, 0x2FAE, 0x2E6D, 0x3C00, 0x31AF, 0x2FEA, 0x2E71,
                                                          0x3C00, 0x33AA, 0x3034, 0x2E73, 0x3C00, 0x34EB, 0x3073,
                                                          0x2E6A, 0x3C00, 0x31AF, 0x2FEA, 0x2E71};

// Takes the actual value before the expected one, the reverse of MismatchMessage.
template <class T>
testing::Message HalfMismatch(unsigned int i, T actual, T expected, const char* implementation) {
  return testing::Message() << " The value did not match for index " << i << " Actual is " << actual << " Expected is "
                            << expected << " for " << implementation << " implementation";
}

/// Allows one code, as both sides truncate.
void CompareHalfFloatResults(const unsigned short* aActualOutput, const char* implementation) {
  for (unsigned int i = 0; i < aSize; ++i) {
    // Both codes are promoted to int before the subtraction, so a result one above the expected
    // code gives -1 and not a huge unsigned number.
    const int aDelta = std::abs(kHalfCodes[i] - aActualOutput[i]);
    ASSERT_TRUE(aDelta <= 1) << HalfMismatch(i, aActualOutput[i], kHalfCodes[i], implementation);
  }
}

void CompareFloatResults(const float* aActualOutput, const char* implementation) {
  // An absolute limit, needed because a code only approximates its value. Between 0.125 and 0.25
  // half floats are 2^-13 apart, about 0.000122, so the nearest one is off by at most about
  // 0.000061.
  constexpr float kEpsilon = 0.0001f;
  for (unsigned int i = 0; i < aSize; ++i) {
    const float aDelta = std::abs(kHalfValues[i] - aActualOutput[i]);
    // A NaN result makes the comparison false and fails the test.
    ASSERT_TRUE(aDelta <= kEpsilon) << HalfMismatch(i, aActualOutput[i], kHalfValues[i], implementation);
  }
}

/// Converts the table between two guard elements, by the reference and then by the library.
template <class TIn, class TOut>
void HalfFloatTest(std::array<TIn, aSize> input, TOut kSentinel, TOut (*reference)(TIn),
                   void (*library)(TIn*, TOut*, unsigned int), void (*compare)(const TOut*, const char*)) {
  using Settable = std::conditional_t<std::integral<TOut>, short, TOut>;
  // 19 results and one guard at either end, 21 elements in all. The guards are elements 0 and 20.
  TOut aActualOutput[aSize + 2 * kNumSentinel];
  TOut* results = aActualOutput + kNumSentinel;
  const auto reset = [&] {
    // Fills the results as well as the guards, so the library cannot pass on values left by the
    // reference. For the unsigned codes the array is viewed as short; the cast of the sentinel
    // keeps its 16 bits, so it still equals kSentinel when read back.
    utility::Set(aSize + 2 * kNumSentinel, reinterpret_cast<Settable*>(aActualOutput),
                 static_cast<Settable>(kSentinel));
  };

  reset();
  std::transform(input.begin(), input.end(), results, reference);
  // A conversion that writes one element before or after its range changes a guard. Exact
  // comparison is right even for float, since the guard is stored and not computed.
  ASSERT_TRUE((aActualOutput[0] == kSentinel && aActualOutput[aSize + kNumSentinel] == kSentinel))
      << "for cpp implementation";
  // A failed assertion inside `compare` returns from that function alone, so the library part
  // below still runs.
  compare(results, "cpp");

  reset();
  // The library takes a non-const input pointer. That is why `input` is a copy of the constant
  // table.
  library(input.data(), results, aSize);
  ASSERT_TRUE(aActualOutput[0] == kSentinel && aActualOutput[aSize + kNumSentinel] == kSentinel)
      << "for zor implementation";
  compare(results, "zor");
}

}  // namespace

// ---- The tests, in the order in which they run ----

using BasicMathTestSuite = qarn::ParamTestBase<unsigned int>;

// Pastes the name twice: Add gives the test Add_Float, which calls AddTest<float>. An operation
// listed below must therefore have a template with that name plus Test that can be called with the
// size alone.
#define FOR_ALL_TYPES(Op)                                                                      \
  TEST_P(BasicMathTestSuite, Op##_Float) { Op##Test<float>(GetParam()); }                      \
  TEST_P(BasicMathTestSuite, Op##_Double) { Op##Test<double>(GetParam()); }                    \
  TEST_P(BasicMathTestSuite, Op##_ComplexFloat) { Op##Test<std::complex<float>>(GetParam()); } \
  TEST_P(BasicMathTestSuite, Op##_ComplexDouble) { Op##Test<std::complex<double>>(GetParam()); }

// DivConstantRev stands apart at the end of the list because it is run for float alone.
FOR_ALL_TYPES(AddConstantInPlace)
FOR_ALL_TYPES(AddInPlace)
FOR_ALL_TYPES(AddConstant)
FOR_ALL_TYPES(Add)
FOR_ALL_TYPES(AddProduct)
FOR_ALL_TYPES(Sub)
FOR_ALL_TYPES(SubConstantInPlace)
FOR_ALL_TYPES(SubConstantRev)
FOR_ALL_TYPES(SubConstantRevInPlace)
FOR_ALL_TYPES(SubInPlace)
FOR_ALL_TYPES(MulConstantInPlace)
FOR_ALL_TYPES(MulConstant)
FOR_ALL_TYPES(MulInPlace)
FOR_ALL_TYPES(Mul)
FOR_ALL_TYPES(DivConstantInPlace)
FOR_ALL_TYPES(Div)
FOR_ALL_TYPES(DivInPlace)
FOR_ALL_TYPES(DivConstant)
TEST_P(BasicMathTestSuite, DivConstantRev_Float) { DivConstantRevTest<float>(GetParam()); }

// Supplies the sizes that the tests above read through GetParam().
QARN_INSTANTIATE_TEST_SUITE_P(MakeSuiteName(), BasicMathTestSuite, ParamValues, ParamName);

constexpr char kSuite[] = "quavel.utility.BasicMath";

// A test that starts with a call on NaN only needs that call to return.
constexpr float kOneAndNaN[] = {1, kNaN<float>};

QARN_TEST(kSuite, TestSqrInPlace) {
  // The tolerance depends on the type: 2 for float, 1 for double. The same pair is used for Sqr,
  // Sqrt and their in-place forms.
  SqrInPlaceTest<float>(2);
  SqrInPlaceTest<double>(1);
}

QARN_TEST(kSuite, TestSqr) {
  SqrTest<float>(2);
  SqrTest<double>(1);
}

QARN_TEST(kSuite, TestSqrt) {
  SqrtTest<float>(2);
  SqrtTest<double>(1);
}

QARN_TEST(kSuite, TestSqrtInPlace) {
  SqrtInPlaceTest<float>(2);
  SqrtInPlaceTest<double>(1);
}

QARN_TEST(kSuite, TestLnInPlace) { LnInPlaceTest<float>(); }

QARN_TEST(kSuite, TestLn) {
  double y;
  // y is not read, as the call just has to return for a NaN. LnTest draws no NaN of its own.
  utility::Ln(1, &kNaN<double>, &y);
  LnTest<double>();
}

QARN_TEST(kSuite, TestExp) {
  ExpTest<float>();
  ExpTest<double>();
}

QARN_TEST(kSuite, TestNormalize) {
  NormalizeTest<float>();
  NormalizeTest<double>();
}

QARN_TEST(kSuite, TestAbs) {
  AbsTest<float>();
  AbsTest<double>();
}

QARN_TEST(kSuite, TestAbsInPlace) {
  AbsInPlaceTest<float>();
  AbsInPlaceTest<double>();
}

QARN_TEST(kSuite, TestSum) {
  SumTest<float>();
  SumTest<double>();
}

QARN_TEST(kSuite, TestMean) {
  MeanTest<float>();
  MeanTest<double>();
}

QARN_TEST(kSuite, TestMax) {
  // The result is dropped. MaxTest leaves NaN out, so this call is what exercises it.
  utility::Max(2, kOneAndNaN);
  MaxTest<float>();
  MaxTest<double>();
}

QARN_TEST(kSuite, TestMaxIndex) {
  float value = 0;
  utility::MaxIndex(2, kOneAndNaN, &value);
  MaxIndexTest<float>();
}

QARN_TEST(kSuite, TestMaxEvery) { MaxEveryTest(); }

QARN_TEST(kSuite, TestMaxEveryInPlace) { MaxEveryInPlaceTest(); }

QARN_TEST(kSuite, TestMinEvery) { MinEveryTest(); }

QARN_TEST(kSuite, TestMinEveryInPlace) { MinEveryInPlaceTest(); }

QARN_TEST(kSuite, TestMin) {
  utility::Min(2, kOneAndNaN);
  MinTest<float>();
  MinTest<double>();
}

QARN_TEST(kSuite, TestMinIndex) {
  float value = 0;
  utility::MinIndex(2, kOneAndNaN, &value);
  MinIndexTest<float>();
}

QARN_TEST(kSuite, TestMagnitude) {
  // Covers both layouts, complex numbers first and then separate real and imaginary arrays.
  MagnitudeComplexTest<float>();
  MagnitudeComplexTest<double>();
  MagnitudeTest<float>();
  MagnitudeTest<double>();
}

QARN_TEST(kSuite, TestPowerSpectr) { PowerSpectrTest(); }

QARN_TEST(kSuite, TestFlipInPlace) {
  FlipInPlaceTest<float>();
  FlipInPlaceTest<double>();
}

QARN_TEST(kSuite, TestFlip) {
  FlipTest<float>();
  FlipTest<double>();
}

QARN_TEST(kSuite, TestThresholdLTInPlace) {
  // A modifiable copy, since the function writes to its argument and kNaN cannot be passed for
  // that.
  float x = kNaN<float>;
  utility::Threshold_LT_InPlace(1, &x, 2.0f);
  ThresholdLTInPlaceTest<float>();
  ThresholdLTInPlaceTest<double>();
}

QARN_TEST(kSuite, TestThresholdGTInPlace) {
  float x = kNaN<float>;
  utility::Threshold_GT_InPlace(1, &x, 2.0f);
  ThresholdGTInPlaceTest<float>();
  ThresholdGTInPlaceTest<double>();
}

QARN_TEST(kSuite, TestPolarToCart) { PolarToCartTest(); }

QARN_TEST(kSuite, TestCartToPolar) { CartToPolarTest(); }

QARN_TEST(kSuite, TestTrim) {
  float x = kNaN<float>;
  utility::Trim(1, &x, 2.3f, 4.7f);
  TrimTest();
}

QARN_TEST(kSuite, TestMinMax) {
  float min, max;
  // The outputs can stay uninitialized because nothing reads them afterwards.
  utility::MinMax(1, &kNaN<float>, min, max);
  MinMaxTest<float>();
}

QARN_TEST(kSuite, TestMinMaxIndex) {
  float min, max;
  unsigned int minIndex = 0, maxIndex = 0;
  utility::MinMaxIndex(1, &kNaN<float>, min, max, minIndex, maxIndex);
  MinMaxIndexTest<float>();
}

QARN_TEST(kSuite, TestMaxAbs) { MaxAbsTest<float>(); }

QARN_TEST(kSuite, TestStandardDeviation) {
  // Two elements, so that a divisor of count minus one, as the reference has it, is not zero.
  float x[] = {kNaN<float>, kNaN<float>}, y = 0;
  utility::StandardDeviation(2, x, y);
  StandardDeviationTest<float>();
}

QARN_TEST(kSuite, TestNormL1) {
  NormL1Test<float>();
  NormL1Test<double>();
}

QARN_TEST(kSuite, TestNormL2) {
  NormL2Test<float>();
  NormL2Test<double>();
}

QARN_TEST(kSuite, TestInterleave) {
  InterleaveTest<float>();
  InterleaveTest<double>();
}

QARN_TEST(kSuite, TestDeInterleave) {
  DeInterleaveTest<float>();
  DeInterleaveTest<double>();
}

QARN_TEST(kSuite, TestFloatToHalfFloat) {
  // The sentinel 0xDEAD does not occur among the expected codes, so a stray write of a correct
  // result would still change a guard.
  HalfFloatTest<float, unsigned short>(kHalfValues, 0xDEAD, cpp::FloatToHalf, utility::ConvertFloat2Half,
                                       CompareHalfFloatResults);
}

QARN_TEST(kSuite, TestHalfFloatToFloat) {
  // The sentinel is far above the table's largest value, 1, so it cannot be mistaken for a
  // converted number.
  HalfFloatTest<unsigned short, float>(kHalfCodes, 1.23456e11f, cpp::HalfToFloat, utility::ConvertHalf2Float,
                                       CompareFloatResults);
}

}  // namespace quavel::test
