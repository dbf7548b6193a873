// FFTW plans with FFTW_MEASURE, out of place. It may destroy its input, and is spared the 1 / N of its inverses.
#include <fftw3.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/support/Race.h"
#include "quavel/transform.h"

namespace {

using namespace bench;
using namespace quavel;
using namespace quavel::transform;

enum Layout { kInterleaved, kSplit, kReal };
enum Direction { kForward, kInverse };
// Indexed by Layout, so the names must keep the order of the enumerators.
const char* const kLayoutNames[] = {"interleaved", "split", "real"};

/// N complex values in a layout, or N + 2 real ones; zeros at first.
template <class T>
struct Signal {
  static constexpr unsigned int kGap = 80;  // FFTW suffers when split arrays are a power of two apart.
  Signal(Layout layout, unsigned int n)
      : values({layout == kReal ? n + 2 : 2 * n + (layout == kSplit) * kGap}, 0, 0),
        re(values.data()),
        im(re + std::min<std::size_t>(n + kGap, values.span().size())) {}
  // Declared before re and im, whose initialisers use it.
  Buffer<T> values;
  // In the split layout im starts n + kGap behind re: 1024 points take 2128 elements, with im at
  // 1104. In the other two layouts the minimum only keeps im from pointing past the end of values,
  // and the transforms do not use it.
  T *re, *im;
};

/// FFTW's functions for one precision.
template <class T>
struct Fftw;
// Maps an element type to FFTW's functions for it, which differ only in prefix, so that Theirs can
// be one template. Long double serves the reference in CompareErrors.
#define FFTW_FUNCTIONS(T, prefix)                                                    \
  template <>                                                                        \
  struct Fftw<T> {                                                                   \
    static constexpr auto interleaved = prefix##plan_dft_1d;                         \
    static constexpr auto split = prefix##plan_guru_split_dft;                       \
    static constexpr auto fromReal = prefix##plan_dft_r2c_1d;                        \
    static constexpr auto toReal = prefix##plan_dft_c2r_1d;                          \
    static constexpr auto execute = prefix##execute, destroy = prefix##destroy_plan; \
  };
FFTW_FUNCTIONS(float, fftwf_)
FFTW_FUNCTIONS(double, fftw_)
FFTW_FUNCTIONS(long double, fftwl_)

template <class T>
struct Theirs {
  Theirs(Layout layout, Direction direction, int n) : src(layout, n), dst(layout, n) {
    // Measuring takes minutes in all, and the reference in long double gains nothing by it.
    const unsigned int flags = (Race::Timed() && sizeof(T) <= 8 ? FFTW_MEASURE : FFTW_ESTIMATE) | FFTW_DESTROY_INPUT;
    const auto in = reinterpret_cast<T(*)[2]>(src.re), out = reinterpret_cast<T(*)[2]>(dst.re);
    const fftw_iodim dimension{n, 1, 1};
    if (layout == kInterleaved) {
      plan = Fftw<T>::interleaved(n, in, out, direction == kForward ? FFTW_FORWARD : FFTW_BACKWARD, flags);
    } else if (layout == kReal) {
      // A real transform has n reals on one side and n / 2 + 1 complex bins on the other, which is
      // why a real Signal holds n + 2 elements.
      plan = direction == kForward ? Fftw<T>::fromReal(n, src.re, out, flags) : Fftw<T>::toReal(n, in, dst.re, flags);
    } else if (direction == kForward) {
      // The guru interface for split arrays has no direction argument and computes the forward
      // transform. Exchanging the real and imaginary pointers of both input and output turns that
      // into the inverse, as the other branch does.
      plan = Fftw<T>::split(1, &dimension, 0, nullptr, src.re, src.im, dst.re, dst.im, flags);
    } else {
      plan = Fftw<T>::split(1, &dimension, 0, nullptr, src.im, src.re, dst.im, dst.re, flags);
    }
  }
  // The plan has one owner: a copy of this object would destroy it a second time.
  ~Theirs() { Fftw<T>::destroy(plan); }

  // Works on the arrays the plan was made for, so new input has to be written to src beforehand.
  void Run() const { Fftw<T>::execute(plan); }

