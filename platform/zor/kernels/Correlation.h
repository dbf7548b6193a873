// Sums of products of taps and samples: what FIR filters and direct convolution are made of.
#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

/// The sum over k < count of taps[k] * x[k]. The taps are in reverse, so that both arrays run from old to new.
template <class T>
struct Terms {
  const T* x;
  const T* taps;
  std::size_t count;
};

/// A distance on the grid of a multi-rate filter, which has `up` places to each input.
struct GridStep {
  std::size_t inputs, places, up;
};

/// Where an output falls on that grid: `phase` places after the newest input that it uses.
template <class T>
struct Position {
  const T* newest;
  std::size_t phase;

  void Advance(GridStep step) {
    const bool carry = phase + step.places >= step.up;
    phase += carry ? step.places - step.up : step.places;
    newest += step.inputs + carry;
  }
};

/// A filter's taps h, sorted by phase. An output of phase p uses only h[p], h[p + up], ..., which make up row p.
template <class T>
struct Polyphase {
  const T* rows;  // A phase without taps has none.
  std::size_t rowStride;
  std::size_t shortRow, longRows;  // A row has shortRow taps, and the first longRows have one more.
  GridStep step;                   // From one output to the next.

  std::size_t RowLength(std::size_t phase) const { return shortRow + (phase < longRows); }

  Terms<T> At(Position<T> position) const {
    const std::size_t count = RowLength(position.phase);
    return {position.newest + 1 - count, rows + (count ? position.phase : 0) * rowStride, count};
  }
};

/// The same filter as a band matrix, which takes one period of inputs to one period of outputs. Each vector of outputs
/// has `columns` columns of taps, one for each input that any of its lanes uses, with zeros in the other lanes.
/// They come in groups of k = Correlation::kBandColumns, as k vectors: output j of the vector of outputs is in vector
/// j % k, whose lanes j / k * k to j / k * k + k - 1 hold its taps for the k inputs of the group.
template <class T>
struct Band {
  const T* taps;
  std::size_t columns;
  std::size_t inputs, outputs;  // In a period.
  GridStep step;                // From one vector of outputs to the next.
};

/// Only Multiply forms products that belong to no output. dst overlaps nothing.
template <Path P, class T>
struct Correlation {
  static constexpr std::size_t kVector = (P == Path::Avx512 ? 64 : 32) / sizeof(T);
  /// The columns of a group of the band; AVX2 has too few registers for groups of 4.
  static constexpr std::size_t kBandColumns = P == Path::Avx512 ? 4 : 2;
  /// Whether SlideWoven is the faster way to two streams; AVX2 has too few registers for the taps of both.
  static constexpr bool kWeaves = P == Path::Avx512;

  static T Dot(const Terms<T>& terms);

  /// dst[i] = the sum of the terms of all `count` planes, with each x moved on by i.
  static void Slide(const Terms<T>* planes, std::size_t count, T* dst, std::size_t n);

  /// dst[2 * i + s] = the sum of the terms of stream s, with its x moved on by i, for both streams. Their samples
  /// overlap, or most of them are loaded twice.
  static void SlideWoven(const Terms<T>* streams, T* dst, std::size_t n);

  /// n outputs from `position` on, each as a dot product.
  static void Walk(const Polyphase<T>& filter, Position<T> position, T* dst, std::size_t n);

  /// n outputs from the start of a period on; position.newest stands for the input of the first column. Returns false
  /// if an output is NaN, which the zeros may have caused. Reads the inputs of a whole period even if n cuts it.
  static bool Multiply(const Band<T>& band, Position<T> position, T* dst, std::size_t n);
};

}  // namespace zor
