#include "zor/Fir.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "zor/Entry.h"
#include "zor/Layout.h"

namespace zor {
namespace {

using std::size_t;

constexpr size_t kChunk = 1024;
// Beyond these the band is faster: dealing and weaving cost more, and the filters on the planes grow short.
constexpr size_t kMostStreams = 2, kMostPlanes = 2;
constexpr size_t kPiece = 256;             // Outputs of a stream that are woven at a time.
constexpr size_t kMaxBandBytes = 1 << 20;  // A larger one would come from beyond the caches.

constexpr size_t DivideUp(size_t a, size_t b) { return (a + b - 1) / b; }
constexpr size_t RoundUp(size_t a, size_t multiple) { return DivideUp(a, multiple) * multiple; }

template <class T>
constexpr size_t WholeCacheLines(size_t count) {
  return RoundUp(count, kAlignment / sizeof(T));
}

bool IsSingleRate(ZorFIRRates rates) { return rates.up == 1 && rates.down == 1; }

template <class T>
Block<T> Zeros(size_t count) {
  Block<T> block(count <= INT_MAX ? zorsMalloc<T>(static_cast<int>(count)) : nullptr);
  if (block) std::fill_n(block.get(), count, T{0});
  return block;
}

// ---- Setting up

GridStep StepOver(size_t outputs, ZorFIRRates rates) {
  const size_t places = outputs * rates.down, up = rates.up;
  return {places / up, places % up, up};
}

// The position of an output that falls `place` places into the group of input x[0], which is at upPhase.
template <class T>
Position<T> PositionAt(const T* x, size_t place, ZorFIRRates rates) {
  const unsigned int up = rates.up, afterPrevious = place + up - rates.upPhase;
  return {x - 1 + afterPrevious / up, afterPrevious % up};
}

// The shape of the filter's band; no columns if it would be too large, or so empty that dot products are faster.
template <class T>
Band<T> PlanBand(const ZorsFIRSpec<T>& spec, size_t lanes, size_t group) {
  const size_t divisor = std::gcd(spec.rates.up, spec.rates.down);
  const size_t up = spec.rates.up / divisor, down = spec.rates.down / divisor;
  const size_t columns = RoundUp(spec.depth + DivideUp((lanes - 1) * down, up), group);
  if (up > spec.tapsLen || columns > 2 * spec.depth + 6 * lanes) return {};

  // A short period is repeated until it nearly fills its vectors.
  size_t outputs = up;
  while (outputs < 8 * lanes && 16 * (RoundUp(outputs, lanes) - outputs) >= RoundUp(outputs, lanes)) outputs += up;
  if (RoundUp(outputs, lanes) * columns > kMaxBandBytes / sizeof(T)) return {};
  return {nullptr, columns, outputs / up * down, outputs, StepOver(lanes, spec.rates)};
}

template <class T>
void FillRows(const T* taps, ZorsFIRSpec<T>& spec) {
  const size_t up = spec.rates.up;
  if (up == 1) return void(zorsFlip(taps, spec.rows.get(), static_cast<int>(spec.tapsLen)));
  for (size_t phase = 0; phase < std::min(up, spec.tapsLen); ++phase) {
    T* row = spec.rows.get() + phase * spec.polyphase.rowStride;
    for (size_t k = spec.polyphase.RowLength(phase); k-- > 0;) *row++ = taps[phase + k * up];
  }
}

// Each row with its taps dealt into the planes: those of every `planes`-th input together, in order.
template <class T>
void DealRows(ZorsFIRSpec<T>& spec) {
  for (size_t phase = 0; phase < std::min<size_t>(spec.rates.up, spec.tapsLen); ++phase) {
    const T* row = spec.rows.get() + phase * spec.polyphase.rowStride;
    T* dealt = spec.dealtRows.get() + phase * spec.polyphase.rowStride;
    for (size_t plane = 0, count = spec.polyphase.RowLength(phase); plane < spec.planes; ++plane) {
      for (size_t k = plane; k < count; k += spec.planes) *dealt++ = row[k];
    }
  }
}

template <class T>
void FillBand(ZorsFIRSpec<T>& spec, size_t lanes, size_t group) {
  Position<T> position = PositionAt(spec.line.get() + spec.end, spec.rates.downPhase, spec.rates);
  const T* firstColumn = nullptr;
  for (size_t i = 0; i < spec.band.outputs; ++i, position.Advance(spec.polyphase.step)) {
    const size_t lane = i % lanes;
    if (lane == 0) firstColumn = position.newest + 1 - spec.depth;
    const Terms<T> terms = spec.polyphase.At(position);
    T* const taps = spec.bandTaps.get() + (i - lane) * spec.band.columns;
    T* const lanesTaps = taps + lane % group * lanes + lane / group * group;
    for (size_t k = 0, column = terms.x - firstColumn; k < terms.count; ++k, ++column) {
      lanesTaps[column / group * group * lanes + column % group] = terms.taps[k];
    }
  }
}

// ---- Filtering

// Puts up to a chunk of inputs behind the delay line and returns their place. The line only moves when it is full.
template <class T>
const T* Append(const T* src, size_t count, ZorsFIRSpec<T>& spec) {
  T* const line = spec.line.get();
  const size_t front = WholeCacheLines<T>(spec.depth);
  if (spec.end + count > front + spec.chunk) {
    std::copy_n(line + spec.end - spec.depth, spec.depth, line + front - spec.depth);
    spec.end = front;
  }
  return std::copy_n(src, count, line + spec.end) - count;
}

template <Path P, class T>
Layout<P, T> LayoutFor(Correlation<P, T>) {
  return {};
}

// The outputs of a chunk as streams: output s + j * streams is output j of stream s, whose inputs move on by `planes`
// from one to the next, and whose taps are those of one phase. The inputs are dealt into the planes, so that the
// stream is a single-rate filter on each plane, and the streams are woven together: as they are
// computed, or a piece at a time.
template <class T, class Kernels>
void FilterStreams(Kernels kernels, ZorsFIRSpec<T>& spec, const T* x, size_t count, size_t first, size_t outputs,
                   T* dst) {
  const auto layout = LayoutFor(kernels);
  const size_t streams = spec.streams, planes = spec.planes;
  const T* const oldest = x - spec.depth;
  const T* plane[kMostPlanes] = {oldest};
  if (planes > 1) {
    T* dealt[kMostPlanes];
    for (size_t p = 0; p < planes; ++p) plane[p] = dealt[p] = spec.dealt.get() + p * spec.planeSize;
    const size_t inputs = spec.depth + count, frames = inputs / planes;
    layout.Deinterleave(oldest, planes, dealt, frames);
    for (size_t p = 0; p < inputs % planes; ++p) dealt[p][frames] = oldest[frames * planes + p];
  }

  Terms<T> terms[kMostStreams][kMostPlanes];
  size_t lengths[kMostStreams];
  Position<T> position = PositionAt(x, first, spec.rates);
  for (size_t s = 0; s < streams; ++s, position.Advance(spec.polyphase.step)) {
    const Terms<T> all = spec.polyphase.At(position);
    const T* taps = (planes > 1 ? spec.dealtRows.get() : spec.rows.get()) + (all.taps - spec.rows.get());
    const size_t at = all.x - oldest;
    for (size_t k = 0; k < planes; ++k) {
      const size_t taken = k < all.count ? DivideUp(all.count - k, planes) : 0;
      terms[s][k] = {plane[(at + k) % planes] + (at + k) / planes, taps, taken};
      taps += taken;
    }
    lengths[s] = DivideUp(outputs - s, streams);
  }
  if (streams == 1) return kernels.Slide(terms[0], planes, dst, lengths[0]);
  if constexpr (Kernels::kWeaves) {
    // Two streams have one plane, as their numbers of phases and planes have no common factor.
    const Terms<T> both[] = {terms[0][0], terms[1][0]};
    kernels.SlideWoven(both, dst, lengths[1]);
    const Terms<T>& first = terms[0][0];
    if (lengths[0] > lengths[1]) dst[2 * lengths[1]] = kernels.Dot({first.x + lengths[1], first.taps, first.count});
    return;
  }

  for (size_t done = 0; done < lengths[0]; done += kPiece, dst += kPiece * streams) {
    const T* woven[kMostStreams];
    size_t length[kMostStreams];
    for (size_t s = 0; s < streams; ++s) {
      Terms<T> piece[kMostPlanes];
      for (size_t k = 0; k < planes; ++k) piece[k] = {terms[s][k].x + done, terms[s][k].taps, terms[s][k].count};
      T* const out = spec.woven.get() + s * kPiece;
      length[s] = std::min(kPiece, lengths[s] - done);
      kernels.Slide(piece, planes, out, length[s]);
      woven[s] = out;
    }
    // The first streams may have one output more than the last.
    const size_t frames = length[streams - 1];
    layout.Interleave(woven, streams, dst, frames);
    for (size_t s = 0; s < streams && length[s] > frames; ++s) dst[frames * streams + s] = woven[s][frames];
  }
}

// Filters the `count` newest inputs, which start at x, and returns the number of their outputs. `place` is where the
// next output falls, counted from the start of the next input's group of `up` places.
template <class T, class Kernels>
size_t Resample(Kernels kernels, ZorsFIRSpec<T>& spec, const T* x, size_t count, size_t& place, T* dst) {
  const size_t up = spec.rates.up, down = spec.rates.down, outputs = (count * up + down - 1 - place) / down;
  const size_t first = std::exchange(place, place + outputs * down - count * up);
  if (outputs == 0) return 0;

  if (spec.streams && outputs >= spec.streams * kernels.kVector) {
    FilterStreams(kernels, spec, x, count, first, outputs, dst);
    return outputs;
  }
  const Position<T> position = PositionAt(x, first, spec.rates);
  if (spec.bandTaps && 2 * outputs > kernels.kVector) {
    if (kernels.Multiply(spec.band, {position.newest + 1 - spec.depth, position.phase}, dst, outputs)) return outputs;
    // A zero of the band may have met a sample that is not finite, so the chunk is done again without the zeros.
    // Leftovers past the end are cleared, lest one of them cause this in every call.
    std::fill(spec.line.get() + spec.end, spec.line.get() + spec.lineSize, T{0});
  }
  kernels.Walk(spec.polyphase, position, dst, outputs);
  return outputs;
}

}  // namespace
}  // namespace zor

