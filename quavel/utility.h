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

namespace quavel {

/// Where element (i, j) of a matrix lies: at i * columns + j, or at i + j * rows.
enum class MatrixDataOrder { RowMajor = 0, ColMajor = 1 };

}  // namespace quavel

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
//
// Sums are pairwise: whatever the length, their error is within 32 epsilons of the sum of the terms' magnitudes, and
// for most data within one or two. NaN and infinities propagate. Results are the same bit for bit wherever the array
// lies, and on every processor.

/// The sum of src[i].
QUAVEL_API float Sum(unsigned int len, const float* src);
QUAVEL_API double Sum(unsigned int len, const double* src);

/// The sum of src[i], divided by len. Right even where that sum would overflow.
QUAVEL_API float Mean(unsigned int len, const float* src);
QUAVEL_API double Mean(unsigned int len, const double* src);

/// The sum of |src[i]|.
QUAVEL_API float NormL1(unsigned int len, const float* src);
QUAVEL_API double NormL1(unsigned int len, const double* src);

/// The square root of the sum of src[i]^2. Right even where the squares would overflow or underflow.
QUAVEL_API float NormL2(unsigned int len, const float* src);
QUAVEL_API double NormL2(unsigned int len, const double* src);

/// The sum of a[i] * b[i].
QUAVEL_API float DotProduct(unsigned int len, const float* a, const float* b);
QUAVEL_API double DotProduct(unsigned int len, const double* a, const double* b);

/// out = sqrt(sum of (src[i] - mean)^2 / (len - 1)). Its accuracy, a few epsilons for most data, depends neither on how
/// large the mean is nor on whether the squares are in range. Refused for a len of 1 too; a refused call leaves out
/// alone.
QUAVEL_API void StandardDeviation(unsigned int len, const float* src, float& out);
QUAVEL_API void StandardDeviation(unsigned int len, const double* src, double& out);

// ---------------------------------------------------------------------------------------------------------------------
// Extremes
//
// The searches skip NaN, and give NaN, with index 0, only if there is nothing else. Of equal extremes they take the
// first, and zeros of either sign are equal.

/// The smallest element.
QUAVEL_API float Min(unsigned int len, const float* src);
QUAVEL_API double Min(unsigned int len, const double* src);

/// The largest element.
QUAVEL_API float Max(unsigned int len, const float* src);
QUAVEL_API double Max(unsigned int len, const double* src);

/// The largest magnitude, or among nothing but zeros the first, with its sign. Note that len comes last.
QUAVEL_API float MaxAbs(const float* src, unsigned int len);

/// The index of the smallest or the largest element. Unless null, `value` receives that element, or 0 if refused.
QUAVEL_API unsigned int MinIndex(unsigned int len, const float* src, float* value);
QUAVEL_API unsigned int MaxIndex(unsigned int len, const float* src, float* value);

/// Both extremes in one pass. A refused call leaves min and max alone, and sets the indices to 0.
QUAVEL_API void MinMax(unsigned int len, const float* src, float& min, float& max);
QUAVEL_API void MinMaxIndex(unsigned int len, const float* src, float& min, float& max, unsigned int& minIndex,
                            unsigned int& maxIndex);

/// dst[i] = std::min(a[i], b[i]) or std::max(a[i], b[i]), which is a[i] if they are equal or either is NaN.
QUAVEL_API void MinEvery(unsigned int len, const float* a, const float* b, float* dst);
QUAVEL_API void MaxEvery(unsigned int len, const float* a, const float* b, float* dst);

/// srcDst[i] = std::min(src[i], srcDst[i]) or std::max(src[i], srcDst[i])
QUAVEL_API void MinEvery_InPlace(unsigned int len, const float* src, float* srcDst);
QUAVEL_API void MaxEvery_InPlace(unsigned int len, const float* src, float* srcDst);

// ---------------------------------------------------------------------------------------------------------------------
// Data movement and layout
//
// Elements are moved as bit patterns, so signed zeros and the payloads of NaNs survive.

/// dst[i] = src[i]
QUAVEL_API void Copy(unsigned int len, const signed char* src, signed char* dst);
QUAVEL_API void Copy(unsigned int len, const unsigned char* src, unsigned char* dst);
QUAVEL_API void Copy(unsigned int len, const short* src, short* dst);
QUAVEL_API void Copy(unsigned int len, const int* src, int* dst);
QUAVEL_API void Copy(unsigned int len, const unsigned int* src, unsigned int* dst);
QUAVEL_API void Copy(unsigned int len, const float* src, float* dst);
QUAVEL_API void Copy(unsigned int len, const double* src, double* dst);

