#include <array>
#include <complex>
#include <memory>
#include <numbers>

#include <liquid/liquid.h>  // After <complex>.

#include "bench/support/Race.h"
#include "quavel/filter.h"

namespace {

using namespace bench;
using namespace quavel;
using std::size_t;

constexpr unsigned int kBlock = 512;

// Butterworth low-pass sections at a tenth of the sample rate, each B0 B1 B2 A0 A1 A2.
std::vector<double> Butterworth(size_t sections) {
  const double w = std::numbers::pi / 5, c = std::cos(w);
  std::vector<double> taps(6 * sections);
  for (size_t k = 0; k < sections; ++k) {
    const double alpha = std::sin(w) * std::cos(std::numbers::pi * (2 * k + 1) / (4 * sections));
    const double section[] = {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    std::copy_n(section, 6, &taps[6 * k]);
  }
  return taps;
}

// The sections multiplied out into one direct form of order 2 * sections.
std::vector<double> DirectForm(const std::vector<double>& cascade) {
  const size_t order = cascade.size() / 3;
  std::vector<double> taps(2 * order + 2);
  for (const size_t half : {0, 1}) {
    double* product = &taps[half * (order + 1)];
    product[0] = 1;
    for (size_t start = 3 * half; start < cascade.size(); start += 6) {
      const double* c = &cascade[start];
      for (size_t k = order + 1; k-- > 0;) {
        product[k] = c[0] * product[k] + (k > 0 ? c[1] * product[k - 1] : 0) + (k > 1 ? c[2] * product[k - 2] : 0);
      }
    }
  }
  return taps;
}

// Transposed direct form II, one sample at a time through all the sections, whose sizes the compiler knows. The taps
// are those of the header, divided by A0.
template <class T, size_t kOrder, size_t kSections>
class NativeCascade {
 public:
  explicit NativeCascade(const std::vector<double>& taps) {
    for (size_t s = 0; s < kSections; ++s) {
      const double* section = &taps[s * 2 * (kOrder + 1)];
      for (size_t k = 0; k <= kOrder; ++k) {
        b_[s][k] = T(section[k]) / T(section[kOrder + 1]);
        a_[s][k] = T(section[kOrder + 1 + k]) / T(section[kOrder + 1]);
      }
    }
  }

  [[gnu::noinline]] void Run(const T* src, T* dst, size_t n) {
    auto z = z_;
    for (size_t i = 0; i < n; ++i) {
      T x = src[i];
      for (size_t s = 0; s < kSections; ++s) {
        const T y = b_[s][0] * x + z[s][0];
        // y comes last, because it is the latest to be known.
        for (size_t k = 1; k < kOrder; ++k) z[s][k - 1] = b_[s][k] * x + z[s][k] - a_[s][k] * y;
        z[s][kOrder - 1] = b_[s][kOrder] * x - a_[s][kOrder] * y;
        x = y;
      }
      dst[i] = x;
    }
    z_ = z;
  }

 private:
  T b_[kSections][kOrder + 1], a_[kSections][kOrder + 1];
  std::array<std::array<T, kOrder>, kSections> z_ = {};
};

// liquid-dsp's filter of a cascade or of one direct form, which it keeps in float.
std::shared_ptr<iirfilt_rrrf_s> Liquid(std::vector<float> taps, size_t order) {
  const size_t sections = taps.size() / (2 * order + 2);
  std::vector<float> b, a;
  for (size_t i = 0; i < taps.size(); ++i) (i / (order + 1) % 2 ? a : b).push_back(taps[i]);
  const auto n = static_cast<unsigned int>(order == 2 ? sections : order + 1);
  return {order == 2 ? iirfilt_rrrf_create_sos(b.data(), a.data(), n) : iirfilt_rrrf_create(b.data(), n, a.data(), n),
          iirfilt_rrrf_destroy};
}

template <class T, size_t kOrder, size_t kSections>
void RaceIir() {
  const std::vector<double> cascade = Butterworth(kOrder * kSections / 2);
  const std::vector<double> design = kOrder == 2 ? cascade : DirectForm(cascade);
  const std::vector<T> taps(design.begin(), design.end());
  const Buffer<T> input({kBlock}), output({kBlock});
  T *src = input.data(), *dst = output.data();
  std::conditional_t<std::is_same_v<T, float>, IIRState_Float, IIRState_Double>* state = nullptr;
  if (kOrder == 2) filter::IIRInit_BiQuad(&state, taps.data(), kSections, nullptr);
  if (kOrder != 2) filter::IIRInit(&state, taps.data(), kOrder, nullptr);

  const std::string shape = kOrder == 2 ? std::to_string(kSections) + " biquads" : "order " + std::to_string(kOrder);
  Race race("IIR " + TypeName<T>() + " " + shape, output.span(), 1000 * std::numeric_limits<T>::epsilon());
  race.Ours([=] { filter::IIR(kBlock, src, dst, state); });
  race.Peer("native loop",
            [=, peer = std::make_shared<NativeCascade<T, kOrder, kSections>>(design)] { peer->Run(src, dst, kBlock); });
  if constexpr (std::is_same_v<T, float>) {
    race.Peer("liquid-dsp",
              [=, peer = Liquid(taps, kOrder)] { iirfilt_rrrf_execute_block(peer.get(), src, kBlock, dst); });
  }
  race.Run();
  filter::IIRFree(state);
}

template <class T>
void RaceIirs() {
  RaceIir<T, 2, 1>();
  RaceIir<T, 2, 4>();
  RaceIir<T, 2, 8>();
  RaceIir<T, 8, 1>();
}

const Family kIir("iir", [] {
  RaceIirs<float>();
  RaceIirs<double>();
});

}  // namespace
