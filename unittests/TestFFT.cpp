// Self-tests of the FFT. The reference is held to the same known spectra as the library.
#include <numbers>

#include "quavel/transform.h"
#include "quavel/utility.h"
#include "unittests/TestHelper.h"
#include "unittests/reference/FFT.h"

namespace quavel::test {
namespace {

// Tests forward and inverse transforms of the library and of a reference implementation, in real,
// interleaved complex and split complex layouts. A layout struct supplies the array and state
// types; Transform uses them to own one state with its work buffer and to hide the different
// argument lists. Short transforms of both implementations are compared with spectra written out
// by hand. Longer ones run in a Workbench, which holds the input and both sides' results, and
// either check that the inverse restores its source or time the two implementations. Check does
// the comparing and reports the first mismatch.
constexpr char kSuite[] = "quavel.transform.FFT";

// ---- Complex values in separate arrays ----

template <class T>
struct Split {
  std::vector<T> re, im;

  explicit Split(std::size_t size) : re(size), im(size) {}
  // Delegating to the size constructor gives re and im their length before Deinterleave writes
  // into them. The cast is allowed, as the standard lets an array of std::complex be read as
  // alternating real and imaginary parts.
  explicit Split(const std::vector<std::complex<T>>& values) : Split(values.size()) {
    utility::Deinterleave(size(), reinterpret_cast<const T*>(values.data()), re.data(), im.data());
  }
  unsigned int size() const { return re.size(); }
  // Returns a temporary, so callers can't take an element's address as they can with a vector.
  std::complex<T> operator[](unsigned int i) const { return {re[i], im[i]}; }
};

template <class T>
bool equal_split_arrays(const Split<T>& a, const Split<T>& b, unsigned int* firstBad, unsigned short epsilonFactor) {
  // i is an alias of the caller's index, so the loop leaves the first mismatch there, or a.size()
  // when everything matches. b must be at least as long as a.
  unsigned int& i = *firstBad = 0;
  while (i < a.size() && equal_values(a[i], b[i], epsilonFactor)) ++i;
  return i == a.size();
}

template <class T>
std::string ComplexArrayToString(const Split<T>& values) {
  std::vector<std::complex<T>> interleaved;
  // Joins the parts again so that the printer for ordinary arrays can be used.
  for (unsigned int i = 0; i < values.size(); ++i) interleaved.push_back(values[i]);
  return ArrayToString(interleaved.data(), values.size());
}

template <class T>
std::string FFTMismatchMessage(const Split<T>& input, unsigned int index, std::complex<T> expected,
                               std::complex<T> actual, const std::string& message, unsigned int seed) {
  return Format<T>(message, SeedText(seed), " at input index ", index, ". Expected: ", expected, ", actual: ", actual,
                   ". Input = ", ComplexArrayToString(input));
}

/// Unlike a complex FillRandom, draws the real part first.
void FillRandomDeinterleaved(Split<float>& values, unsigned int seed) {
  // Two draws per value: draws 0 and 1 become re[0] and im[0], draws 2 and 3 become re[1] and
  // im[1].
  std::vector<float> draws(2 * values.size());
  Fill(draws, seed);
  cpp::DeInterleave(values.size(), draws.data(), values.re.data(), values.im.data());
}

/// Records a fatal failure at the first mismatch, and tells the caller, who is free to go on.
template <class Array>
bool Check(const Array& input, const Array& expected, const Array& actual, const std::string& message,
           unsigned int seed, unsigned short epsilonFactor) {
  bool status;
  // ASSERT_TRUE returns from the function it stands in, which therefore has to return void. The
  // lambda is that function, and status is assigned before the assertion, so Check can still
  // return it after a failure.
  [&] {
    unsigned int i;
    // Of the array types used here only Split has a member re. The length compared is that of
    // expected, which may differ from the input's: a real transform of 8 samples yields 10
    // numbers.
    if constexpr (requires { input.re; }) {
      status = equal_split_arrays(expected, actual, &i, epsilonFactor);
      ASSERT_TRUE(status) << FFTMismatchMessage(input, i, expected[i], actual[i], message, seed);
    } else {
      status = equal_arrays(expected.data(), actual.data(), expected.size(), &i, epsilonFactor);
      ASSERT_TRUE(status) << MismatchMessage(input.data(), input.size(), i, &expected[i], &actual[i], message, seed);
    }
  }();
  return status;
}

// ---- The layouts, and one face for both implementations ----

template <class T, class ForFloat, class ForDouble>
using Pick = std::conditional_t<std::same_as<T, float>, ForFloat, ForDouble>;

// Sample and Element coincide here and in the interleaved layout. They part ways in the split one,
// whose complex samples lie in two scalar arrays.
template <class T>
struct Real {
  static constexpr char kName[] = "Real";
  using Sample = T;   // One value of a signal.
  using Element = T;  // One value of an array.
  using Array = std::vector<T>;
  using State = Pick<T, FFTState_Float, FFTState_Double>;
};

template <class T>
struct Interleaved {
  static constexpr char kName[] = "Interleaved";
  using Sample = std::complex<T>;
  using Element = Sample;
  using Array = std::vector<Sample>;
  using State = Pick<T, FFTState_Complex_Float_Interleaved, FFTState_Complex_Double_Interleaved>;
};

template <class T>
struct Deinterleaved {
  static constexpr char kName[] = "Deinterleaved";
  using Sample = std::complex<T>;
  using Element = T;
  using Array = Split<T>;
  using State = Pick<T, FFTState_Complex_Float_Deinterleaved, FFTState_Complex_Double_Deinterleaved>;
};

template <class Layout>
constexpr bool kIsReal = !kIsComplex<typename Layout::Sample>;
// True for the split layout alone, since the other two keep their values in a vector.
template <class Layout>
constexpr bool kIsSplit = std::same_as<typename Layout::Array, Split<typename Layout::Element>>;

// A real signal of N samples has N / 2 + 1 distinct bins, stored as N + 2 scalars: order 3 gives
// 10. The complex layouts keep all N bins, so their size is N.
template <class Layout>
unsigned int SpectrumSize(unsigned int order) {
  return (1u << order) + (kIsReal<Layout> ? 2 : 0);
}

// The reference's functions of the same names are found through its state type.
using transform::FFTFree, transform::FFTFwd, transform::FFTInit, transform::FFTInv;

// Holds the state from FFTInit until FFTFree in the destructor. Copying is ruled out because two
// copies would free the same state.
template <ImplementationType impl, class Layout, class Array = typename Layout::Array>
class Transform : private tolmicore::utility::noncopyable {
 public:
  explicit Transform(unsigned int order) {
    FFTInit(&state_, order);
    unsigned int bytes = 0;
    // The size is asked of the state, so FFTInit has to come first. For the reference bytes stays
    // 0 and the buffer empty.
    if constexpr (impl == kZOR) transform::FFTGetBufSize(state_, &bytes);
    buffer_.resize(bytes);
  }
  ~Transform() { FFTFree(state_); }