/// dst[i] = src[i] as it was before the call. The arrays may overlap in any way.
QUAVEL_API void Move(unsigned int len, const unsigned char* src, unsigned char* dst);
QUAVEL_API void Move(unsigned int len, const short* src, short* dst);
QUAVEL_API void Move(unsigned int len, const unsigned int* src, unsigned int* dst);
QUAVEL_API void Move(unsigned int len, const float* src, float* dst);
QUAVEL_API void Move(unsigned int len, const double* src, double* dst);

/// dst[i] = value
QUAVEL_API void Set(unsigned int len, unsigned char* dst, unsigned char value);
QUAVEL_API void Set(unsigned int len, short* dst, short value);
QUAVEL_API void Set(unsigned int len, int* dst, int value);
QUAVEL_API void Set(unsigned int len, unsigned int* dst, unsigned int value);
QUAVEL_API void Set(unsigned int len, float* dst, float value);
QUAVEL_API void Set(unsigned int len, double* dst, double value);

/// dst[i] = 0
QUAVEL_API void Zero(unsigned int len, unsigned char* dst);
QUAVEL_API void Zero(unsigned int len, short* dst);
QUAVEL_API void Zero(unsigned int len, int* dst);
QUAVEL_API void Zero(unsigned int len, unsigned int* dst);
QUAVEL_API void Zero(unsigned int len, float* dst);
QUAVEL_API void Zero(unsigned int len, double* dst);

/// Whether the blocks hold the same bytes. False for a refused call, and so for blocks of no bytes.
QUAVEL_API bool Equal(unsigned int len, const unsigned char* a, const unsigned char* b);

/// dst[i] = src[len - 1 - i]. Here too dst may be src.
QUAVEL_API void Flip(unsigned int len, const float* src, float* dst);
QUAVEL_API void Flip(unsigned int len, const double* src, double* dst);

/// Reverses the array.
QUAVEL_API void Flip_InPlace(unsigned int len, float* srcDst);
QUAVEL_API void Flip_InPlace(unsigned int len, double* srcDst);

/// dst[f * numChannels + c] = src[c][f]. dst must not overlap a source.
/// Each count is refused as a len is, and so is a null channel. Their product has no limit.
QUAVEL_API void Interleave(unsigned int numChannels, unsigned int numFrames, const float* const* src, float* dst);
QUAVEL_API void Interleave(unsigned int numChannels, unsigned int numFrames, const double* const* src, double* dst);

/// dst[2i] = src0[i] and dst[2i + 1] = src1[i], for len frames. dst must not overlap a source.
QUAVEL_API void Interleave(unsigned int len, const float* src0, const float* src1, float* dst);
QUAVEL_API void Interleave(unsigned int len, const double* src0, const double* src1, double* dst);

/// dst[c][f] = src[f * numChannels + c]. No destination may overlap src. Refuses what Interleave refuses.
QUAVEL_API void Deinterleave(unsigned int numChannels, unsigned int numFrames, const float* src, float* const* dst);
QUAVEL_API void Deinterleave(unsigned int numChannels, unsigned int numFrames, const double* src, double* const* dst);

/// dst0[i] = src[2i] and dst1[i] = src[2i + 1], for len frames. No destination may overlap src.
QUAVEL_API void Deinterleave(unsigned int len, const float* src, float* dst0, float* dst1);
QUAVEL_API void Deinterleave(unsigned int len, const double* src, double* dst0, double* dst1);

// ---------------------------------------------------------------------------------------------------------------------
// Conversions
//
// Where there is a scaleFactor, the result is src[i] * 2^-scaleFactor, so a negative one enlarges: 15 takes 16-bit
// samples to [-1, 1), and -15 takes them back. The product is exact for every scaleFactor and is rounded once.
// An integer result saturates to the range of its type, and NaN becomes 0.
// The conversions to integers round as each says in any rounding mode. Those to floating point follow the caller's
// mode: "to nearest" and "correctly rounded" below hold in the default one. With the denormal modes on, subnormal
// arguments and results count as zero, in the conversions to integers too. Subnormal binary16 codes are not affected.

