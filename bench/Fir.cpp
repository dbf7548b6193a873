// g++ 12 finds fault with its own intrinsics, as Eigen uses them.
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <fftw3.h>
#include <volk/volk.h>

#include <Eigen/Core>
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <complex>
#include <memory>
#include <tuple>

#include <liquid/liquid.h>  // After <complex>.

#include "bench/support/Race.h"
#include "quavel/filter.h"

namespace {

using namespace bench;
using namespace quavel;
using std::size_t;

constexpr size_t kVectorBytes = kAvx512 ? 64 : 32;

template <class T>
constexpr double kTolerance = 100 * std::numeric_limits<T>::epsilon();

// ---- The peak

// The nanoseconds that a vector multiply-add takes when the processor does nothing else.
double NanosecondsPerFma() {
  using Vector [[gnu::vector_size(kVectorBytes)]] = float;
  // Twelve sums that do not depend on each other let the multiply-adds overlap. With a single one,
  // each step would wait for the last, and latency would be measured rather than throughput.
  constexpr int kSums = 12, kSteps = 100000;
  const auto run = [](auto... sums) {
    Vector factor{};
    // Tells the compiler that factor may have changed, so that it cannot fold arithmetic on known
    // zeros.
    asm volatile("" : "+v"(factor));
    const auto opaque = [](Vector sum) {
      asm volatile("" : "+v"(sum));
      return sum;
    };
    for (int step = 0; step < kSteps; ++step) ((sums = opaque(sums * factor + factor)), ...);
  };
  double best = HUGE_VAL;
  for (int round = 0; round < 20; ++round) {
    const auto start = std::chrono::steady_clock::now();
    std::apply(run, std::array<Vector, kSums>{});
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return best / (kSums * kSteps);
}

template <class T>
auto ShareOfPeak(size_t products) {
  return [=](double nanoseconds) {
    // Products are counted singly, and a vector holds kVectorBytes / sizeof(T) of them. 8192 float
    // products are 1024 vectors of 32 bytes; at 0.1 ns each the peak takes 102.4 ns, and a run of
    // 204.8 ns reaches 50%.
    const double atPeak = NanosecondsPerFma() * products * sizeof(T) / kVectorBytes;
    return std::to_string(std::lround(100 * atPeak / nanoseconds)) + "% of the FMA peak";
  };
}

// ---- The peers' kernels

// y[i] = the sum over the planes p and their taps k of taps[k * kPlanes + p] * x[p][i + k], in blocks of outputs that
// the compiler keeps in vector registers.
template <size_t kPlanes, class T, size_t kBlock = 8 * kVectorBytes / sizeof(T)>
[[gnu::noinline]] void BlockedLoop(std::array<const T*, kPlanes> x, const T* taps, size_t tapsLen, T* y, size_t n,
                                   size_t i = 0) {
  // Each plane needs n + tapsLen / kPlanes - 1 readable elements, since the last output still
  // reaches over all its taps.
  for (; i + kBlock <= n; i += kBlock) {
    T sums[kBlock] = {};
    for (size_t k = 0; k < tapsLen / kPlanes; ++k) {
      for (size_t p = 0; p < kPlanes; ++p) {
        for (size_t j = 0; j < kBlock; ++j) sums[j] += taps[k * kPlanes + p] * x[p][i + k + j];
      }
    }
    for (size_t j = 0; j < kBlock; ++j) y[i + j] = sums[j];
  }
  // The rest goes to blocks of half the size, down to one, with i carried along. For n = 100 and
  // blocks of 64, that makes 64, 32 and 4 outputs.
  if constexpr (kBlock > 1) {
    if (i < n) BlockedLoop<kPlanes, T, kBlock / 2>(x, taps, tapsLen, y, n, i);
  }
}

// The inputs of a block behind those before it, and the taps of each phase in reverse order.
template <class T, size_t kUp, size_t kDown, size_t kTaps>
class Polyphase {
 public:
  // About 512 inputs in whole iterations of kDown inputs and kUp outputs, so that each call starts
  // at phase 0. For 160/147 that is 585 / 147 = 3 iterations, 441 inputs and 480 outputs.
  static constexpr size_t kIterations = (512 + kDown / 2) / kDown, kInputs = kIterations * kDown,
                          kOutputs = kIterations * kUp;

  explicit Polyphase(const T* taps) {
    // Tap k belongs to phase k % kUp: with kUp = 3 and 96 taps, taps[4] lands in rows_[1][30].
    // kTaps must be a multiple of kUp, or the column would fall below 0.
    for (size_t k = 0; k < kTaps; ++k) rows_[k % kUp][kRow - 1 - k / kUp] = taps[k];
  }

  // One dot product for each output.
  template <class Dot>
  [[gnu::noinline, gnu::flatten]] void ByDots(const T* src, T* dst, Dot dot) {
    const T* x = Feed(src);
    for (size_t i = 0, phase = 0; i < kOutputs; ++i) {
      dst[i] = dot(x, rows_[phase], std::integral_constant<size_t, kRow>{});
      // Output i starts i * kDown / kUp inputs in and uses phase i * kDown % kUp, tracked here
      // step by step. At 3/2 the phases run 0, 2, 1 and the starts 0, 0, 1.
      x += kDown / kUp;
      if ((phase += kDown % kUp) >= kUp) phase -= kUp, ++x;
    }
  }

  // One blocked loop for each phase, over the inputs dealt out to kDown planes.
  [[gnu::noinline]] void ByBlocks(const T* src, T* dst) {
    const T* x = Feed(src);
    // A frame is kDown inputs. The extra kRow / kDown frames leave room for the taps and for a
    // plane that starts one frame later.
    constexpr size_t kFrames = kIterations + kRow / kDown;
    alignas(64) T in[kDown][kFrames], out[kUp][kIterations];
    for (size_t i = 0; kDown > 1 && i < kFrames; ++i) {
      for (size_t p = 0; p < kDown; ++p) in[p][i] = x[i * kDown + p];
    }
    for (size_t o = 0; o < kUp; ++o) {
      std::array<const T*, kDown> planes;
      // Input number at lies in plane at % kDown, frame at / kDown. At 3/2, output 2 begins at
      // input 1, so planes[0] is in[1] and planes[1] is in[0] + 1.
      for (size_t p = 0, at = o * kDown / kUp; p < kDown; ++p, ++at)
        planes[p] = kDown > 1 ? in[at % kDown] + at / kDown : x;
      BlockedLoop(planes, rows_[o * kDown % kUp], kRow, kUp > 1 ? out[o] : dst, kIterations);
    }
    for (size_t i = 0; kUp > 1 && i < kIterations; ++i) {
      for (size_t o = 0; o < kUp; ++o) dst[i * kUp + o] = out[o][i];
    }
  }

 private:
  static constexpr size_t kRow = kTaps / kUp;

  // Returns the oldest input of the first output.
  const T* Feed(const T* src) {
    // The last kRow inputs must move to the front before the new ones overwrite them. The window
    // of the first output ends at src[0], which is line_[kRow], and so begins at line_[1].
    std::copy_n(line_ + kInputs, kRow, line_);
    std::copy_n(src, kInputs, line_ + kRow);
    return line_ + 1;
  }

  alignas(64) T rows_[kUp][kRow];
  // The history starts as zeros. The spare element at the end is there for ByBlocks, which deals
  // out whole frames from line_ + 1.
  alignas(64) T line_[kRow + kInputs + 1] = {};
};

template <class Peer, class T>
void AddDotProducts(Race& race, const T* taps, const T* src, T* dst) {
  const auto add = [&](const std::string& name, auto dot) {
    // Each peer has its own Polyphase and thus its own history. The shared pointer keeps the
    // closure copyable and lets it change that history though its call operator is const.
    race.Peer(name, [=, peer = std::make_shared<Peer>(taps)] { peer->ByDots(src, dst, dot); });
  };
  add("Eigen dot products", []<size_t n>(const T* x, const T* h, std::integral_constant<size_t, n>) {
    using Vector = Eigen::Map<const Eigen::Matrix<T, n, 1>>;
    return Vector(x).dot(Vector(h));
  });
  if constexpr (std::is_same_v<T, float>) {
    const auto volk = [](const T* x, const T* h, size_t n) {
      T sum;
      // x begins at line_ + 1 or later, so the kernels must accept unaligned input.
      kAvx512 ? volk_32f_x2_dot_prod_32f_u(&sum, x, h, n)
              : volk_32f_x2_dot_prod_32f_manual(&sum, x, h, n, "u_avx2_fma");
      return sum;
    };
    add("VOLK dot products", volk);
  }
}

template <class Peer, class T>
void AddBlockedLoop(Race& race, const T* taps, const T* src, T* dst) {
  race.Peer("blocked loop", [=, peer = std::make_shared<Peer>(taps)] { peer->ByBlocks(src, dst); });
}

// ---- The races

template <size_t kTaps>
void RaceFir() {
  using Peer = Polyphase<float, 1, 1, kTaps>;
  constexpr unsigned int n = Peer::kInputs;
  const Buffer<float> taps({kTaps}), input({n}), output({n});
  float *src = input.data(), *dst = output.data();
  FIRState_Float* state;
  filter::FIRInit(&state, taps.data(), kTaps, nullptr);
  const firfilt_rrrf liquid = firfilt_rrrf_create(taps.data(), kTaps);

  Race race("FIR float " + std::to_string(kTaps) + " taps", output.span(), kTolerance<float>);
  race.Ours([=] { filter::FIR(state, n, src, dst); }).Remark(ShareOfPeak<float>(n * kTaps));
  race.Peer("liquid-dsp", [=] { firfilt_rrrf_execute_block(liquid, src, n, dst); });
  AddDotProducts<Peer>(race, taps.data(), src, dst);
  AddBlockedLoop<Peer>(race, taps.data(), src, dst);
  race.Run();
  // The closures hold these raw pointers, so both are released only after the run.
  firfilt_rrrf_destroy(liquid);
  filter::FIRFree(state);
}

// Convolution by FFTW, with its plans made and its inputs padded beforehand.
template <class T>
class FftwConvolution {
 public:
  explicit FftwConvolution(unsigned int n) : a_({n}), b_({n}), y_({n}), spectrumA_({n + 2}), spectrumB_({n + 2}) {
    using Bin = T[2];
    Bin *const binsA = reinterpret_cast<Bin*>(spectrumA_.data()), *const binsB =
                                                                      reinterpret_cast<Bin*>(spectrumB_.data());
    const auto make = [&](auto forward, auto inverse, auto execute, auto destroy) {
      const auto own = [=](auto plan) {
        // The closure owns the plan through a shared_ptr with FFTW's destroy function as deleter,
        // so the plan lives as long as the last copy of the closure.
        return [=, owner = std::shared_ptr<std::remove_pointer_t<decltype(plan)>>(plan, destroy)] { execute(plan); };
      };
      forwardA_ = own(forward(n, a_.data(), binsA, FFTW_MEASURE));
      forwardB_ = own(forward(n, b_.data(), binsB, FFTW_MEASURE));
      inverse_ = own(inverse(n, binsA, y_.data(), FFTW_MEASURE));
    };
    if constexpr (std::is_same_v<T, float>) {
      make(fftwf_plan_dft_r2c_1d, fftwf_plan_dft_c2r_1d, fftwf_execute, fftwf_destroy_plan);
    } else {
      make(fftw_plan_dft_r2c_1d, fftw_plan_dft_c2r_1d, fftw_execute, fftw_destroy_plan);
    }
    // FFTW_MEASURE overwrites the arrays while planning, so they are cleared afterwards. The zeros
    // behind the inputs then last from call to call, as the forward transforms leave their input
    // alone.
    std::fill_n(a_.data(), n, T{0});
    std::fill_n(b_.data(), n, T{0});
  }

  // n must be at least a.size() + b.size() - 1, or the circular result would wrap round onto its
  // start.
  void operator()(std::span<T> a, std::span<T> b, std::span<T> dst) const {
    std::copy(a.begin(), a.end(), a_.data());
    std::copy(b.begin(), b.end(), b_.data());
    forwardA_();
    forwardB_();
    const size_t n = y_.span().size();
    // The product replaces spectrumA_, which the inverse may destroy and the next call writes
    // anew. The scale makes up for FFTW's unnormalised inverse.
    NativeLoop(n / 2 + 1, [p = spectrumA_.data(), q = spectrumB_.data(), scale = T{1} / n](size_t i) {
      const T re = p[2 * i], im = p[2 * i + 1];
      p[2 * i] = (re * q[2 * i] - im * q[2 * i + 1]) * scale;
      p[2 * i + 1] = (re * q[2 * i + 1] + im * q[2 * i]) * scale;
    });
    inverse_();
    std::copy_n(y_.data(), dst.size(), dst.begin());
  }

 private:
  Buffer<T> a_, b_, y_, spectrumA_, spectrumB_;
  std::function<void()> forwardA_, forwardB_, inverse_;
};

template <class T>
void RaceConvolution(unsigned int len1, unsigned int len2) {
  const std::string name = "Convolve " + TypeName<T>() + " " + std::to_string(len1) + " x " + std::to_string(len2);
  if (!Race::Wants(name)) return;
  // For 512 x 21, edge is 20, the full result has 532 values, FFTW works on 1024, and padded has
  // 552: the input with 20 zeros on either side.
  const unsigned int edge = len2 - 1, total = len1 + edge;
  const Buffer<T> a({len1}), b({len2}), y({total}), taps({len2}), padded({total + edge}, 0, 0);
  const Buffer<T> work({static_cast<unsigned int>(utility::ConvolutionWorkBufferSize(len1, len2))});
  const FftwConvolution<T> fftw(std::bit_ceil(total));

  Race race(name, y.span(), kTolerance<T>);
  race.Ours([&] { utility::Convolve(len1, a.data(), len2, b.data(), y.data(), work.data()); });
  if (len2 <= 32) race.Remark(ShareOfPeak<T>(len1 * len2));
  race.Peer("FFTW", [&] { fftw(a.span(), b.span(), y.span()); });
  race.Peer("blocked loop", [&] {
    // Reversing b turns the sliding dot products of BlockedLoop into a convolution.
    std::reverse_copy(b.data(), b.data() + len2, taps.data());
    std::copy_n(a.data(), len1, padded.data() + edge);
    BlockedLoop<1, T>({padded.data()}, taps.data(), len2, y.data(), total);
  });
  race.Run();
}

template <class T, size_t kUp, size_t kDown, size_t kTaps>
void RaceMultiRate() {
  using Peer = Polyphase<T, kUp, kDown, kTaps>;
  const Buffer<T> taps({kTaps}), input({Peer::kInputs}), output({Peer::kOutputs});
  T *src = input.data(), *dst = output.data();
  std::conditional_t<std::is_same_v<T, float>, MRFState_Float, MRFState_Double>* state = nullptr;
  filter::MRFInit(&state, kUp, kDown, taps.data(), kTaps, std::vector<T, tolmicore::allocator::STLAllocator<T>>(kTaps),
                  0, 0);

  const std::string rates = std::to_string(kUp) + "/" + std::to_string(kDown);
  Race race("MRF " + TypeName<T>() + " " + rates + " " + std::to_string(kTaps) + " taps", output.span(), kTolerance<T>);
  race.Ours([=] { filter::MRFProcess(src, dst, Peer::kIterations, state); });
  race.Remark(ShareOfPeak<T>(Peer::kOutputs * kTaps / kUp));
  if constexpr (std::is_same_v<T, float>) {
    // liquid takes half the taps of a phase: 96 taps at 3/2 give 96 / 3 / 2 = 16.
    const std::shared_ptr<rresamp_rrrf_s> liquid(rresamp_rrrf_create(kUp, kDown, kTaps / kUp / 2, taps.data()),
                                                 rresamp_rrrf_destroy);
    race.Peer("liquid-dsp", [=] { rresamp_rrrf_execute_block(liquid.get(), src, Peer::kIterations, dst); });
  }
  AddDotProducts<Peer>(race, taps.data(), src, dst);
  // ByBlocks needs rows of whole groups of kDown taps. 160/147 has 32 taps in a row and only 3
  // iterations, and is left out.
  if constexpr (Peer::kIterations >= 16) AddBlockedLoop<Peer>(race, taps.data(), src, dst);
  race.Run();
  filter::MRFFree(state);
}

const Family kFir("fir", [] {
  RaceFir<16>();
  RaceFir<64>();
  RaceFir<512>();
  for (const auto& [len1, len2] : {std::pair(512, 21), {4096, 4096}}) {
    RaceConvolution<float>(len1, len2);
    RaceConvolution<double>(len1, len2);
  }
});

template <class T>
void RaceMultiRates() {
  RaceMultiRate<T, 2, 1, 64>();
  RaceMultiRate<T, 1, 2, 64>();
  RaceMultiRate<T, 3, 2, 96>();
  // The step from 44.1 kHz to 48 kHz, with 5120 / 160 = 32 taps per phase.
  RaceMultiRate<T, 160, 147, 5120>();
}

const Family kMultiRate("multirate", [] {
  RaceMultiRates<float>();
  RaceMultiRates<double>();
});

}  // namespace
