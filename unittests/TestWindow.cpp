// Self-tests of the windows.
#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/Window.h"

namespace quavel::test {
namespace {

constexpr char kSuite[] = "quavel.utility.Window";

// The values index both kWindowNames and kWindows, so the enum and the two tables must keep the
// same order.
enum WindowKind { kBartlett, kHann, kHamming, kBlackman, kKaiser };
constexpr const char* kWindowNames[] = {"Bartlett", "Hann", "Hamming", "Blackman", "Kaiser"};

using Window = void (*)(unsigned int n, const float* src, float* dst);

// Binds alpha to 1, which gives Blackman and Kaiser the three-argument shape of Window. As the
// target is a template argument, each instance is an ordinary function that can stand in a
// constexpr table.
template <void (*window)(unsigned int, const float*, float*, float alpha)>
void WithUnitAlpha(unsigned int n, const float* src, float* dst) {
  window(n, src, dst, 1.0f);
}

/// By kind and implementation.
constexpr Window kWindows[][2] = {{cpp::WindowBartlett, utility::WindowBartlett},
                                  {cpp::WindowHann, utility::WindowHann},
                                  {cpp::WindowHamming, utility::WindowHamming},
                                  {WithUnitAlpha<cpp::WindowBlackman>, WithUnitAlpha<utility::WindowBlackman>},
                                  {WithUnitAlpha<cpp::WindowKaiser>, WithUnitAlpha<utility::WindowKaiser>}};

/// For instance "ZOR::WindowHann<float>".
std::string WindowTestName(WindowKind kind, ImplementationType impl) {
  return Format<float>(kImplementationNames[impl], "::Window", kWindowNames[kind], "<", TypeName(typeid(float)), ">");
}

// Gives, for instance, "Avg ZOR::WindowHann<float>[float]".
void PrintTypedFunctionTime(const std::string& text, const std::string& typeName, std::int64_t ns) {
  PrintFunctionTime(text + "[" + typeName + "]", ns);
}

// The implementation constants kCPP and kZOR pick the column of kWindows. epsilonFactor is the
// tolerance handed to equal_arrays.
void WindowTest(WindowKind kind, unsigned short epsilonFactor, unsigned int n) {
  std::vector<float> input(n), resCPP(n), resZOR(n);
  Timings timings;
  for (unsigned int r = 0; r < kIterations; ++r) {
    Fill(input, GetRandomSeed());
    timings.Time(kCPP, [&] { kWindows[kind][kCPP](n, input.data(), resCPP.data()); });
    timings.Time(kZOR, [&] { kWindows[kind][kZOR](n, input.data(), resZOR.data()); });
    unsigned int i;
    const bool status = equal_arrays(resCPP.data(), resZOR.data(), n, &i, epsilonFactor);
    // The assertion sits directly in this function, so the first mismatch ends the rounds and
    // skips the timing lines below.
    ASSERT_TRUE(status) << MismatchMessage(input.data(), n, i, &resCPP[i], &resZOR[i], WindowTestName(kind, kZOR),
                                           GetRandomSeed());
  }
  for (const ImplementationType impl : {kCPP, kZOR}) {
    const auto [totalNs, maxNs, rounds] = timings.slots[impl];
    // An implementation without a positive time is left out before its total is divided by its
    // rounds.
    if (maxNs <= 0) continue;
    PrintTypedFunctionTime("Avg " + WindowTestName(kind, impl), TypeName(typeid(float)), totalNs / rounds);
    PrintTypedFunctionTime("Max " + WindowTestName(kind, impl), TypeName(typeid(float)), maxNs);
  }
}

}  // namespace

// The arguments are the tolerance factor and the window length. Kaiser, the last one, gets a wider
// tolerance and the shortest window.
QARN_TEST(kSuite, TestWindowBartlett) { WindowTest(kBartlett, 3, 512); }

QARN_TEST(kSuite, TestWindowHann) { WindowTest(kHann, 3, 1024); }

QARN_TEST(kSuite, TestWindowHamming) { WindowTest(kHamming, 3, 1024); }

QARN_TEST(kSuite, TestWindowBlackman) { WindowTest(kBlackman, 3, 1024); }

QARN_TEST(kSuite, TestWindowKaiser) { WindowTest(kKaiser, 5, 32); }

}  // namespace quavel::test