template <class T>
ZorStatus zorsFIRInit(const T* taps, int tapsLen, ZorFIRRates rates, ZorsFIRSpec<T>* spec) {
  using namespace zor;
  if (const ZorStatus status = Check(tapsLen, taps, spec)) return status;
  if (rates.upPhase < 0 || rates.upPhase >= rates.up) return zorStsBadArgErr;
  if (rates.downPhase < 0 || rates.downPhase >= rates.down) return zorStsBadArgErr;

  const size_t len = tapsLen, up = rates.up, depth = DivideUp(len, up);
  spec->path = ActivePath();
  spec->rates = rates;
  spec->tapsLen = len;
  spec->depth = depth;

  // Aligning short rows would multiply their memory.
  const size_t rowStride = depth * sizeof(T) < kAlignment ? depth : WholeCacheLines<T>(depth);
  spec->rows = Zeros<T>(std::min(up, len) * rowStride);
  if (!spec->rows) return zorStsMemAllocErr;
  spec->polyphase = {spec->rows.get(), rowStride, len / up, len % up, StepOver(1, rates)};
  FillRows(taps, *spec);

  const size_t divisor = std::gcd(rates.up, rates.down), streams = up / divisor, planes = rates.down / divisor;
  if (!IsSingleRate(rates) && streams <= kMostStreams && planes <= kMostPlanes) {
    spec->streams = streams;
    spec->planes = planes;
    if (planes > 1) {
      spec->dealtRows = Zeros<T>(std::min(up, len) * rowStride);
      spec->planeSize = DivideUp(depth + kChunk, planes);
      spec->dealt = Zeros<T>(planes * spec->planeSize);
      if (!spec->dealtRows || !spec->dealt) return zorStsMemAllocErr;
      DealRows(*spec);
    }
    const bool weaves = RunOn<Correlation, T>(spec->path, [](auto kernels) { return kernels.kWeaves; });
    if (streams > 1 && !weaves) {
      spec->woven = Zeros<T>(streams * kPiece);
      if (!spec->woven) return zorStsMemAllocErr;
    }
  }

  // A band needs every chunk to start a period, and reads on past the last input.
  const auto [lanes, group] =
      RunOn<Correlation, T>(spec->path, [](auto kernels) { return std::pair(kernels.kVector, kernels.kBandColumns); });
  Band<T>& band = spec->band = IsSingleRate(rates) || spec->streams ? Band<T>{} : PlanBand(*spec, lanes, group);
  spec->end = WholeCacheLines<T>(depth);
  spec->chunk = band.columns ? RoundUp(kChunk, 8 * band.inputs) : kChunk;
  spec->lineSize = spec->end + spec->chunk + band.inputs + band.columns;
  spec->line = Zeros<T>(spec->lineSize);
  if (!spec->line) return zorStsMemAllocErr;

  if (band.columns) {
    spec->bandTaps = Zeros<T>(RoundUp(band.outputs, lanes) * band.columns);
    if (!spec->bandTaps) return zorStsMemAllocErr;
    band.taps = spec->bandTaps.get();
    FillBand(*spec, lanes, group);
  }
  return zorStsNoErr;
}