  void Forward(const Array& src, Array& dst) {
    // An overloaded name can't be passed to an auto parameter, but a generic lambda can. The
    // overload is then chosen inside it, from the pointers and the state that Run supplies.
    Run([](auto... args) { FFTFwd(args...); }, src, dst);
  }
  void Inverse(const Array& src, Array& dst) {
    Run([](auto... args) { FFTInv(args...); }, src, dst);
  }

 private:
  void Run(auto function, const Array& src, Array& dst) {
    // This has to be decided at compile time, as a vector has no re and Split has no data().
    if constexpr (kIsSplit<Layout>) {
      function(src.re.data(), src.im.data(), dst.re.data(), dst.im.data(), state_, DataOrNull(buffer_));
    } else {
      function(src.data(), dst.data(), state_, DataOrNull(buffer_));
    }
  }

  using Reference =
      cpp::FFTTransform<Scalar<typename Layout::Sample>, kIsReal<Layout> ? cpp::FFTKind::Real : cpp::FFTKind::Complex>;
  std::conditional_t<impl == kZOR, typename Layout::State, Reference>* state_ = nullptr;
  std::vector<unsigned char> buffer_;
};

template <class Layout, class Array>
void RunZORFFTFwd(unsigned int order, const Array& src, Array& dst) {
  // The temporary lives to the end of the statement, so each call sets up a state, transforms once
  // and frees the state.
  Transform<kZOR, Layout>(order).Forward(src, dst);
}

template <class Layout, class Array>
void RunCPPFFTFwd(unsigned int order, const Array& src, Array& dst) {
  Transform<kCPP, Layout>(order).Forward(src, dst);
}

/// For instance "failed for ZOR[Real<float>]".
template <class Layout>
std::string TypeFailedMessage(ImplementationType impl, const std::string& name = Layout::kName) {
  using T = typename Layout::Element;
  // An interleaved element is labelled as complex, but a split one as plain float or double,
  // because Element is a scalar there.
  const std::string part = std::same_as<Scalar<T>, float> ? "float" : "double";
  return Format<T>("failed for ", kImplementationNames[impl], "[", name, "<",
                   kIsComplex<T> ? "complex<" + part + ">" : part, ">]");
}

/// Calls step(impl, layout) for the reference and then the library, each in all layouts and both precisions.
void ForAllVariants(auto step) {
  // The layouts are empty objects whose type a generic lambda can deduce, while impl stays a
  // run-time value. That makes 2 * 6 = 12 calls.
  for (const ImplementationType impl : {kCPP, kZOR}) {
    step(impl, Real<float>());
    step(impl, Real<double>());
    step(impl, Interleaved<float>());
    step(impl, Interleaved<double>());
    step(impl, Deinterleaved<float>());
    step(impl, Deinterleaved<double>());
  }
}

// ---- Signals and their exact spectra. Each call of a signal gives its next sample. ----

struct ZeroSignal {
  float operator()() { return 0; }
};

// With start 4 the first eight samples are 0, 0, 0, 0, 1, 1, 1, 1.
struct HeavisideSignal {
  std::uint64_t start, counter = 0;
  float operator()() { return counter++ < start ? 0 : 1; }
};

/// Both ends are inclusive.
struct RectangularSignal {
  std::uint64_t start, end, counter = 0;
  float value = 1;
  float operator()() {
    // Both bounds must test the same sample, so the counter is read and advanced just once per
    // call.
    const std::uint64_t n = counter++;
    return start <= n && n <= end ? value : 0;
  }
};

struct SquareWaveSignal {
  unsigned int period;
  std::uint64_t counter = 0;
  // An odd period splits unevenly: 5 gives two zeros and three ones, whereas 6 gives three of
  // each.
  float operator()() { return counter++ % period < period / 2 ? 0 : 1; }
};

using Signal = std::function<float()>;
using Spectrum = std::vector<std::complex<double>>;

// About 0.7071, 0.4142 and 2.4142. s is the cosine of 45 degrees, found in the eighth roots of
// unity, and sums of those roots give a = 2s - 1 and b = 2s + 1.
constexpr double s = std::numbers::sqrt2 / 2, a = std::numbers::sqrt2 - 1, b = std::numbers::sqrt2 + 1;

constexpr HeavisideSignal kStep{.start = 4};
// Bin 0 is the sum of the samples, 4. The signal is real, so bins 5 to 7 are the conjugates of
// bins 3 to 1.
Spectrum StepSpectrum() { return {4, {-1, b}, 0, {-1, a}, 0, {-1, -a}, 0, {-1, -b}}; }

constexpr RectangularSignal kRectangle{.start = 2, .end = 5};
// Bin 1 adds the roots for samples 2 to 5, which are -i, -s - si, -1 and -s + si, and makes -b -
// i.
Spectrum RectangleSpectrum() { return {4, {-b, -1}, 0, {a, 1}, 0, {a, -1}, 0, {-b, 1}}; }

RectangularSignal Impulse(unsigned int position) { return {.start = position, .end = position}; }
Spectrum ImpulseSpectrum(unsigned int position) {
  // roots[m] is exp(-2 pi i m / 8), so the forward transform must use the negative exponent. An
  // impulse at p puts roots[k * p % 8] in bin k: p = 3 and k = 3 give 9 % 8 = 1, hence s - si.
  const Spectrum roots = {1, {s, -s}, {0, -1}, {-s, -s}, -1, {-s, s}, {0, 1}, {s, s}};
  Spectrum spectrum;
  for (unsigned int k = 0; k < 8; ++k) spectrum.push_back(roots[k * position % 8]);
  return spectrum;
}

template <class Layout>
auto ToArray(unsigned int order, Signal signal) {
  // signal arrives by value and std::generate copies it again, so the caller's counter does not
  // advance and the same signal can serve several calls.
  std::vector<typename Layout::Sample> samples(1u << order);
  std::generate(samples.begin(), samples.end(), signal);
  return typename Layout::Array(samples);
}

/// The real layout packs bins 0 to N / 2.
template <class Layout>
auto ToArray(const Spectrum& spectrum) {
  if constexpr (kIsReal<Layout>) {
    // Reads the bins as a run of doubles and takes the first N + 2: of 8 bins that is 10 numbers,
    // bins 0 to 4. The vector's range constructor converts them to the layout's precision.
    const auto* parts = reinterpret_cast<const double*>(spectrum.data());
    return typename Layout::Array(parts, parts + spectrum.size() + 2);
  } else {
    return typename Layout::Array(std::vector<typename Layout::Sample>(spectrum.begin(), spectrum.end()));
  }
}

template <class Layout>
void FFTFwdCheck(ImplementationType impl, Layout, unsigned int order, const Signal& signal, const Spectrum& expected,
                 unsigned short epsilonFactor) {
  const auto input = ToArray<Layout>(order, signal);
  // The expected spectrum needs 1 << order bins to match this size. For a real transform of order
  // 2 both sides then have 6 scalars.
  typename Layout::Array output(SpectrumSize<Layout>(order));
  // Transform takes the implementation as a template argument, so the run-time value has to choose
  // between two instantiations.
  impl == kZOR ? RunZORFFTFwd<Layout>(order, input, output) : RunCPPFFTFwd<Layout>(order, input, output);
  Check(input, ToArray<Layout>(expected), output, TypeFailedMessage<Layout>(impl), GetRandomSeed(), epsilonFactor);
}

template <class Layout>
void FFTFwdUnitImpulseCheck(ImplementationType impl, Layout layout) {
  // Position 0 gives eight bins of 1, and the other positions step through the roots at different
  // rates.
  for (unsigned int p = 0; p < 8; ++p) FFTFwdCheck(impl, layout, 3, Impulse(p), ImpulseSpectrum(p), 1);
}

template <class Layout>
void FFTInvCheck(ImplementationType impl, Layout) {
  const std::pair<Signal, Spectrum> rows[] = {{Impulse(1), ImpulseSpectrum(1)},
                                              {Impulse(7), ImpulseSpectrum(7)},
                                              {kStep, StepSpectrum()},
                                              {kRectangle, RectangleSpectrum()}};
  // Eight elements are enough in every layout, since the inverse yields samples and not bins.
  typename Layout::Array output(8);
  for (const auto& [signal, spectrum] : rows) {
    const auto input = ToArray<Layout>(spectrum);
    impl == kZOR ? Transform<kZOR, Layout>(3).Inverse(input, output)
                 : Transform<kCPP, Layout>(3).Inverse(input, output);
    // The expected signal has its original height, so the inverse must include the factor 1 / 8:
    // the bins of an impulse add up to 8 at its position. The return ends this variant only, and
    // ForAllVariants goes on to the next.
    if (!Check(input, ToArray<Layout>(3, signal), output, TypeFailedMessage<Layout>(impl), GetRandomSeed(), 1)) return;
  }
}

// ---- Longer transforms, of the library against the reference ----

constexpr unsigned int kFFTRoundtripOrder = 8, kFixedSeed = 42;

/// Both implementations, and the arrays that they work on.
template <class Layout, class Array = typename Layout::Array>
struct Workbench {
  // This is 256 samples, for which a real spectrum takes 258 scalars.
  static constexpr unsigned int kSize = 1u << kFFTRoundtripOrder;

