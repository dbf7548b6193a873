#include "zor/Convolution.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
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
    kernels.Slide({window, taps, h.size()}, dst + done, count);
  }

  // The padding is harmless unless a tap is not finite. Every tap meets it in the first output or in the last.
  if (!std::isnan(dst[0]) && !std::isnan(dst[total - 1])) return;
  for (size_t count = 1; count <= edge; ++count) {
    dst[count - 1] = kernels.Dot({x.data(), taps + h.size() - count, count});
    dst[total - count] = kernels.Dot({x.data() + x.size() - count, taps, count});
  }
}

// ---- By overlap and add

constexpr size_t kAlwaysDirect = 32;
constexpr int kMaxOrder = 25;  // Keeps the work buffer within what zorsMalloc gives.

// The lengths of the pieces of x and of h whose convolution fills a transform. Only a vast h has more than one.
struct Pieces {
  size_t x, h;
  Pieces(int order, size_t shorter) : h(std::min(shorter, size_t{1} << (order - 1))) {
    x = (size_t{1} << order) - h + 1;
  }
};

// The order of the transforms that do the work soonest, or 0 if the direct form beats them all.
int ChooseOrder(size_t longer, size_t shorter) {
  if (shorter <= kAlwaysDirect) return 0;
  // Measured, in the time of one product of the direct form.
  const double perTransform = 2000, perPointAndOrder = ActivePath() == Path::Avx512 ? 3 : 2;
  double leastCost = static_cast<double>(longer + shorter) * shorter;
  int best = 0;
  const int highest = std::min<int>(std::bit_width(longer + shorter - 2), kMaxOrder);
  for (int order = std::min<int>(std::bit_width(2 * shorter - 1), highest); order <= highest; ++order) {
    const Pieces pieces(order, shorter);
    const size_t ofX = (longer - 1) / pieces.x + 1, ofH = (shorter - 1) / pieces.h + 1;
    const double transforms = 1 + ofH * (1 + 2 * ofX);  // Making the tables counts as one.
    const double cost = transforms * (perTransform + perPointAndOrder * order * (size_t{1} << order));
    if (cost < leastCost) leastCost = cost, best = order;
  }
  return best;
}

// Where things go in the work buffer, in bytes from its first aligned address. The spectrum of h comes first.
template <class T>
struct FftWorkspace {
  size_t block, spec, scratch, elements;

  explicit FftWorkspace(int order) {
    int specSize = 0, scratchSize = 0;
    zorsFFTGetSize<ZorsFFTSpec_Real<T>>(order, &specSize, &scratchSize);
    block = (sizeof(T) << order) + kAlignment;
    spec = 2 * block;
    scratch = spec + specSize;
    elements = (kAlignment + scratch + scratchSize) / sizeof(T);
  }
};

template <class T>
void ConvolveByFft(int order, std::span<const T> x, std::span<const T> h, T* dst, T* work) {
  const FftWorkspace<T> at(order);
  auto* const bytes = static_cast<unsigned char*>(AlignUp(reinterpret_cast<unsigned char*>(work)));
  T *const response = reinterpret_cast<T*>(bytes), *const block = reinterpret_cast<T*>(bytes + at.block);
  ZorsFFTSpec_Real<T>* spec = nullptr;
  zorsFFTInit(&spec, order, bytes + at.spec);

  const size_t n = size_t{1} << order;
  const auto transformPiece = [&](std::span<const T> source, size_t start, size_t most, T* spectrum) {
    const size_t count = std::min(source.size() - start, most);
    CopyPadded(source.subspan(start, count), 0, {spectrum, n});
    zorsFFTFwd_RToCCS(spectrum, spectrum, spec, bytes + at.scratch);
    return count;
  };
  const auto bins = [](T* spectrum) { return reinterpret_cast<std::complex<T>*>(spectrum); };

  const Pieces pieces(order, h.size());
  size_t written = 0;
  for (size_t j = 0; j < h.size(); j += pieces.h) {
    const size_t edge = transformPiece(h, j, pieces.h, response) - 1;
    for (size_t i = 0; i < x.size(); i += pieces.x) {
      const size_t count = transformPiece(x, i, pieces.x, block) + edge, overlap = std::min(written - i - j, count);
      zorsMul(bins(response), bins(block), bins(block), static_cast<int>(n / 2 + 1));
      zorsFFTInv_CCSToR(block, block, spec, bytes + at.scratch);
      zorsAdd(block, dst + i + j, dst + i + j, static_cast<int>(overlap));
      std::copy(block + overlap, block + count, dst + written);
      written += count - overlap;
    }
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
  const int order = zor::ChooseOrder(longer, shorter);
  *size = order ? std::max(zor::FftWorkspace<float>(order).elements, zor::FftWorkspace<double>(order).elements)
                : zor::DirectWorkSize(longer, shorter);
  return zorStsNoErr;
}

template <class T>
ZorStatus zorsConvolve(const T* src1, int len1, const T* src2, int len2, T* dst, T* work) {
  if (!src1 || !src2 || !dst || !work) return zorStsNullPtrErr;
  return zor::Run<zor::Correlation, T>(zor::CheckLengths(len1, len2), [&](auto kernels) {
    std::span<const T> x(src1, len1), h(src2, len2);
    if (len1 < len2) std::swap(x, h);
    const int order = zor::ChooseOrder(x.size(), h.size());
    order ? zor::ConvolveByFft(order, x, h, dst, work) : zor::ConvolveDirectly(kernels, x, h, dst, work);
  });
}

template ZorStatus zorsConvolve(const float*, int, const float*, int, float*, float*);
template ZorStatus zorsConvolve(const double*, int, const double*, int, double*, double*);