template <class T>
ZorStatus zorsFIRSetTaps(const T* taps, ZorsFIRSpec<T>* spec) {
  if (!taps || !spec) return zorStsNullPtrErr;
  if (!zor::IsSingleRate(spec->rates)) return zorStsBadArgErr;
  zor::FillRows(taps, *spec);
  return zorStsNoErr;
}

template <class T>
ZorStatus zorsFIRGetDlyLine(T* dst, int len, const ZorsFIRSpec<T>* spec) {
  if (const ZorStatus status = zor::Check(len, spec)) return status;
  if (static_cast<std::size_t>(len) > spec->depth) return zorStsSizeErr;
  return zorsCopy(spec->line.get() + spec->end - len, dst, len);
}

template <class T>
ZorStatus zorsFIRSetDlyLine(const T* src, int len, ZorsFIRSpec<T>* spec) {
  if (const ZorStatus status = zor::Check(len, spec)) return status;
  if (static_cast<std::size_t>(len) > spec->depth) return zorStsSizeErr;
  T* const newest = spec->line.get() + spec->end - len;
  return src ? zorsCopy(src, newest, len) : zorsZero(newest, len);
}

template <class T>
ZorStatus zorsFIR(const T* src, T* dst, int numIters, ZorsFIRSpec<T>* spec) {
  if (const ZorStatus status = zor::Check(numIters, src, dst, spec)) return status;
  const std::size_t iterations = numIters, inputs = iterations * spec->rates.down;
  if (inputs > INT_MAX || iterations * spec->rates.up > INT_MAX) return zorStsSizeErr;

  zor::RunOn<zor::Correlation, T>(spec->path, [&](auto kernels) {
    std::size_t place = spec->rates.downPhase;
    for (std::size_t done = 0; done < inputs; done += spec->chunk) {
      const std::size_t count = std::min(inputs - done, spec->chunk);
      const T* x = zor::Append(src + done, count, *spec);
      spec->end += count;
      if (zor::IsSingleRate(spec->rates)) {
        const zor::Terms<T> terms = spec->polyphase.At({x, 0});
        kernels.Slide(&terms, 1, dst + done, count);
      } else {
        dst += zor::Resample(kernels, *spec, x, count, place, dst);
      }
    }
  });
  return zorStsNoErr;
}