  Signal<T> src, dst;
  decltype(Fftw<T>::fromReal(0, nullptr, nullptr, 0)) plan;
};

template <class State, class T, Layout kLayout>
struct Case {
  Case(Direction direction, unsigned int order)
      : direction(direction),
        order(order),
        n(1u << order),
        src(kLayout, n),
        dst(kLayout, n),
        theirs(kLayout, direction, n) {
    // The order matters: the buffer's size is read from the finished state. Draw comes last, since
    // planning with FFTW_MEASURE overwrites the arrays of theirs.
    FFTInit(&state, order);
    FFTGetBufSize(state, &bufferSize);
    buffer = utility::Malloc_Byte(bufferSize);
    Draw();
  }
  ~Case() {
    utility::Free(buffer);
    FFTFree(state);
  }

  // Static, so that a name can be put to Race::Wants before the costly planning in the
  // constructor.
  static std::string Name(Direction direction, unsigned int order) {
    return (direction == kForward ? "FFTFwd " : "FFTInv ") + (kLayoutNames[kLayout] + (" " + TypeName<T>())) + " " +
           std::to_string(1u << order);
  }

  /// Gives both sides the same new input.
  void Draw() {
    for (T& value : src.values.span()) value = Random(-1, 1);
    std::ranges::copy(src.values.span(), theirs.src.re);
  }

  template <Direction kDirection>
  void Run() const {
    const auto call = [&](auto... arrays) {
      kDirection == kForward ? FFTFwd(arrays..., state, buffer) : FFTInv(arrays..., state, buffer);
    };
    using Element = std::conditional_t<kLayout == kInterleaved, std::complex<T>, T>;
    if constexpr (kLayout == kSplit) {
      call(src.re, src.im, dst.re, dst.im);
    } else {
      call(reinterpret_cast<Element*>(src.re), reinterpret_cast<Element*>(dst.re));
    }
  }

  std::span<T> Result() const {
    // The inverse real transform yields n values, so the two spare elements of the buffer are left
    // out. For split arrays the span includes the gap, which stays zero on both sides.
    return kLayout == kReal && direction == kInverse ? std::span(dst.re, n) : dst.values.span();
  }
  /// What makes FFTW's result comparable.
  double TheirScale() const { return direction == kInverse ? 1.0 / n : 1; }

  std::string DescribeInit(double transformNanoseconds) const {
    // Large blocks are mapped apart from the heap, so the bytes in use are the sum of both
    // counters.
    const auto allocated = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    double nanoseconds = HUGE_VAL, bytes = 0;
    State* states[5];  // They all stay, so that none finds its memory warm.
    for (State*& fresh : states) {
      const std::size_t before = allocated();
      const auto start = std::chrono::steady_clock::now();
      FFTInit(&fresh, order);
      // The least of five runs is the one least disturbed. bytes keeps the growth of the last run.
      nanoseconds =
          std::min<double>(nanoseconds, std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count());
      bytes = allocated() - before;
    }
    for (State* fresh : states) FFTFree(fresh);
    char text[100];
    // With 50 us for FFTInit and 10 us for a transform, the text says 5.00 transforms.
    std::snprintf(text, sizeof(text), "FFTInit %.1f us = %.2f transforms, %.1f KiB + %.1f KiB of buffer",
                  nanoseconds / 1000, nanoseconds / transformNanoseconds, bytes / 1024, bufferSize / 1024.0);
    return text;
  }

