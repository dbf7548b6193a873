// Linear convolution of float and double signals.
#pragma once

#include <cstddef>

#include "zor/Status.h"

/// The elements of work buffer that zorsConvolve needs, whichever the element type.
ZorStatus zorsConvolveGetBufferSize(int len1, int len2, std::size_t* size);

/// Writes len1 + len2 - 1 outputs. dst and work overlap nothing.
template <class T>
ZorStatus zorsConvolve(const T* src1, int len1, const T* src2, int len2, T* dst, T* work);