template <class T>
ZorStatus zorsFIRPeek(T x, T* dst, ZorsFIRSpec<T>* spec) {
  if (!dst || !spec) return zorStsNullPtrErr;
  const zor::Terms<T> terms = spec->polyphase.At({zor::Append(&x, 1, *spec), 0});
  *dst = zor::RunOn<zor::Correlation, T>(spec->path, [&](auto kernels) { return kernels.Dot(terms); });
  return zorStsNoErr;
}

template ZorStatus zorsFIRInit(const float*, int, ZorFIRRates, ZorsFIRSpec<float>*);
template ZorStatus zorsFIRInit(const double*, int, ZorFIRRates, ZorsFIRSpec<double>*);
template ZorStatus zorsFIRSetTaps(const float*, ZorsFIRSpec<float>*);
template ZorStatus zorsFIRGetDlyLine(float*, int, const ZorsFIRSpec<float>*);
template ZorStatus zorsFIRSetDlyLine(const float*, int, ZorsFIRSpec<float>*);
template ZorStatus zorsFIRSetDlyLine(const double*, int, ZorsFIRSpec<double>*);
template ZorStatus zorsFIR(const float*, float*, int, ZorsFIRSpec<float>*);
template ZorStatus zorsFIR(const double*, double*, int, ZorsFIRSpec<double>*);
template ZorStatus zorsFIRPeek(float, float*, ZorsFIRSpec<float>*);
