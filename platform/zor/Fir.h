// Direct-form FIR filters on float and double. The single-rate filter is the multi-rate one with both factors 1.
#pragma once

#include <cstddef>

#include "zor/Memory.h"
#include "zor/Status.h"
#include "zor/kernels/Correlation.h"

/// Input n stands at n * up + upPhase on the grid that the taps run over, and output i at i * down + downPhase.
struct ZorFIRRates {
  int up = 1, upPhase = 0, down = 1, downPhase = 0;
};

/// The taps and the delay line of a filter.
template <class T>
struct ZorsFIRSpec {
  zor::Path path{};
  ZorFIRRates rates;
  std::size_t tapsLen = 0;

  zor::Block<T> rows;
  zor::Polyphase<T> polyphase{};
  zor::Block<T> bandTaps;  // Null unless the band is the faster form.
  zor::Band<T> band{};

  // With small factors, the outputs fall into `streams` interleaved streams of one phase each, over inputs dealt into
  // `planes` planes, so that each stream is a single-rate filter on the planes. No streams unless this is the form.
  std::size_t streams = 0, planes = 0;
  zor::Block<T> dealtRows;     // The rows with the taps of each plane together, if there are planes to deal to.
  zor::Block<T> dealt, woven;  // The planes of a chunk and its delay line; a piece of each stream, if need be.
  std::size_t planeSize = 0;

  // Inputs are appended to `line`, a chunk at a time, so that they follow the delay line without a seam.
  zor::Block<T> line;
  std::size_t depth = 0;  // Of the delay line, which ends at line[end]: tapsLen / up, rounded up.
  std::size_t end = 0, chunk = 0, lineSize = 0;
};

/// Allocates, and starts with a delay line of zeros. After a failure `spec` is only fit to be destroyed.
template <class T>
ZorStatus zorsFIRInit(const T* taps, int tapsLen, ZorFIRRates rates, ZorsFIRSpec<T>* spec);

/// For a single-rate filter.
template <class T>
ZorStatus zorsFIRSetTaps(const T* taps, ZorsFIRSpec<T>* spec);

/// The newest len values of the delay line, oldest first. A null src stands for zeros.
template <class T>
ZorStatus zorsFIRGetDlyLine(T* dst, int len, const ZorsFIRSpec<T>* spec);
template <class T>
ZorStatus zorsFIRSetDlyLine(const T* src, int len, ZorsFIRSpec<T>* spec);

/// Turns numIters * down inputs into numIters * up outputs. dst may be src if up <= down.
template <class T>
ZorStatus zorsFIR(const T* src, T* dst, int numIters, ZorsFIRSpec<T>* spec);

/// The output of a single-rate filter if x came next. The delay line stays as it is.
template <class T>
ZorStatus zorsFIRPeek(T x, T* dst, ZorsFIRSpec<T>* spec);
