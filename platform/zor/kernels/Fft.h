#pragma once

#include <cstddef>

#include "zor/Path.h"

namespace zor {

enum class FftLayout { Interleaved, Split, Real };

/// The twiddle factors of a transform down the columns of a matrix; see fft/Columns.h.
struct FftColumns {
  std::size_t length;
  const void* lastPass;
  const void* middlePasses;
};

/// The tables of one transform, laid out for one path. They are only read once they are built.
struct FftPlan {
  std::size_t n;  // The complex points: half of a real transform's length, rounded down.
  const void* firstStep;
  FftColumns columns[2];  // By step.
  const void* untangling;
};

struct FftSizes {
  std::size_t tables, work;
};

/// The tables and `work` start on a 64-byte boundary.
template <Path, class T>
struct Fft {
  /// With null `tables`, only measures.
  static FftSizes Plan(FftLayout layout, int order, FftPlan& plan, void* tables);

  static void Forward(const FftPlan& plan, const T* src, T* dst, void* work);
  static void Inverse(const FftPlan& plan, const T* src, T* dst, void* work);
  static void ForwardSplit(const FftPlan& plan, const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, void* work);
  static void InverseSplit(const FftPlan& plan, const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, void* work);
  static void ForwardReal(const FftPlan& plan, const T* src, T* dst, void* work);
  static void InverseReal(const FftPlan& plan, const T* src, T* dst, void* work);
};

}  // namespace zor
