/*
 * Tests the transforms of quavel::transform, first through their state functions and then through
 * the FFTImpl class. Kind owns a state and hides the memory layout, so one test body serves
 * interleaved, split and real data. Lengths up to 4096 are compared with a plain transform in long
 * double, longer ones with a chirp whose spectrum has a closed form; CheckChirp takes the
 * transform as a callable, which lets the class share that check. The rest covers refused orders,
 * null pointers, failing allocations, threads, and when the class rebuilds its state.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <numbers>
#include <thread>

#include "quavel/transform.h"
#include "tests/support/Heap.h"
#include "tests/support/Sweep.h"

namespace {

using namespace quavel;
using namespace quavel::transform;
using std::size_t;
using Exact = std::complex<long double>;

enum Layout { kInterleaved, kSplit, kReal };
enum Domain { kTime, kFrequency };
Domain Other(Domain domain) { return domain == kTime ? kFrequency : kTime; }

// One of the six state types behind one interface. A signal is two arrays of T, of which only split data uses the
// second.
template <class StateType, class Sample, Layout kLayoutOfState, unsigned int kLargestOrder>
struct Kind {
  using State = StateType;
  using T = Sample;
  using Signal = std::array<T*, 2>;
  static constexpr Layout kLayout = kLayoutOfState;
  static constexpr unsigned int kMaxOrder = kLargestOrder;

  // The state gets the order as given, so that refusals can be tested, but shifting by an order
  // such as ~0u would be undefined, hence the limit on n.
  explicit Kind(unsigned int order) : n(size_t{1} << std::min(order, kMaxOrder)) {
    FFTInit(&state, order);
    FFTGetBufSize(state, &bufferSize);
  }
  ~Kind() { FFTFree(state); }
  Kind(const Kind&) = delete;

  static bool IsReal(Domain domain) { return kLayout == kReal && domain == kTime; }
  size_t Points(Domain domain) const { return kLayout == kReal && domain == kFrequency ? n / 2 + 1 : n; }
  // Counts the T in one array. For 8 points that is 16 interleaved, 8 in each split array, and for
  // real data 8 samples or 5 * 2 = 10 in the spectrum.
  size_t Values(Domain domain) const { return Points(domain) * (kLayout == kSplit || IsReal(domain) ? 1 : 2); }

  static std::complex<T> Get(Signal x, Domain domain, size_t i) {
    if (IsReal(domain)) return x[0][i];
    return kLayout == kSplit ? std::complex(x[0][i], x[1][i]) : std::complex(x[0][2 * i], x[0][2 * i + 1]);
  }
  static void Set(Signal x, Domain domain, size_t i, std::complex<double> value) {
    if (kLayout == kSplit || IsReal(domain))
      x[0][i] = value.real();
    else
      x[0][2 * i] = value.real(), x[0][2 * i + 1] = value.imag();
    if (kLayout == kSplit) x[1][i] = value.imag();
  }

  static void Transform(State* state, Domain to, Signal src, Signal dst, unsigned char* buffer) {
    const auto call = [&](auto... arrays) {
      to == kFrequency ? FFTFwd(arrays..., state, buffer) : FFTInv(arrays..., state, buffer);
    };
    if constexpr (kLayout == kSplit) {
      call(src[0], src[1], dst[0], dst[1]);
    } else {
      using Element = std::conditional_t<kLayout == kReal, T, std::complex<T>>;
      // An std::complex<T> is laid out as two consecutive T, which allows this cast. The element
      // type also selects the overload.
      call(reinterpret_cast<Element*>(src[0]), reinterpret_cast<Element*>(dst[0]));
    }
  }

  // The relative L2 error of x, in epsilons.
  template <class Expected>
  double Error(Signal x, Domain domain, Expected expected) const {
    double error = 0, total = 0;
    for (size_t i = 0; i < Points(domain); ++i) {
      const auto truth = expected(i);
      error += std::norm(std::complex<double>(decltype(truth)(Get(x, domain, i)) - truth));
      total += std::norm(std::complex<double>(truth));
    }
    return std::sqrt(error / total) / std::numeric_limits<T>::epsilon();
  }

  const size_t n;
  State* state = nullptr;
  unsigned int bufferSize = ~0u;
};

using SplitFloat = Kind<FFTState_Complex_Float_Deinterleaved, float, kSplit, 28>;
using SplitDouble = Kind<FFTState_Complex_Double_Deinterleaved, double, kSplit, 27>;

template <class>
struct Fft : testing::Test {};
using Kinds =
    testing::Types<Kind<FFTState_Complex_Float_Interleaved, float, kInterleaved, 28>,
                   Kind<FFTState_Complex_Double_Interleaved, double, kInterleaved, 27>, SplitFloat, SplitDouble,
                   Kind<FFTState_Float, float, kReal, 29>, Kind<FFTState_Double, double, kReal, 28>>;
TYPED_TEST_SUITE(Fft, Kinds, );

// ---- Random signals against a plain transform in long double

Exact Turn(long double turns) { return std::polar(1.0L, 2 * std::numbers::pi_v<long double> * turns); }

// Each pass joins pairs of transforms of the given length into ones of twice that length and
// writes them in natural order, so no bit reversal is needed. For n = 8, length and count run
// through 1 and 4, 2 and 2, 4 and 1. Sign -1 is the forward direction, nothing is scaled, and a
// single point returns unchanged.
std::vector<Exact> PlainTransform(std::vector<Exact> x, int sign) {
  const size_t n = x.size();
  std::vector<Exact> y(n);
  for (size_t length = 1, count = n / 2; length < n; length *= 2, count /= 2) {
    for (size_t k = 0; k < length; ++k) {
      // sign * 0.5L comes first to make the product a long double; sign * k would convert -1 to a
      // huge unsigned number.
      const Exact w = Turn(sign * 0.5L * k / length);
      for (size_t j = 0; j < count; ++j) {
        const Exact even = x[2 * k * count + j], odd = w * x[(2 * k + 1) * count + j];
        y[k * count + j] = even + odd;
        y[(k + length) * count + j] = even - odd;
      }
    }
    x.swap(y);
  }
  return x;
}

template <class K>
std::vector<Exact> Reference(const K& fft, Domain to, typename K::Signal src) {
  const Domain from = Other(to);
  std::vector<Exact> x(fft.n);
  for (size_t i = 0; i < fft.n; ++i) {
    // Points missing from a half spectrum are filled in from their mirror images: for n = 8, x[5]
    // is the conjugate of x[3]. Going upwards, the mirror image is already there.
    x[i] = i < fft.Points(from) ? Exact(K::Get(src, from, i)) : std::conj(x[fft.n - i]);
    // In the spectrum of a real signal bins 0 and n / 2 are real. The random input has imaginary
    // parts there, which the transform is expected to ignore.
    if (K::kLayout == kReal && 2 * i % fft.n == 0) x[i].imag(0);
  }
  x = PlainTransform(x, to == kTime ? 1 : -1);
  for (Exact& value : x) value /= to == kTime ? fft.n : 1;
  return x;
}

TYPED_TEST(Fft, ShortAndMediumLengths) {
  using T = typename TypeParam::T;
  using Signal = typename TypeParam::Signal;
  const auto test = [](sweep::Trial& trial) {
    const unsigned int order = std::countr_zero(trial.n);
    const TypeParam fft(order);
    unsigned char* buffer = trial.Array<unsigned char>(fft.bufferSize);
    const auto makeSignal = [&](size_t values) {
      return Signal{trial.Array<T>(values, sweep::Uniform(-1, 1)), trial.Array<T>(values, sweep::Uniform(-1, 1))};
    };
    // Just above what sound twiddle factors give; the error of a few points scatters more.
    const double limit = 0.33 * std::sqrt(order) + 3 / std::sqrt(trial.n);

    for (const Domain to : {kFrequency, kTime}) {
      const Domain from = Other(to);
      SCOPED_TRACE(to == kTime ? "inverse" : "forward");
      const Signal src = makeSignal(fft.Values(from)), dst = makeSignal(fft.Values(to));
      for (const T* array : src) trial.MustNotChange(array, fft.Values(from) * sizeof(T));
      const std::vector<Exact> expected = Reference(fft, to, src);
      const auto error = [&](Signal x) { return fft.Error(x, to, [&](size_t i) { return expected[i]; }); };

      sweep::ExpectRealTimeSafe([&] { TypeParam::Transform(fft.state, to, src, dst, buffer); });
      EXPECT_LE(error(dst), limit);

      // Sized for the spectrum, which for 8 real samples takes 10 values, so that either domain
      // fits in place.
      const Signal both = makeSignal(fft.Values(kFrequency));
      for (const int part : {0, 1}) std::copy_n(src[part], fft.Values(from), both[part]);
      TypeParam::Transform(fft.state, to, both, both, nullptr);
      EXPECT_LE(error(both), limit) << "in place, without a buffer";
    }
  };
  sweep::Run("FFT", test, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096});
}

// ---- Long signals against a closed form

// A shifted chirp, whose spectrum is a chirp as well: every point of both is in use, and neither needs to be stored.
class Chirp {
 public:
  // Angles are split into a coarse step of 1024 and a fine rest, so n = 2^20 takes 2048 + 1024
  // entries in place of 2^21. The fine entries are stored minus 1, because close to 1 the small
  // differences would lose digits.
  Chirp(size_t n, bool real) : n_(n), real_(real) {
    for (size_t i = 0; i < kFine; ++i) fine_.emplace_back(Turn(0.5L * i / n) - 1.0L);
    for (size_t i = 0; i < 2 * n; i += kFine) coarse_.emplace_back(Turn(0.5L * i / n));
  }

  std::complex<double> operator()(Domain domain, size_t i) const {
    if (domain == kFrequency) return real_ ? 0.5 * (Bin(i) + std::conj(Bin(n_ - i))) : Bin(i);
    const std::complex<double> sample = Root(i * (i + 2 * kShift));
    return real_ ? sample.real() : sample;
  }

 private:
  static constexpr size_t kFine = 1024, kShift = 777;

  // e^(i pi m / n)
  std::complex<double> Root(size_t m) const {
    // The angle repeats after 2n, a power of two, so the mask also reduces indices that have
    // wrapped below zero: -1 becomes 2n - 1.
    const std::complex<double> coarse = coarse_[(m & (2 * n_ - 1)) / kFine];
    return coarse + coarse * fine_[m % kFine];
  }
  // Completing the square turns the sum over the chirp into a Gauss sum of size sqrt(n) and angle
  // pi/4, which is the n / 4 here; n therefore has to be a multiple of 4. For k below the shift
  // the difference wraps, but its square is still right modulo the range of size_t.
  std::complex<double> Bin(size_t k) const { return std::sqrt(n_) * Root(n_ / 4 - (k - kShift) * (k - kShift)); }

  size_t n_;
  bool real_;
  std::vector<std::complex<double>> fine_, coarse_;
};

// Runs transform(to, src, dst) forward out of place, and back in place, on misaligned arrays.
template <class K, class Transform>
void CheckChirp(const K& fft, Transform transform) {
  SCOPED_TRACE("length " + std::to_string(fft.n));
  const size_t values = fft.Values(kFrequency), arrays = K::kLayout == kSplit ? 2 : 1;
  std::vector<typename K::T> first(arrays * values + 1), second(first.size());
  const typename K::Signal x{first.data() + 1, first.data() + 1 + values},
      y{second.data() + 1, second.data() + 1 + values};
  const Chirp chirp(fft.n, K::kLayout == kReal);
  const auto error = [&](auto signal, Domain domain) {
    return fft.Error(signal, domain, [&](size_t i) { return chirp(domain, i); });
  };

  for (size_t i = 0; i < fft.n; ++i) K::Set(x, kTime, i, chirp(kTime, i));
  sweep::ExpectRealTimeSafe([&] { transform(kFrequency, x, y); });
  EXPECT_LE(error(y, kFrequency), 2.5);
  // Storing the chirp as T costs up to half an epsilon, so a source left alone stays within 0.5.
  EXPECT_LE(error(x, kTime), 0.5) << "the source has changed";
  // Starts from the spectrum just computed, so the errors of both directions add up and the limit
  // is higher. It also checks that the inverse undoes the factor n.
  sweep::ExpectRealTimeSafe([&] { transform(kTime, y, y); });
  EXPECT_LE(error(y, kTime), 3.5);
}

template <class K>
void CheckChirp(unsigned int order) {
  const K fft(order);
  std::vector<unsigned char> buffer(fft.bufferSize + 1);
  CheckChirp(fft, [&](Domain to, auto src, auto dst) { K::Transform(fft.state, to, src, dst, buffer.data() + 1); });
}

TYPED_TEST(Fft, LongLengths) {
  for (unsigned int order = 13; order <= 16; ++order) CheckChirp<TypeParam>(order);
  // The large algorithm starts at 8 MiB. Between them the kinds make its matrix square and oblong, in each precision.
  CheckChirp<TypeParam>(TypeParam::kMaxOrder - (TypeParam::kLayout == kSplit ? 7 : 8));
}

// On demand, with --gtest_also_run_disabled_tests: these take minutes and over 4 GiB.
TYPED_TEST(Fft, DISABLED_EveryOrderUpToTheLargest) {
  for (unsigned int order = 17; order <= TypeParam::kMaxOrder; ++order) CheckChirp<TypeParam>(order);
}

// ---- States

TYPED_TEST(Fft, TheLargestOrdersTakeAQuarterOfTheirDataAtMost) {
  for (unsigned int order = 24; order <= TypeParam::kMaxOrder; ++order) {
    const HeapWatch heap;
    const TypeParam fft(order);
    // The limit on the order goes with the size of a point: 2^31 bytes at the largest order. For
    // interleaved float, 31 - 28 = 3 gives 8 bytes times 2^order.
    const size_t dataBytes = size_t{1} << (31 - TypeParam::kMaxOrder + order);
    EXPECT_GT(fft.bufferSize, 0u) << order;
    EXPECT_LE(heap.Bytes() + fft.bufferSize, dataBytes / 4) << order;
  }
}

// Whether a transform of up to 1024 points, without a buffer, changes any array. One of the arrays can be null.
template <class K>
bool Writes(typename K::State* state, Domain to = kFrequency, size_t nullArray = 4) {
  using T = typename K::T;
  constexpr size_t kValues = 2048;
  T data[4][kValues], *arrays[5] = {data[0], data[1], data[2], data[3]};
  // The transform of a constant is not constant, so a run shows up as values other than 1.
  for (T* array : data) std::fill_n(array, kValues, 1);
  arrays[nullArray] = nullptr;
  // Arrays 0 and 1 serve all layouts, 2 and 3 hold the imaginary parts of split data. By default
  // the null goes to the spare fifth slot.
  K::Transform(state, to, {arrays[0], arrays[2]}, {arrays[1], arrays[3]}, nullptr);
  return std::any_of(data, data + 4, [](T* array) { return std::count(array, array + kValues, 1) != kValues; });
}

TYPED_TEST(Fft, RefusedOrdersAndNullPointersAreHarmless) {
  using State = typename TypeParam::State;
  for (const unsigned int order : {TypeParam::kMaxOrder + 1, 40u, 1u << 31, ~0u}) {
    const TypeParam fft(order);
    EXPECT_NE(fft.state, nullptr);
    EXPECT_EQ(fft.bufferSize, 0u);
    EXPECT_FALSE(Writes<TypeParam>(fft.state)) << order;
  }

  const TypeParam fft(10);
  State* const null = nullptr;
  for (const Domain to : {kFrequency, kTime}) {
    EXPECT_TRUE(Writes<TypeParam>(fft.state, to));
    EXPECT_FALSE(Writes<TypeParam>(null, to));
    for (size_t array = 0; array < (TypeParam::kLayout == kSplit ? 4 : 2); ++array) {
      EXPECT_FALSE(Writes<TypeParam>(fft.state, to, array)) << array;
    }
  }

  unsigned int size = 1;
  FFTGetBufSize(null, &size);
  EXPECT_EQ(size, 0u);
  FFTFree(null);
  FFTGetBufSize(fft.state, nullptr);
  FFTInit(static_cast<State**>(nullptr), 10);
}

TYPED_TEST(Fft, RunningOutOfMemory) {
  const TypeParam sound(10);
  {
    // The number is how many allocations succeed before one fails. Without a state FFTInit throws,
    // and the caller's pointer has to keep its old value.
    const HeapWatch noState(0);
    typename TypeParam::State* state = sound.state;
    EXPECT_THROW(FFTInit(&state, 10), std::bad_alloc);
    EXPECT_EQ(state, sound.state);
  }
  {
    // With the state but without its tables there is no exception: the state reports its usual
    // buffer size and its transforms do nothing.
    const HeapWatch noTables(1);
    const TypeParam fft(10);
    EXPECT_EQ(fft.bufferSize, sound.bufferSize);
    EXPECT_FALSE(Writes<TypeParam>(fft.state));
  }
  {
    // Given no buffer, a transform allocates one, and must leave the arrays alone when that fails.
    const HeapWatch noBuffer(0);
    EXPECT_FALSE(Writes<TypeParam>(sound.state));
  }
  const HeapWatch heap;
  EXPECT_TRUE(Writes<TypeParam>(TypeParam(10).state));
  EXPECT_EQ(heap.Outstanding(), 0);
}

TEST(FftThreads, CreateStatesAtOnceAndShareOne) {
  const SplitFloat shared(12);
  const Chirp chirp(shared.n, false);
  const auto work = [&] {
    std::vector<float> re(shared.n), im(shared.n);
    std::vector<unsigned char> buffer(shared.bufferSize);
    const SplitFloat::Signal x{re.data(), im.data()};
    for (int round = 0; round < 20; ++round) {
      for (size_t i = 0; i < shared.n; ++i) SplitFloat::Set(x, kTime, i, chirp(kTime, i));
      SplitFloat::Transform(shared.state, kFrequency, x, x, buffer.data());
      // A new state in each round makes creation and release overlap with the other threads, while
      // the forward transforms share one state. Signals and buffers belong to each thread.
      SplitFloat::Transform(SplitFloat(12).state, kTime, x, x, buffer.data());
      EXPECT_LE(shared.Error(x, kTime, [&](size_t i) { return chirp(kTime, i); }), 3);
    }
  };
  // std::jthread joins when destroyed, and the array, declared last, goes first, so shared and
  // chirp outlive the threads.
  const std::jthread threads[] = {std::jthread(work), std::jthread(work), std::jthread(work)};
}

// ---- The FFT class

template <class K>
struct FftImpl : testing::Test {
  using T = typename K::T;
  using Object = FFTImpl<typename K::State, std::complex<T>>;

  static auto Sizes(const Object& object) {
    return std::array{object.GetOrder(), object.GetFFTSize(), object.GetBlockSize()};
  }

  static void ExpectTransforms(Object& object, unsigned int order) {
    CheckChirp(K(order), [&](Domain to, auto src, auto dst) {
      (object.*(to == kFrequency ? &Object::ProcessFwd : &Object::ProcessInv))(src[0], src[1], dst[0], dst[1]);
    });
  }

  static void ExpectDoesNothing(Object& object) {
    // One element each is enough because nothing may be written; a working object would run past
    // the ends, so this suits only objects without a usable transform.
    T src = 1, dst = 2;
    object.ProcessFwd(&src, &src, &dst, &dst);
    object.ProcessInv(&src, &src, &dst, &dst);
    EXPECT_EQ(dst, 2);
  }
};
using SplitKinds = testing::Types<SplitFloat, SplitDouble>;
TYPED_TEST_SUITE(FftImpl, SplitKinds, );

TYPED_TEST(FftImpl, RoundsItsSizeToTheNearestOrder) {
  using Object = typename TestFixture::Object;
  // Order, requested size, block size. Nearest is meant on a logarithmic scale: 1024 * sqrt(2) is
  // about 1448.2, so 1448 goes down and 1449 up. For ~0u the order is 32, and 2^32 no longer fits
  // the block size, which becomes 0.
  const std::array<unsigned int, 3> cases[] = {
      {0, 1, 1},   {2, 5, 4}, {3, 6, 8}, {10, 1000, 1024}, {10, 1448, 1024}, {11, 1449, 2048}, {31, 1u << 31, 1u << 31},
      {32, ~0u, 0}};
  Object resized;
  EXPECT_EQ(this->Sizes(resized), (std::array{0u, 0u, 1u}));
  this->ExpectDoesNothing(resized);
  for (const auto& sizes : cases) {
    EXPECT_EQ(this->Sizes(Object(7, sizes[1])), sizes);
    resized.SetFFTSize(sizes[1]);
    EXPECT_EQ(this->Sizes(resized), sizes);
  }
  this->ExpectDoesNothing(resized);
  resized.SetFFTSize(0);
  EXPECT_EQ(this->Sizes(resized), (std::array{0u, 0u, 1u}));
  EXPECT_EQ(this->Sizes(Object(5, 0)), (std::array{5u, 0u, 32u}));
  EXPECT_EQ(this->Sizes(Object(40, 0)), (std::array{40u, 0u, 0u}));

  // Made with an order or with nothing, an object has the size 0 already.
  Object byOrder(5, 0), empty;
  // Order 5 stays, whereas resized above went back to order 0, because its size really changed.
  byOrder.SetFFTSize(0);
  empty.SetFFTSize(0);
  EXPECT_EQ(this->Sizes(byOrder), (std::array{5u, 0u, 32u}));
  this->ExpectTransforms(byOrder, 5);
  this->ExpectDoesNothing(empty);
}

TYPED_TEST(FftImpl, RebuildsOnlyForANewSizeOrWhatAFailureLeftOut) {
  // The allocation that fails (the state, its tables, the work buffer), and how many the next call makes to mend it.
  const std::pair<size_t, size_t> cases[] = {{0, 3}, {1, 3}, {2, 1}};
  for (const auto& [failing, mending] : cases) {
    SCOPED_TRACE(failing);
    typename TestFixture::Object object(11, 0);
    {
      const HeapWatch heap(failing);
      if (failing == 0) {
        EXPECT_THROW(object.SetFFTSize(4000), std::bad_alloc);
      } else {
        object.SetFFTSize(4000);
      }
    }
    // When the new state cannot be made, the old one stays in use.
    if (failing == 0) this->ExpectTransforms(object, 11);
    if (failing == 1) this->ExpectDoesNothing(object);
    {
      const HeapWatch heap;
      object.SetFFTSize(4000);
      EXPECT_EQ(heap.Allocations(), mending);
    }
    sweep::ExpectRealTimeSafe([&] { object.SetFFTSize(4000); });
    this->ExpectTransforms(object, 12);
  }

  // An order too large is refused, and asking for it again does nothing.
  typename TestFixture::Object refused(40, 0), rounded(7, ~0u);
  sweep::ExpectRealTimeSafe([&] {
    refused.SetFFTSize(0);
    rounded.SetFFTSize(~0u);
  });
  EXPECT_EQ(this->Sizes(refused), (std::array{40u, 0u, 0u}));
  EXPECT_EQ(this->Sizes(rounded), (std::array{32u, ~0u, 0u}));
  this->ExpectDoesNothing(refused);
  this->ExpectDoesNothing(rounded);

  const HeapWatch heap;
  typename TestFixture::Object(11, 0).SetFFTSize(4000);
  EXPECT_EQ(heap.Outstanding(), 0);
}

TYPED_TEST(FftImpl, DISABLED_TheLargestOrder) {
  typename TestFixture::Object object(TypeParam::kMaxOrder, 0);
  this->ExpectTransforms(object, TypeParam::kMaxOrder);
}

}  // namespace