  const Direction direction;
  // order and n come before src, dst and theirs, whose initialisers use n.
  const unsigned int order, n;
  Signal<T> src, dst;
  Theirs<T> theirs;
  State* state;
  unsigned int bufferSize;
  unsigned char* buffer;
};

/// Calls body<Case>() for each of the six.
void ForEachKind(auto body) {
  // Only the type is passed; the body decides whether to construct a Case, and with which order.
  body.template operator()<Case<FFTState_Complex_Float_Interleaved, float, kInterleaved>>();
  body.template operator()<Case<FFTState_Complex_Double_Interleaved, double, kInterleaved>>();
  body.template operator()<Case<FFTState_Complex_Float_Deinterleaved, float, kSplit>>();
  body.template operator()<Case<FFTState_Complex_Double_Deinterleaved, double, kSplit>>();
  body.template operator()<Case<FFTState_Float, float, kReal>>();
  body.template operator()<Case<FFTState_Double, double, kReal>>();
}

template <Direction kDirection>
void RaceOrders(std::initializer_list<unsigned int> orders) {
  ForEachKind([&]<class C>() {
    for (const unsigned int order : orders) {
      if (!Race::Wants(C::Name(kDirection, order))) continue;
      const C c(kDirection, order);
      const auto theirResult = [&] {
        std::vector<double> result(c.theirs.dst.re, c.theirs.dst.re + c.Result().size());
        for (double& value : result) value *= c.TheirScale();
        return result;
      };
      Race(C::Name(kDirection, order), c.Result(),
           10 * std::numeric_limits<std::decay_t<decltype(*c.dst.re)>>::epsilon())
          .Ours([&] { c.template Run<kDirection>(); })
          .Peer(
              "FFTW", [&] { c.theirs.Run(); }, theirResult)
          .Remark([&](double nanoseconds) { return c.DescribeInit(nanoseconds); })
          .Run();
    }
  });
}

/// The relative L2 errors of both sides against FFTW in long double, over enough signals to be steady.
template <Direction kDirection, class State, class T, Layout kLayout>
void CompareErrors(Case<State, T, kLayout>&& c) {
  const Theirs<long double> exact(kLayout, kDirection, c.n);
  long double total = 0, ourError = 0, theirError = 0;
  // At least 2^15 points in all: 2048 signals of 16 points, 32 of 1024, and a single one from
  // 32768 points up.
  for (unsigned int points = 0; points < 1 << 15; points += c.n) {
    c.Draw();
    std::ranges::copy(c.src.values.span(), exact.src.re);
    c.template Run<kDirection>();
    c.theirs.Run();
    exact.Run();
    const auto square = [](long double x) { return x * x; };
    for (std::size_t i = 0; i < c.Result().size(); ++i) {
      total += square(exact.dst.re[i]);
      // The reference is unscaled, like FFTW's result. Ours includes the 1 / n of an inverse,
      // which dividing by TheirScale takes out; n is a power of two, so this adds no rounding.
      ourError += square(c.dst.re[i] / c.TheirScale() - exact.dst.re[i]);
      theirError += square(c.theirs.dst.re[i] - exact.dst.re[i]);
    }
  }
  const auto epsilons = [&](long double error) {
    return double(std::sqrt(error / total)) / std::numeric_limits<T>::epsilon();
  };
  const double ratio = epsilons(ourError) / epsilons(theirError);
  // Without timing, only a failure is printed. An error over 1.5 times FFTW's ends the whole
  // program with status 1.
  if (Race::Timed() || ratio > 1.5) {
    std::printf("%-52s error %.2f epsilons, FFTW's %.2f, ratio %.2f\n", c.Name(kDirection, c.order).c_str(),
                epsilons(ourError), epsilons(theirError), ratio);
  }
  if (ratio > 1.5) std::exit(1);
}

const Family kTargets("fft", [] {
  RaceOrders<kForward>({6, 8, 10, 12, 16, 20});
  RaceOrders<kInverse>({10});
});

// The orders from 4 to 20 that kTargets leaves out going forward.
const Family kOtherSizes("fft-between", [] { RaceOrders<kForward>({4, 5, 7, 9, 11, 13, 14, 15, 17, 18, 19}); });

const Family kErrors("fft-error", [] {
  ForEachKind([]<class C>() {
    // Inverses stop at order 14 even in timed runs.
    for (unsigned int order = 4; order <= (Race::Timed() ? 20 : 14); ++order) {
      if (Race::Wants(C::Name(kForward, order))) CompareErrors<kForward>(C(kForward, order));
      if (order <= 14 && Race::Wants(C::Name(kInverse, order))) CompareErrors<kInverse>(C(kInverse, order));
    }
  });
});

}  // namespace
