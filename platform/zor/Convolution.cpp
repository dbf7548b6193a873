#include "zor/Convolution.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <span>

#include "zor/Arithmetic.h"
#include "zor/Fft.h"
#include "zor/Layout.h"
#include "zor/kernels/Correlation.h"

// Throughout, x is the longer source and h the shorter.
namespace zor {
namespace {

using std::size_t;

// Fills `window` with `zeros` zeros, as much of x as fits, and zeros again.
template <class T>
void CopyPadded(std::span<const T> x, size_t zeros, std::span<T> window) {
  const size_t samples = std::min(x.size(), window.size() - zeros);
  std::fill(std::copy_n(x.begin(), samples, std::fill_n(window.begin(), zeros, T{0})), window.end(), T{0});
}

// ---- Directly

constexpr size_t kChunk = 1024;

size_t DirectWorkSize(size_t longer, size_t shorter) { return 2 * shorter + std::min(longer + shorter, kChunk); }

template <class T, class Kernels>
void ConvolveDirectly(Kernels kernels, std::span<const T> x, std::span<const T> h, T* dst, T* work) {
  const size_t edge = h.size() - 1, total = x.size() + edge;
  T *const taps = work, *const window = work + h.size();
  zorsFlip(h.data(), taps, static_cast<int>(h.size()));
  for (size_t done = 0; done < total; done += kChunk) {
    const size_t count = std::min(total - done, kChunk), past = std::min(done, edge);
    CopyPadded(x.subspan(done - past), edge - past, {window, edge + count});
    const Terms<T> terms{window, taps, h.size()};
    kernels.Slide(&terms, 1, dst + done, count);
  }

  // The padding is harmless unless a tap is not finite. Every tap meets it in the first output or in the last.
  if (!std::isnan(dst[0]) && !std::isnan(dst[total - 1])) return;
  for (size_t count = 1; count <= edge; ++count) {
    dst[count - 1] = kernels.Dot({x.data(), taps + h.size() - count, count});
    dst[total - count] = kernels.Dot({x.data() + x.size() - count, taps, count});
  }
}

// ---- Through the FFT
//
// Both sources are cut into pieces, such that the convolution of two pieces fits a transform. The products of spectra
// that belong to the same place in the result are summed, transformed back, and added to what overlaps them. Cutting h
// too keeps the transforms short, which matters because their tables are made anew in every call.

constexpr size_t kAlwaysDirect = 32;
constexpr int kMinOrder = 7, kMaxOrder = 22;

struct Cut {
  int order;
  size_t n, step, xPieces, hPieces;

  Cut(int order, size_t longer, size_t shorter)
      : order(order),
        n(size_t{1} << order),
        step(shorter <= n / 2 ? n - shorter + 1 : n / 2),
        xPieces((longer - 1) / step + 1),
        hPieces((shorter - 1) / step + 1) {}

  // Fitted to measurements, in the time of one product of the direct form.
  double Cost() const {
    const double transforms = 2 * (xPieces + hPieces) - 1, products = xPieces * hPieces, tables = 70.0 * n;
    return transforms * (2500 + (2.0 * order + 3) * n) + products * (500 + 6.0 * n) + tables;
  }
};

// The fastest way to cut the sources, if any beats the direct form.
std::optional<Cut> ChooseCut(size_t longer, size_t shorter) {
  std::optional<Cut> best;
  if (shorter <= kAlwaysDirect) return best;
  // Narrower vectors slow the direct form down more than they do short transforms.
  double leastCost = (ActivePath() == Path::Avx512 ? 1.0 : 1.3) * (longer + shorter) * shorter;
  for (int order = kMinOrder; order <= kMaxOrder; ++order) {
    const Cut cut(order, longer, shorter);
    if (cut.Cost() < leastCost) leastCost = best.emplace(cut).Cost();
    if (cut.xPieces == 1) break;
  }
  return best;
}

// The work buffer, in bytes from its first aligned address: a spectrum for each piece of h, as many for the latest
// pieces of x and one for their sum; then the FFT's specification and its own work buffer.
template <class T>
struct Workspace {
  size_t spectrumSize, spec, scratch, elements;

