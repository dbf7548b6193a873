#include "zor/Convolution.h"

#include <boost/shared_ptr.hpp>

#include "quavel/Wrapper.h"
#include "quavel/utility.h"
#include "zor/Memory.h"
#include "zor/Resampling.h"

namespace quavel::utility {
namespace {

template <class T>
void ConvolveWithOwnBuffer(unsigned int len1, const T* src1, unsigned int len2, const T* src2, T* dst) {
  const unsigned long long size = ConvolutionWorkBufferSize(len1, len2);
  if (!src1 || !src2 || !dst || size == 0 || size > INT_MAX) return;
  try {
    const boost::shared_ptr<T> work(zorsMalloc<T>(static_cast<int>(size)), zorsFree);
    Convolve(len1, src1, len2, src2, dst, work.get());
  } catch (const std::bad_alloc&) {
    // No memory for the owner's own record is a refusal, like none for the buffer.
  }
}

// An unsigned int may be accessed as an int.
int* Phase(unsigned int* phase) { return reinterpret_cast<int*>(phase); }

}  // namespace

unsigned long long ConvolutionWorkBufferSize(unsigned int len1, unsigned int len2) {
  std::size_t size = 0;
  zorsConvolveGetBufferSize(Length(len1), Length(len2), &size);
  return size;
}

void Convolve(unsigned int len1, const float* src1, unsigned int len2, const float* src2, float* dst, float* work) {
  zorsConvolve(src1, Length(len1), src2, Length(len2), dst, work);
}
void Convolve(unsigned int len1, const double* src1, unsigned int len2, const double* src2, double* dst, double* work) {
  zorsConvolve(src1, Length(len1), src2, Length(len2), dst, work);
}

void Convolve(unsigned int len1, const float* src1, unsigned int len2, const float* src2, float* dst) {
  ConvolveWithOwnBuffer(len1, src1, len2, src2, dst);
}
void Convolve(unsigned int len1, const double* src1, unsigned int len2, const double* src2, double* dst) {
  ConvolveWithOwnBuffer(len1, src1, len2, src2, dst);
}

void UpSample(unsigned int len, const float* src, float* dst, unsigned int factor, unsigned int* phase) {
  zorsSampleUp(src, Length(len), dst, Length(factor), Phase(phase));
}
void UpSample(unsigned int len, const double* src, double* dst, unsigned int factor, unsigned int* phase) {
  zorsSampleUp(src, Length(len), dst, Length(factor), Phase(phase));
}

void DownSample(unsigned int len, const float* src, float* dst, unsigned int factor, unsigned int* phase) {
  zorsSampleDown(src, Length(len), dst, Length(factor), Phase(phase));
}
void DownSample(unsigned int len, const double* src, double* dst, unsigned int factor, unsigned int* phase) {
  zorsSampleDown(src, Length(len), dst, Length(factor), Phase(phase));
}

}  // namespace quavel::utility