/// Reverses the order of the bytes within each element.
QUAVEL_API void SwapBytes(unsigned int len, const unsigned short* src, unsigned short* dst);
QUAVEL_API void SwapBytes(unsigned int len, const tolmicore::utility::int24_t* src, tolmicore::utility::int24_t* dst);
QUAVEL_API void SwapBytes(unsigned int len, const unsigned int* src, unsigned int* dst);
QUAVEL_API void SwapBytes(unsigned int len, const unsigned long long* src, unsigned long long* dst);
QUAVEL_API void SwapBytes(unsigned int len, unsigned short* srcDst);
QUAVEL_API void SwapBytes(unsigned int len, tolmicore::utility::int24_t* srcDst);
QUAVEL_API void SwapBytes(unsigned int len, unsigned int* srcDst);
QUAVEL_API void SwapBytes(unsigned int len, unsigned long long* srcDst);

/// Exact, but for double to float, which rounds to nearest.
QUAVEL_API void Convert(unsigned int len, const unsigned char* src, float* dst);
QUAVEL_API void Convert(unsigned int len, const tolmicore::utility::int24_t* src, int* dst);
QUAVEL_API void Convert(unsigned int len, const float* src, double* dst);
QUAVEL_API void Convert(unsigned int len, const double* src, float* dst);

/// Integer to floating point, correctly rounded.
QUAVEL_API void Convert(unsigned int len, const short* src, float* dst, int scaleFactor);
QUAVEL_API void Convert(unsigned int len, const short* src, double* dst, int scaleFactor);
QUAVEL_API void Convert(unsigned int len, const tolmicore::utility::int24_t* src, float* dst, int scaleFactor);
QUAVEL_API void Convert(unsigned int len, const int* src, float* dst, int scaleFactor);
QUAVEL_API void Convert(unsigned int len, const int* src, double* dst, int scaleFactor);

/// Floating point to integer. With `round`, to nearest with halves away from zero; without it, toward zero.
QUAVEL_API void Convert(unsigned int len, const float* src, unsigned char* dst, int scaleFactor, bool round);
QUAVEL_API void Convert(unsigned int len, const float* src, short* dst, int scaleFactor, bool round);
QUAVEL_API void Convert(unsigned int len, const float* src, int* dst, int scaleFactor, bool round);
QUAVEL_API void Convert(unsigned int len, const double* src, int* dst, int scaleFactor, bool round);

/// To 24 bits, to nearest with ties to even.
QUAVEL_API void Convert(unsigned int len, const int* src, tolmicore::utility::int24_t* dst, int scaleFactor);

/// To 24 bits. With `round`, to nearest with ties to even. Without it, toward zero, and unless scaleFactor is 0 the
/// input is first limited to [-1, 1]: at a scaleFactor of -8, 100.0 becomes 25600 with `round` and 256 without.
QUAVEL_API void Convert(unsigned int len, const float* src, tolmicore::utility::int24_t* dst, int scaleFactor,
                        bool round);

/// To IEEE 754 binary16 codes, toward zero, so that a finite number stays finite. Note that len comes last.
QUAVEL_API void ConvertFloat2Half(float* src, unsigned short* dst, unsigned int len);

/// From binary16 codes, exactly. Note that len comes last.
QUAVEL_API void ConvertHalf2Float(unsigned short* src, float* dst, unsigned int len);

// ---------------------------------------------------------------------------------------------------------------------
// Windows
//
// dst[i] = src[i] * w(i), for a symmetric window w of len samples. Below, m = (len - 1) / 2 and x = pi * i / m.
// w(i) and w(len - 1 - i) are the same number. At any length w is within 2 epsilons of its definition, taken of the
// window's peak. Fewer than 3 samples are refused, except by WindowKaiser.

/// w(i) = 1 - |i - m| / m. The double overload has single-precision rounding too: it rounds src, w and their product
/// to float.
QUAVEL_API void WindowBartlett(unsigned int len, const float* src, float* dst);
QUAVEL_API void WindowBartlett(unsigned int len, const double* src, double* dst);

/// w(i) = 0.5 - 0.5 * cos(x)
QUAVEL_API void WindowHann(unsigned int len, const float* src, float* dst);
QUAVEL_API void WindowHann(unsigned int len, const double* src, double* dst);

/// w(i) = 0.54 - 0.46 * cos(x)
QUAVEL_API void WindowHamming(unsigned int len, const float* src, float* dst);
QUAVEL_API void WindowHamming(unsigned int len, const double* src, double* dst);

/// w(i) = (alpha + 1) / 2 - 0.5 * cos(x) - alpha / 2 * cos(2 * x). The usual Blackman window has alpha = -0.16.
QUAVEL_API void WindowBlackman(unsigned int len, const float* src, float* dst, float alpha);
QUAVEL_API void WindowBlackman(unsigned int len, const double* src, double* dst, double alpha);