  Transform<kCPP, Layout> reference{kFFTRoundtripOrder};
  Transform<kZOR, Layout> library{kFFTRoundtripOrder};
  // Members are initialised in order of declaration, so source must stay ahead of the arrays
  // copied from it, as spectrumCPP must below.
  Array source = Array(kSize), inverseCPP = source, inverseZOR = source;
  Array spectrumCPP = Array(SpectrumSize<Layout>(kFFTRoundtripOrder)), spectrumZOR = spectrumCPP;
  std::mt19937 periods{kFixedSeed};

  /// Noise for the split layout, and for the others a square wave with a new, even period.
  void NextSource() {
    if constexpr (kIsSplit<Layout>) {
      // The callee takes a Split of float, so with the split layout this struct supports float
      // only.
      FillRandomDeinterleaved(source, kFixedSeed);
    } else {
      // The odd start value gets the loop going, which then draws until the period is even.
      unsigned int period = 1;
      while (period % 2) period = DrawValue<unsigned int>(periods, 2, 64);
      source = ToArray<Layout>(kFFTRoundtripOrder, SquareWaveSignal{period});
    }
  }
};

/// The messages are for the reference's round trip, for the library's, and for the two against each other.
template <class Layout>
void FFTRoundtripTest(const std::string& messageCPP, const std::string& messageZOR, const std::string& messageBoth) {
  Workbench<Layout> w;
  for (unsigned int r = 0; r < kIterations; ++r) {
    w.NextSource();
    w.reference.Forward(w.source, w.spectrumCPP);
    w.reference.Inverse(w.spectrumCPP, w.inverseCPP);
    // The source serves both as the input shown in the message and as the expected result.
    if (!Check(w.source, w.source, w.inverseCPP, messageCPP, kFixedSeed, 100)) return;
    w.library.Forward(w.source, w.spectrumZOR);
    w.library.Inverse(w.spectrumZOR, w.inverseZOR);
    if (!Check(w.source, w.source, w.inverseZOR, messageZOR, kFixedSeed, 100)) return;
    // Two results on opposite sides of the source can each pass and still lie too far from each
    // other, which this third comparison catches.
    if (!Check(w.source, w.inverseCPP, w.inverseZOR, messageBoth, kFixedSeed, 100)) return;
  }
}

template <class Layout>
void FFTRoundtripTest() {
  const std::string failed = "FFTInvRoundtrip failed the comparison between ";
  FFTRoundtripTest<Layout>(TypeFailedMessage<Layout>(kCPP, "FFTInvRoundtrip"),
                           TypeFailedMessage<Layout>(kZOR, failed + "the inverse and original source"),
                           TypeFailedMessage<Layout>(kZOR, failed + "FFTInv[CPP] and FFTInv[ZOR] results"));
}

// The performance tests time every iteration and print the timings whatever the results, which they compare until the
// first mismatch.

template <class Layout, class T = typename Layout::Element>
void FFTFwdTestPerformance(const char* name = "FFTFwdTestPerformance") {
  // Built before the repetitions, so that setting up states and arrays is not timed.
  Workbench<Layout> w;
  bool matched = true;
  const auto iteration = [&](Timings& timings, unsigned int) {
    w.NextSource();
    timings.Time(kCPP, [&] { w.reference.Forward(w.source, w.spectrumCPP); });
    timings.Time(kZOR, [&] { w.library.Forward(w.source, w.spectrumZOR); });
    // Once matched is false the short circuit skips Check, so at most one mismatch is reported.
    matched = matched && Check(w.source, w.spectrumCPP, w.spectrumZOR, ImplLabel<T>(kZOR, name), kFixedSeed, 128);
  };
  Repeat<T>(name, iteration, OnFailure::kGoOn);
}

template <class Layout, class T = typename Layout::Element>
void FFTInvTestHelperPerformance() {
  const char* name = "FFTInvTestHelperPerformance";
  Workbench<Layout> w;
  bool matched = true;
  const auto iteration = [&](Timings& timings, unsigned int) {
    w.NextSource();
    w.reference.Forward(w.source, w.spectrumCPP);
    // Both inverses start from the reference's spectrum, so a difference in the library's forward
    // transform can't affect this comparison. The forward step above stays outside the timings.
    w.spectrumZOR = w.spectrumCPP;
    timings.Time(kCPP, [&] { w.reference.Inverse(w.spectrumCPP, w.inverseCPP); });
    timings.Time(kZOR, [&] { w.library.Inverse(w.spectrumZOR, w.inverseZOR); });
    matched = matched && Check(w.spectrumCPP, w.inverseCPP, w.inverseZOR, ImplLabel<T>(kZOR, name), kFixedSeed, 128);
  };
  Repeat<T>(name, iteration, OnFailure::kGoOn);
}

// Passing __func__ replaces the default label with this function's own name. The inverse helper
// takes no name, so its split run shares the label of the other layouts.
void FFTFwdTestHelperDeinterleavedPerformance() { FFTFwdTestPerformance<Deinterleaved<float>>(__func__); }
void FFTInvTestHelperDeinterleavedPerformance() { FFTInvTestHelperPerformance<Deinterleaved<float>>(); }

}  // namespace

QARN_TEST(kSuite, TestFFTFwdEmpty) {
  // Spectrum(4) is value-initialised to zeros, and its 4 bins fit order 2.
  ForAllVariants([](auto impl, auto layout) { FFTFwdCheck(impl, layout, 2, ZeroSignal(), Spectrum(4), 1); });
}

QARN_TEST(kSuite, TestFFTFwdUnitImpulse) {
  ForAllVariants([](auto impl, auto layout) { FFTFwdUnitImpulseCheck(impl, layout); });
}

QARN_TEST(kSuite, TestFFTFwdHeaviside) {
  ForAllVariants([](auto impl, auto layout) { FFTFwdCheck(impl, layout, 3, kStep, StepSpectrum(), 2); });
}

QARN_TEST(kSuite, TestFFTFwdRectangular) {
  ForAllVariants([](auto impl, auto layout) { FFTFwdCheck(impl, layout, 3, kRectangle, RectangleSpectrum(), 2); });
}

QARN_TEST(kSuite, TestFFTInv) {
  ForAllVariants([](auto impl, auto layout) { FFTInvCheck(impl, layout); });
}

QARN_TEST(kSuite, TestFFTRoundtrip) {
  FFTRoundtripTest<Real<float>>();
  FFTRoundtripTest<Interleaved<float>>();
  // The split layout brings its own three messages, where the calls above have them built from the
  // layout's name.
  FFTRoundtripTest<Deinterleaved<float>>(
      TypeFailedMessage<Deinterleaved<float>>(kCPP, "FFTInvRoundtrip(deinterleaved)"),
      "ZOR::FFTInvTest(deinterleaved) failed",
      "ZOR::FFTInvTest(deinterleaved) failed the comparison between CPP and ZOR results");
}

QARN_TEST(kSuite, TestFFTFwdPerformance) {
  FFTFwdTestPerformance<Real<float>>();
  FFTFwdTestPerformance<Interleaved<float>>();
  FFTFwdTestHelperDeinterleavedPerformance();
}

QARN_TEST(kSuite, TestFFTInvPerformance) {
  FFTInvTestHelperPerformance<Real<float>>();
  FFTInvTestHelperPerformance<Interleaved<float>>();
  FFTInvTestHelperDeinterleavedPerformance();
}

}  // namespace quavel::test
