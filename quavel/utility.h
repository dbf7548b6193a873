// quavel::utility: arithmetic, elementary functions, statistics, conversions, windows and convolution on arrays.
//
// Unless a function says otherwise:
//  - len counts elements; a complex number is one element. Arrays need no alignment beyond their element's.
//  - A destination may be one of the sources, but must not overlap one in any other way.
//  - A call with a null pointer, or a len of 0 or of 2^31 and more, is refused. A refused call reports nothing: it
//    leaves its arrays untouched and returns normally, with 0 if it has a result.
//  - It allocates nothing, takes no lock, keeps no state and leaves the floating-point modes alone, so any number of
//    threads, real-time ones included, may call it at once.
//  - Accuracies hold in the default floating-point modes. "Epsilon" is std::numeric_limits<T>::epsilon().
#pragma once

#include <complex>

#include "tolmicore/Export.h"
#include "tolmicore/Types.h"

#ifdef QUAVEL_BUILDING
#define QUAVEL_API TOLMICORE_EXPORT
#else
#define QUAVEL_API TOLMICORE_IMPORT
#endif

namespace quavel::utility {

// ---------------------------------------------------------------------------------------------------------------------
// Arithmetic
//
// Real results are correctly rounded, the Add...Product forms as one fused operation. Complex results are within 4
// epsilons of their magnitude, those of AddProduct of their terms'. Complex division is Smith's method.

/// dst[i] = a[i] + b[i]
QUAVEL_API void Add(unsigned int len, const float* a, const float* b, float* dst);
QUAVEL_API void Add(unsigned int len, const double* a, const double* b, double* dst);
QUAVEL_API void Add(unsigned int len, const std::complex<float>* a, const std::complex<float>* b,
                    std::complex<float>* dst);
QUAVEL_API void Add(unsigned int len, const std::complex<double>* a, const std::complex<double>* b,
                    std::complex<double>* dst);

/// srcDst[i] += src[i]
QUAVEL_API void Add_InPlace(unsigned int len, const float* src, float* srcDst);
QUAVEL_API void Add_InPlace(unsigned int len, const double* src, double* srcDst);
QUAVEL_API void Add_InPlace(unsigned int len, const std::complex<float>* src, std::complex<float>* srcDst);
QUAVEL_API void Add_InPlace(unsigned int len, const std::complex<double>* src, std::complex<double>* srcDst);

/// dst[i] = src[i] + c
QUAVEL_API void AddConstant(unsigned int len, const float* src, float c, float* dst);
QUAVEL_API void AddConstant(unsigned int len, const double* src, double c, double* dst);
QUAVEL_API void AddConstant(unsigned int len, const std::complex<float>* src, std::complex<float> c,
                            std::complex<float>* dst);
QUAVEL_API void AddConstant(unsigned int len, const std::complex<double>* src, std::complex<double> c,
                            std::complex<double>* dst);

/// srcDst[i] += c
QUAVEL_API void AddConstant_InPlace(unsigned int len, float* srcDst, float c);
QUAVEL_API void AddConstant_InPlace(unsigned int len, double* srcDst, double c);
QUAVEL_API void AddConstant_InPlace(unsigned int len, std::complex<float>* srcDst, std::complex<float> c);
QUAVEL_API void AddConstant_InPlace(unsigned int len, std::complex<double>* srcDst, std::complex<double> c);

/// srcDst[i] += a[i] * b[i]
QUAVEL_API void AddProduct(unsigned int len, const float* a, const float* b, float* srcDst);
QUAVEL_API void AddProduct(unsigned int len, const double* a, const double* b, double* srcDst);
QUAVEL_API void AddProduct(unsigned int len, const std::complex<float>* a, const std::complex<float>* b,
                           std::complex<float>* srcDst);
QUAVEL_API void AddProduct(unsigned int len, const std::complex<double>* a, const std::complex<double>* b,
                           std::complex<double>* srcDst);

/// srcDst[i] += src[i] * c
QUAVEL_API void AddConstantProduct(unsigned int len, const float* src, float* srcDst, float c);
QUAVEL_API void AddConstantProduct(unsigned int len, const double* src, double* srcDst, double c);

/// dst[i] = b[i] - a[i]. Note the order: the first source is the one subtracted.
QUAVEL_API void Sub(unsigned int len, const float* a, const float* b, float* dst);
QUAVEL_API void Sub(unsigned int len, const double* a, const double* b, double* dst);
QUAVEL_API void Sub(unsigned int len, const std::complex<float>* a, const std::complex<float>* b,
                    std::complex<float>* dst);
QUAVEL_API void Sub(unsigned int len, const std::complex<double>* a, const std::complex<double>* b,
                    std::complex<double>* dst);

/// srcDst[i] -= src[i]
QUAVEL_API void Sub_InPlace(unsigned int len, const float* src, float* srcDst);
QUAVEL_API void Sub_InPlace(unsigned int len, const double* src, double* srcDst);
QUAVEL_API void Sub_InPlace(unsigned int len, const std::complex<float>* src, std::complex<float>* srcDst);
QUAVEL_API void Sub_InPlace(unsigned int len, const std::complex<double>* src, std::complex<double>* srcDst);

/// dst[i] = src[i] - c
QUAVEL_API void SubConstant(unsigned int len, const float* src, float c, float* dst);
QUAVEL_API void SubConstant(unsigned int len, const double* src, double c, double* dst);
QUAVEL_API void SubConstant(unsigned int len, const std::complex<float>* src, std::complex<float> c,
                            std::complex<float>* dst);
QUAVEL_API void SubConstant(unsigned int len, const std::complex<double>* src, std::complex<double> c,
                            std::complex<double>* dst);

/// srcDst[i] -= c
QUAVEL_API void SubConstant_InPlace(unsigned int len, float* srcDst, float c);
QUAVEL_API void SubConstant_InPlace(unsigned int len, double* srcDst, double c);
QUAVEL_API void SubConstant_InPlace(unsigned int len, std::complex<float>* srcDst, std::complex<float> c);
QUAVEL_API void SubConstant_InPlace(unsigned int len, std::complex<double>* srcDst, std::complex<double> c);

/// dst[i] = c - src[i]
QUAVEL_API void SubConstantRev(unsigned int len, const float* src, float c, float* dst);
QUAVEL_API void SubConstantRev(unsigned int len, const double* src, double c, double* dst);
QUAVEL_API void SubConstantRev(unsigned int len, const std::complex<float>* src, std::complex<float> c,
                               std::complex<float>* dst);
QUAVEL_API void SubConstantRev(unsigned int len, const std::complex<double>* src, std::complex<double> c,
                               std::complex<double>* dst);

/// srcDst[i] = c - srcDst[i]
QUAVEL_API void SubConstantRev_InPlace(unsigned int len, float* srcDst, float c);
QUAVEL_API void SubConstantRev_InPlace(unsigned int len, double* srcDst, double c);
QUAVEL_API void SubConstantRev_InPlace(unsigned int len, std::complex<float>* srcDst, std::complex<float> c);
QUAVEL_API void SubConstantRev_InPlace(unsigned int len, std::complex<double>* srcDst, std::complex<double> c);

/// dst[i] = a[i] * b[i]
QUAVEL_API void Mul(unsigned int len, const float* a, const float* b, float* dst);
QUAVEL_API void Mul(unsigned int len, const double* a, const double* b, double* dst);
QUAVEL_API void Mul(unsigned int len, const std::complex<float>* a, const std::complex<float>* b,
                    std::complex<float>* dst);
QUAVEL_API void Mul(unsigned int len, const std::complex<double>* a, const std::complex<double>* b,
                    std::complex<double>* dst);

/// srcDst[i] *= src[i]
QUAVEL_API void Mul_InPlace(unsigned int len, const float* src, float* srcDst);
QUAVEL_API void Mul_InPlace(unsigned int len, const double* src, double* srcDst);
QUAVEL_API void Mul_InPlace(unsigned int len, const std::complex<float>* src, std::complex<float>* srcDst);
QUAVEL_API void Mul_InPlace(unsigned int len, const std::complex<double>* src, std::complex<double>* srcDst);

/// dst[i] = src[i] * c
QUAVEL_API void MulConstant(unsigned int len, const float* src, float* dst, float c);
QUAVEL_API void MulConstant(unsigned int len, const double* src, double* dst, double c);
QUAVEL_API void MulConstant(unsigned int len, const std::complex<float>* src, std::complex<float>* dst,
                            std::complex<float> c);
QUAVEL_API void MulConstant(unsigned int len, const std::complex<double>* src, std::complex<double>* dst,
                            std::complex<double> c);

/// srcDst[i] *= c
QUAVEL_API void MulConstant_InPlace(unsigned int len, float* srcDst, float c);
QUAVEL_API void MulConstant_InPlace(unsigned int len, double* srcDst, double c);
QUAVEL_API void MulConstant_InPlace(unsigned int len, std::complex<float>* srcDst, std::complex<float> c);
QUAVEL_API void MulConstant_InPlace(unsigned int len, std::complex<double>* srcDst, std::complex<double> c);

/// srcDst[i] = srcDst[i] * c * 2^-scaleFactor for any scaleFactor, rounded to nearest with ties to even, and saturated.
QUAVEL_API void MulConstant_InPlace(unsigned int len, short* srcDst, short c, int scaleFactor);

/// dst[i] = b[i] / a[i]. Note the order: the first source is the divisor.
/// A zero divisor gives an infinity or a NaN in that element alone.
QUAVEL_API void Div(unsigned int len, const float* a, const float* b, float* dst);
QUAVEL_API void Div(unsigned int len, const double* a, const double* b, double* dst);
QUAVEL_API void Div(unsigned int len, const std::complex<float>* a, const std::complex<float>* b,
                    std::complex<float>* dst);
QUAVEL_API void Div(unsigned int len, const std::complex<double>* a, const std::complex<double>* b,
                    std::complex<double>* dst);

/// srcDst[i] /= src[i]
QUAVEL_API void Div_InPlace(unsigned int len, const float* src, float* srcDst);
QUAVEL_API void Div_InPlace(unsigned int len, const double* src, double* srcDst);
QUAVEL_API void Div_InPlace(unsigned int len, const std::complex<float>* src, std::complex<float>* srcDst);
QUAVEL_API void Div_InPlace(unsigned int len, const std::complex<double>* src, std::complex<double>* srcDst);

/// dst[i] = src[i] / c, by a true division.
/// Refused if c is zero, or complex and so small that re^2 + im^2 is zero in the element's precision.
QUAVEL_API void DivConstant(unsigned int len, const float* src, float* dst, float c);
QUAVEL_API void DivConstant(unsigned int len, const double* src, double* dst, double c);
QUAVEL_API void DivConstant(unsigned int len, const std::complex<float>* src, std::complex<float>* dst,
                            std::complex<float> c);
QUAVEL_API void DivConstant(unsigned int len, const std::complex<double>* src, std::complex<double>* dst,
                            std::complex<double> c);

/// srcDst[i] /= c. Refuses what DivConstant refuses.
QUAVEL_API void DivConstant_InPlace(unsigned int len, float* srcDst, float c);
QUAVEL_API void DivConstant_InPlace(unsigned int len, double* srcDst, double c);
QUAVEL_API void DivConstant_InPlace(unsigned int len, std::complex<float>* srcDst, std::complex<float> c);
QUAVEL_API void DivConstant_InPlace(unsigned int len, std::complex<double>* srcDst, std::complex<double> c);

/// dst[i] = c / src[i]
QUAVEL_API void DivConstantRev(unsigned int len, float c, const float* src, float* dst);

// ---------------------------------------------------------------------------------------------------------------------
// Elementary functions and thresholds
//
// Zeros, infinities, NaN and arguments outside a function's domain give what they give in C (Annex F); errno is not
// set, and the exception flags mean nothing afterwards. Errors are from the true value and hold over the whole range,
// subnormal numbers included. With the denormal modes on, subnormal arguments and results count as zero and the others
// keep their accuracy. An element's result never depends on its position or its neighbours.

/// dst[i] = |src[i]|
QUAVEL_API void Abs(unsigned int len, const float* src, float* dst);
QUAVEL_API void Abs(unsigned int len, const double* src, double* dst);
QUAVEL_API void Abs_InPlace(unsigned int len, float* srcDst);
QUAVEL_API void Abs_InPlace(unsigned int len, double* srcDst);

/// dst[i] = src[i]^2, correctly rounded.
QUAVEL_API void Sqr(unsigned int len, const float* src, float* dst);
QUAVEL_API void Sqr(unsigned int len, const double* src, double* dst);
QUAVEL_API void Sqr_InPlace(unsigned int len, float* srcDst);
QUAVEL_API void Sqr_InPlace(unsigned int len, double* srcDst);

/// dst[i] = the square root of src[i], correctly rounded.
QUAVEL_API void Sqrt(unsigned int len, const float* src, float* dst);
QUAVEL_API void Sqrt(unsigned int len, const double* src, double* dst);
QUAVEL_API void Sqrt_InPlace(unsigned int len, float* srcDst);
QUAVEL_API void Sqrt_InPlace(unsigned int len, double* srcDst);

/// dst[i] = e^src[i], to less than 1 ulp.
QUAVEL_API void Exp(unsigned int len, const float* src, float* dst);
QUAVEL_API void Exp(unsigned int len, const double* src, double* dst);
QUAVEL_API void Exp_InPlace(unsigned int len, float* srcDst);
QUAVEL_API void Exp_InPlace(unsigned int len, double* srcDst);

/// dst[i] = the natural logarithm of src[i], to less than 1 ulp.
QUAVEL_API void Ln(unsigned int len, const float* src, float* dst);
QUAVEL_API void Ln(unsigned int len, const double* src, double* dst);
QUAVEL_API void Ln_InPlace(unsigned int len, float* srcDst);
QUAVEL_API void Ln_Prec24(unsigned int len, const float* src, float* dst);

/// A faster Ln, within 4 ulp.
QUAVEL_API void Ln_Prec21(unsigned int len, const float* src, float* dst);

/// The fastest Ln, with a relative error of at most 2^-11.
QUAVEL_API void Ln_Prec11(unsigned int len, const float* src, float* dst);

/// dst[i] = a[i]^b[i], to less than 1 ulp. A finite negative base gives NaN unless the exponent is whole or infinite.
QUAVEL_API void Pow(unsigned int len, const float* a, const float* b, float* dst);
QUAVEL_API void Pow(unsigned int len, const double* a, const double* b, double* dst);

/// A faster Pow, with a relative error of at most 2^-26 before a subnormal result is rounded.
QUAVEL_API void Pow_Prec26(unsigned int len, const double* a, const double* b, double* dst);

/// dst[i] = 1 / src[i], correctly rounded.
QUAVEL_API void Inverse(unsigned int len, const float* src, float* dst);
QUAVEL_API void Inverse(unsigned int len, const double* src, double* dst);

/// Inverse with a relative error of at most 2^-26. Faster with AVX-512.
QUAVEL_API void Inverse_Prec26(unsigned int len, const double* src, double* dst);

/// dst[i] = the whole number nearest to src[i]. Halves go away from zero.
QUAVEL_API void Round(unsigned int len, const float* src, float* dst);
QUAVEL_API void Round(unsigned int len, const double* src, double* dst);

/// dst[i] = offset + slope * i, within 1 epsilon at every index: there is no running sum.
QUAVEL_API void VectorSlope(unsigned int len, float* dst, float offset, float slope);
QUAVEL_API void VectorSlope(unsigned int len, double* dst, double offset, double slope);

/// dst[i] = (src[i] - sub) / div, rounded as that expression is, and so within 2 epsilons.
/// Refused if div is zero or subnormal.
QUAVEL_API void Normalize(unsigned int len, const float* src, float* dst, float sub, float div);
QUAVEL_API void Normalize(unsigned int len, const double* src, double* dst, double sub, double div);

// The thresholds compare strictly: an element that equals the level stays as it is, and so does NaN.

/// Raises the elements below level to level.
QUAVEL_API void Threshold_LT_InPlace(unsigned int len, float* srcDst, float level);
QUAVEL_API void Threshold_LT_InPlace(unsigned int len, double* srcDst, double level);

/// Lowers the elements above level to level.
QUAVEL_API void Threshold_GT_InPlace(unsigned int len, float* srcDst, float level);
QUAVEL_API void Threshold_GT_InPlace(unsigned int len, double* srcDst, double level);

/// dst[i] = src[i] < level ? value : src[i]
QUAVEL_API void Threshold_LTVal(unsigned int len, const float* src, float* dst, float level, float value);
QUAVEL_API void Threshold_LTVal(unsigned int len, const double* src, double* dst, double level, double value);
QUAVEL_API void Threshold_LTVal_InPlace(unsigned int len, float* srcDst, float level, float value);
QUAVEL_API void Threshold_LTVal_InPlace(unsigned int len, double* srcDst, double level, double value);

/// dst[i] = src[i] > level ? value : src[i]
QUAVEL_API void Threshold_GTVal(unsigned int len, const float* src, float* dst, float level, float value);
QUAVEL_API void Threshold_GTVal(unsigned int len, const double* src, double* dst, double level, double value);
QUAVEL_API void Threshold_GTVal_InPlace(unsigned int len, float* srcDst, float level, float value);
QUAVEL_API void Threshold_GTVal_InPlace(unsigned int len, double* srcDst, double level, double value);

/// Limits the elements to [low, high]. Refused if low > high.
QUAVEL_API void Trim(unsigned int len, float* data, float low, float high);

/// srcDst[i] = 1 / x, where x is srcDst[i] with its magnitude raised to level if it is below. A zero of either sign
/// becomes +1 / level. Real results are correctly rounded. Complex ones are within 4 epsilons of their magnitude, also
/// where re^2 + im^2 is out of range, and zero if a part is infinite. Refused if level is negative.
QUAVEL_API void Invert_Threshold_InPlace(unsigned int len, float* srcDst, float level);
QUAVEL_API void Invert_Threshold_InPlace(unsigned int len, double* srcDst, double level);
QUAVEL_API void Invert_Threshold_InPlace(unsigned int len, std::complex<float>* srcDst, float level);
QUAVEL_API void Invert_Threshold_InPlace(unsigned int len, std::complex<double>* srcDst, double level);

// ---------------------------------------------------------------------------------------------------------------------
// Complex numbers

/// dst[i] = sqrt(re^2 + im^2), within 2 epsilons, also where the squares would overflow or underflow.
/// As with hypot, an infinite part gives infinity even beside a NaN.
QUAVEL_API void Magnitude(unsigned int len, const float* re, const float* im, float* dst);
QUAVEL_API void Magnitude(unsigned int len, const double* re, const double* im, double* dst);
QUAVEL_API void Magnitude(unsigned int len, const std::complex<float>* src, float* dst);
QUAVEL_API void Magnitude(unsigned int len, const std::complex<double>* src, double* dst);

/// dst[i] = re^2 + im^2, rounded as that expression is, and so within 2 epsilons.
QUAVEL_API void PowerSpectr(unsigned int len, const std::complex<float>* src, float* dst);
QUAVEL_API void PowerSpectr(unsigned int len, const std::complex<double>* src, double* dst);

/// src holds len pairs (re, im), 2 * len floats. magnitude[i] is as in Magnitude. phase[i] = atan2(im, re), in
/// [-pi, pi] and within 4 epsilons, with atan2's results for signed zeros and infinities.
QUAVEL_API void CartToPolar(unsigned int len, const float* src, float* magnitude, float* phase);

/// dst[2i] = magnitude[i] * cos(phase[i]) and dst[2i + 1] = magnitude[i] * sin(phase[i]), each within 4 epsilons of its
/// own true value for every finite phase. Phases beyond +-2^20 take longer.
QUAVEL_API void PolarToCart(unsigned int len, const float* magnitude, const float* phase, float* dst);

// ---------------------------------------------------------------------------------------------------------------------
// Statistics

// ---------------------------------------------------------------------------------------------------------------------
// Layout, data movement and conversions

// ---------------------------------------------------------------------------------------------------------------------
// Windows

// ---------------------------------------------------------------------------------------------------------------------
// Convolution and resampling

// ---------------------------------------------------------------------------------------------------------------------
// Aligned buffers

/// An uninitialised block of n elements on a 64-byte boundary.
/// Null if n is 0, if the block would reach 2^31 bytes, or if the memory has run out. Not for real-time threads.
QUAVEL_API unsigned char* Malloc_Byte(unsigned int n);
QUAVEL_API short* Malloc_Int16(unsigned int n);
QUAVEL_API float* Malloc_Float(unsigned int n);
QUAVEL_API double* Malloc_Double(unsigned int n);
QUAVEL_API std::complex<float>* Malloc_Complex_Float(unsigned int n);
QUAVEL_API std::complex<double>* Malloc_Complex_Double(unsigned int n);

/// Releases a block from any of the Malloc functions; the pointer's type plays no part. Null is ignored.
QUAVEL_API void Free(unsigned char* block);
QUAVEL_API void Free(short* block);
QUAVEL_API void Free(float* block);
QUAVEL_API void Free(double* block);
QUAVEL_API void Free(std::complex<float>* block);
QUAVEL_API void Free(std::complex<double>* block);

// ---------------------------------------------------------------------------------------------------------------------
// Denormal modes
//
// These belong to the calling thread, and govern all its floating-point work, in this library and outside it.

/// Whether subnormal operands are read as zero.
QUAVEL_API void SetDenormalsAreZero(bool on);
QUAVEL_API bool GetDenormalsAreZero();

/// Whether subnormal results become zero. Switching it on also masks the underflow exception, which then stays masked.
QUAVEL_API void SetFlushDenormalsToZero(bool on);
QUAVEL_API bool GetFlushDenormalsToZero();

/// Whether the denormal-operand exception is unmasked.
/// Warning: while it is, any operation on a subnormal number traps, which ends a process that has no handler for it.
QUAVEL_API void SetDenormalExceptionsEnabled(bool on);
QUAVEL_API bool GetDenormalExceptionsEnabled();

}  // namespace quavel::utility