/// w(i) = I0(alpha * sqrt(m^2 - (i - m)^2)) / I0(alpha * m), where I0 is the modified Bessel function of order 0.
/// The usual parameter is beta = |alpha| * m; one above 38 for float, or above 308 for double, is refused. A single
/// sample is copied. For double, w is within 2 + sqrt(beta) epsilons.
QUAVEL_API void WindowKaiser(unsigned int len, const float* src, float* dst, float alpha);
QUAVEL_API void WindowKaiser(unsigned int len, const double* src, double* dst, double alpha);

/// The window of filter::GenerateLowpassFIRCoefficients. Any other value acts as Hann.
enum class DSPWindowType { Bartlett = 0, Blackman = 1, Hamming = 2, Hann = 3 };

// ---------------------------------------------------------------------------------------------------------------------
// Convolution and resampling

/// The elements of work buffer that Convolve needs for sources of these lengths: that many floats for float sources,
/// that many doubles for double ones, at any alignment. 0 only for lengths that Convolve refuses.
QUAVEL_API unsigned long long ConvolutionWorkBufferSize(unsigned int len1, unsigned int len2);

/// dst[n] = the sum over k of src1[k] * src2[n - k], for n < len1 + len2 - 1, which must stay below 2^31.
/// dst and work overlap neither each other nor a source. The contents of work mean nothing between calls.
///
/// While the shorter source has up to 32 elements the sums are computed directly, and a NaN or an infinity reaches only
/// the outputs whose sums contain it. Longer sources go through the FFT where that is faster. The error is then a few
/// epsilons of the largest outputs, in the small ones too, and a NaN or an infinity may spread to every output.
QUAVEL_API void Convolve(unsigned int len1, const float* src1, unsigned int len2, const float* src2, float* dst,
                         float* work);
QUAVEL_API void Convolve(unsigned int len1, const double* src1, unsigned int len2, const double* src2, double* dst,
                         double* work);

/// The same, with a work buffer allocated for the call, which is refused if that fails. Not for real-time threads.
QUAVEL_API void Convolve(unsigned int len1, const float* src1, unsigned int len2, const float* src2, float* dst);
QUAVEL_API void Convolve(unsigned int len1, const double* src1, unsigned int len2, const double* src2, double* dst);

/// Writes len * factor outputs, which must be fewer than 2^31: dst[i * factor + *phase] = src[i], and 0 in between.
/// *phase must be below factor, and stays as it is. dst may start at src.
QUAVEL_API void UpSample(unsigned int len, const float* src, float* dst, unsigned int factor, unsigned int* phase);
QUAVEL_API void UpSample(unsigned int len, const double* src, double* dst, unsigned int factor, unsigned int* phase);

/// dst[i] = src[i * factor + *phase], as far as src goes: (len - *phase + factor - 1) / factor outputs, perhaps none.
/// *phase must be below factor, and factor below 2^31. *phase becomes the place of the next sample to keep in the next
/// block, so that consecutive calls decimate one stream. dst may start at src.
QUAVEL_API void DownSample(unsigned int len, const float* src, float* dst, unsigned int factor, unsigned int* phase);
QUAVEL_API void DownSample(unsigned int len, const double* src, double* dst, unsigned int factor, unsigned int* phase);

// ---------------------------------------------------------------------------------------------------------------------
// Matrices

/// dst = A * B, where A has M rows and K columns, B has K rows and N columns, and all three are dense and in `order`.
/// Nothing is conjugated. K = 0 gives zeros, and A and B may then be null. Nothing happens for another null pointer, a
/// negative dimension or an unknown order.
/// The product goes through a temporary, so dst may overlap A and B in any way. That makes this function allocate: it
/// is not for real-time threads, and throws std::bad_alloc, with dst untouched, if the memory has run out.
QUAVEL_API void Multiply(MatrixDataOrder order, int M, int N, int K, const float* A, const float* B, float* dst);
QUAVEL_API void Multiply(MatrixDataOrder order, int M, int N, int K, const double* A, const double* B, double* dst);
QUAVEL_API void Multiply(MatrixDataOrder order, int M, int N, int K, const std::complex<float>* A,
                         const std::complex<float>* B, std::complex<float>* dst);
QUAVEL_API void Multiply(MatrixDataOrder order, int M, int N, int K, const std::complex<double>* A,
                         const std::complex<double>* B, std::complex<double>* dst);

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
