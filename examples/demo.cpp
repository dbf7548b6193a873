// A small host: starts the modules and prints the library's report. Then it designs a low-pass filter, streams a
// two-tone signal through it block by block, resamples the result from 48 to 32 kHz, and plots both spectra.
#include <quavel/filter.h>
#include <quavel/transform.h>
#include <quavel/utility.h>
#include <tolmicore/Debug.h>
#include <tolmicore/Modules.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using namespace quavel;

namespace {

constexpr double kRate = 48000;                    // Hz
constexpr double kPassHz = 3000, kStopHz = 15000;  // the two tones
constexpr unsigned int kUp = 2, kDown = 3;         // to 32 kHz
constexpr unsigned int kBlock = 480;               // 10 ms, a whole number of resampler periods
constexpr unsigned int kBlocks = 16;
constexpr unsigned int kOrder = 10;  // 1024-point spectra
constexpr double kColumnHz = 500;    // the plot's frequency step
constexpr float kFloor = -140;       // dB, above the rounding noise of single precision

// Windowed-sinc taps with the cut-off at rFreq of the sample rate, and `gain` at DC.
std::vector<float> LowPass(double rFreq, unsigned int tapsLen, float gain) {
  std::vector<double> design(tapsLen);
  std::vector<unsigned char> work(filter::FIRGetWorkBufferSize(tapsLen));
  filter::GenerateLowpassFIRCoefficients(rFreq, tapsLen, design.data(), utility::DSPWindowType::Blackman, true,
                                         work.data());
  std::vector<float> taps(tapsLen);
  utility::Convert(tapsLen, design.data(), taps.data());
  utility::MulConstant_InPlace(tapsLen, taps.data(), gain);
  return taps;
}

// The spectrum of the last 1024 samples in dB of full scale, as columns of kColumnHz, with a row per 20 dB.
void Plot(const char* title, const std::vector<float>& signal, double rate) {
  const unsigned int n = 1u << kOrder, bins = n / 2 + 1;
  std::vector<float> frame(n), spectrum(n + 2), dB(bins);
  utility::WindowHann(n, signal.data() + signal.size() - n, frame.data());

  FFTState_Float* fft = nullptr;
  transform::FFTInit(&fft, kOrder);
  unsigned int bytes = 0;
  transform::FFTGetBufSize(fft, &bytes);
  unsigned char* buffer = utility::Malloc_Byte(bytes);
  transform::FFTFwd(frame.data(), spectrum.data(), fft, buffer);
  utility::Free(buffer);
  transform::FFTFree(fft);

  // The spectrum is in CCS packing: bins 0 to n / 2 as (re, im) pairs. Under a Hann window, a sine of amplitude 1
  // peaks at n / 4.
  utility::Magnitude(bins, reinterpret_cast<const std::complex<float>*>(spectrum.data()), dB.data());
  utility::MulConstant_InPlace(bins, dB.data(), 4.0f / n);
  utility::Ln_InPlace(bins, dB.data());
  utility::MulConstant_InPlace(bins, dB.data(), static_cast<float>(20 / std::log(10.0)));
  utility::Threshold_LT_InPlace(bins, dB.data(), kFloor);

  const unsigned int columns =
      static_cast<unsigned int>(rate / 2 / kColumnHz) + 1;  // centred on multiples of kColumnHz
  std::vector<float> peak(columns, kFloor);
  for (unsigned int k = 0; k < bins; ++k) {
    const unsigned int column = std::min(static_cast<unsigned int>(k * rate / n / kColumnHz + 0.5), columns - 1);
    peak[column] = std::max(peak[column], dB[k]);
  }

  const auto at = [&](double hz) {
    const float level = dB[static_cast<unsigned int>(hz * n / rate + 0.5)];
    char text[32];
    std::snprintf(text, sizeof text, level > kFloor ? "at %.1f dB" : "under %.0f dB", level);
    return std::string(text);
  };
  std::printf("\n%s: %g kHz %s, %g kHz %s\n", title, kPassHz / 1000, at(kPassHz).c_str(), kStopHz / 1000,
              at(kStopHz).c_str());
  for (int level = -20; level >= -120; level -= 20) {
    std::printf("%5d dB |", level);
    for (const float p : peak) std::putchar(p >= level ? '#' : ' ');
    std::putchar('\n');
  }
  std::string axis(columns + 2, ' ');
  for (unsigned int kHz = 0; kHz * 1000 / kColumnHz < columns; kHz += 4) {
    const std::string label = std::to_string(kHz);
    axis.replace(static_cast<unsigned int>(kHz * 1000 / kColumnHz), label.size(), label);
  }
  axis.erase(axis.find_last_not_of(' ') + 1);
  std::printf("         +%s\n          %s kHz\n", std::string(columns, '-').c_str(), axis.c_str());
}

}  // namespace

int main() {
#ifdef _WIN32
  // The report's lines bring their own "\r\n", which a text-mode stream would write as "\r\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (!tolmicore::config::StartModules()) return 1;
  tolmicore::UTF16String report;
  while ((report = tolmicore::debug::GatherReports()["quavel.ZOR"]).empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::puts(tolmicore::string::UTF16ToStd8String(report).c_str());

  // Two tones at half of full scale: 3 kHz in the pass band, 15 kHz in the stop band.
  const double pi = std::acos(-1.0);
  std::vector<float> input(kBlock * kBlocks), resampled(input.size() / kDown * kUp);
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] =
        static_cast<float>(0.5 * std::sin(2 * pi * kPassHz * i / kRate) + 0.5 * std::sin(2 * pi * kStopHz * i / kRate));
  }

  // A cut-off (-6 dB) at 6 kHz over 63 taps: the Blackman window puts the stop band beyond 9 kHz, some 75 dB down.
  const std::vector<float> lowPass = LowPass(6000 / kRate, 63, 1);
  // The resampler's taps run at kUp * 48 kHz. With a cut-off at 12 kHz their stop band starts below 16 kHz, the new
  // Nyquist frequency, so nothing folds back; a gain of kUp makes up for the zeros between the upsampled samples.
  const std::vector<float> antiAlias = LowPass(12000 / (kUp * kRate), 96, kUp);

  FIRState_Float* fir = nullptr;
  filter::FIRInit(&fir, lowPass.data(), static_cast<unsigned int>(lowPass.size()), nullptr);
  MRFState_Float* mrf = nullptr;
  // A delay line of zeros: with an empty one the resampler would start every block afresh.
  const std::vector<float, tolmicore::allocator::STLAllocator<float>> silence((antiAlias.size() + kUp - 1) / kUp);
  filter::MRFInit(&mrf, kUp, kDown, antiAlias.data(), static_cast<unsigned int>(antiAlias.size()), silence, 0, 0);

  const bool ready = fir && mrf;
  if (ready) {
    // Each block goes through both filters in turn; their delay lines carry the stream from one block to the next.
    std::vector<float> block(kBlock);
    for (unsigned int b = 0; b < kBlocks; ++b) {
      filter::FIR(fir, kBlock, &input[b * kBlock], block.data());
      filter::MRFProcess(block.data(), &resampled[b * kBlock / kDown * kUp], kBlock / kDown, mrf);
    }
    Plot("Input at 48 kHz", input, kRate);
    Plot("Low-passed at 6 kHz, resampled to 32 kHz", resampled, kRate * kUp / kDown);
  }
  filter::MRFFree(mrf);
  filter::FIRFree(fir);
  tolmicore::config::StopModules();
  return ready ? 0 : 1;
}