  explicit Workspace(const Cut& cut) {
    int specSize = 0, scratchSize = 0;
    zorsFFTGetSize<ZorsFFTSpec_Real<T>>(cut.order, &specSize, &scratchSize);
    spectrumSize = cut.n * sizeof(T) + kAlignment;
    spec = (2 * cut.hPieces + 1) * spectrumSize;
    scratch = spec + specSize;
    elements = (kAlignment + scratch + scratchSize) / sizeof(T);
  }
};

template <class T>
void ConvolveByFft(const Cut& cut, std::span<const T> x, std::span<const T> h, T* dst, T* work) {
  const Workspace<T> layout(cut);
  auto* const bytes = static_cast<unsigned char*>(AlignUp(reinterpret_cast<unsigned char*>(work)));
  const auto spectrum = [&](size_t i) { return reinterpret_cast<std::complex<T>*>(bytes + i * layout.spectrumSize); };
  const auto ofH = [&](size_t piece) { return spectrum(1 + piece); };
  const auto ofX = [&](size_t piece) { return spectrum(1 + cut.hPieces + piece % cut.hPieces); };
  std::complex<T>* const sum = spectrum(0);
  T* const samples = reinterpret_cast<T*>(sum);

  ZorsFFTSpec_Real<T>* spec = nullptr;
  zorsFFTInit(&spec, cut.order, bytes + layout.spec);
  const auto transform = [&](std::span<const T> source, size_t piece, std::complex<T>* bins) {
    source = source.subspan(piece * cut.step);
    CopyPadded(source.first(std::min(source.size(), cut.step)), 0, {samples, cut.n});
    zorsFFTFwd_RToCCS(samples, reinterpret_cast<T*>(bins), spec, bytes + layout.scratch);
  };

  for (size_t j = 0; j < cut.hPieces; ++j) transform(h, j, ofH(j));
  const int bins = static_cast<int>(cut.n / 2 + 1);
  size_t written = 0;
  for (size_t i = 0; i < cut.xPieces + cut.hPieces - 1; ++i) {
    if (i < cut.xPieces) transform(x, i, ofX(i));
    const size_t first = i - std::min(i, cut.xPieces - 1), last = std::min(i, cut.hPieces - 1);
    zorsMul(ofH(first), ofX(i - first), sum, bins);
    for (size_t j = first + 1; j <= last; ++j) zorsAddProduct(ofH(j), ofX(i - j), sum, bins);
    zorsFFTInv_CCSToR(samples, samples, spec, bytes + layout.scratch);

    const size_t start = i * cut.step, end = std::min(start + cut.n, x.size() + h.size() - 1);
    zorsAdd(samples, dst + start, dst + start, static_cast<int>(written - start));
    std::copy(samples + (written - start), samples + (end - start), dst + written);
    written = end;
  }
}

ZorStatus CheckLengths(int len1, int len2) {
  return len1 > 0 && len2 > 0 && len1 - 1 <= INT_MAX - len2 ? zorStsNoErr : zorStsSizeErr;
}

}  // namespace
}  // namespace zor

ZorStatus zorsConvolveGetBufferSize(int len1, int len2, std::size_t* size) {
  if (!size) return zorStsNullPtrErr;
  if (const ZorStatus status = zor::CheckLengths(len1, len2)) return status;
  const auto [shorter, longer] = std::minmax(len1, len2);
  const std::optional<zor::Cut> cut = zor::ChooseCut(longer, shorter);
  *size = cut ? std::max(zor::Workspace<float>(*cut).elements, zor::Workspace<double>(*cut).elements)
              : zor::DirectWorkSize(longer, shorter);
  return zorStsNoErr;
}

template <class T>
ZorStatus zorsConvolve(const T* src1, int len1, const T* src2, int len2, T* dst, T* work) {
  if (!src1 || !src2 || !dst || !work) return zorStsNullPtrErr;
  return zor::Run<zor::Correlation, T>(zor::CheckLengths(len1, len2), [&](auto kernels) {
    std::span<const T> x(src1, len1), h(src2, len2);
    if (len1 < len2) std::swap(x, h);
    const std::optional<zor::Cut> cut = zor::ChooseCut(x.size(), h.size());
    cut ? zor::ConvolveByFft(*cut, x, h, dst, work) : zor::ConvolveDirectly(kernels, x, h, dst, work);
  });
}

template ZorStatus zorsConvolve(const float*, int, const float*, int, float*, float*);
template ZorStatus zorsConvolve(const double*, int, const double*, int, double*, double*);
