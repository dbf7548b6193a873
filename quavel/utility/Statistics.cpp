/*
 * Reduces float and double arrays to single figures, finds extremes and their positions, and takes
 * the smaller or larger of two arrays element by element. Most single results go through Reduced,
 * Dot or Located, which turn a zors output pointer into a return value. The rest let zors write
 * straight into the caller's references or arrays. Statuses are dropped throughout.
 */
#include "zor/Statistics.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {
namespace {

// What a reduction gives, or 0 if it is refused.
template <class T>
T Reduced(ZorStatus (*reduce)(const T*, int, T*), unsigned int len, const T* src) {
  T result = 0;
  reduce(src, Length(len), &result);
  return result;
}

// The two-input counterpart of Reduced: 0 is what remains if zorsDotProd writes nothing.
template <class T>
T Dot(unsigned int len, const T* a, const T* b) {
  T result = 0;
  zorsDotProd(a, b, Length(len), &result);
  return result;
}

// Returns the index and, if value is not null, stores the extreme there. When locate writes
// nothing both stay 0, which looks the same as an extreme of 0 at the first element.
unsigned int Located(ZorStatus (*locate)(const float*, int, float*, int*), unsigned int len, const float* src,
                     float* value) {
  float extreme = 0;
  int index = 0;
  locate(src, Length(len), &extreme, &index);
  if (value) *value = extreme;
  return index;
}

}  // namespace

// src fixes T, and T then selects the matching overload of the zors function passed by name.
float Sum(unsigned int len, const float* src) { return Reduced(zorsSum, len, src); }
double Sum(unsigned int len, const double* src) { return Reduced(zorsSum, len, src); }

float Mean(unsigned int len, const float* src) { return Reduced(zorsMean, len, src); }
double Mean(unsigned int len, const double* src) { return Reduced(zorsMean, len, src); }

float NormL1(unsigned int len, const float* src) { return Reduced(zorsNorm_L1, len, src); }
double NormL1(unsigned int len, const double* src) { return Reduced(zorsNorm_L1, len, src); }

float NormL2(unsigned int len, const float* src) { return Reduced(zorsNorm_L2, len, src); }
double NormL2(unsigned int len, const double* src) { return Reduced(zorsNorm_L2, len, src); }

float DotProduct(unsigned int len, const float* a, const float* b) { return Dot(len, a, b); }
double DotProduct(unsigned int len, const double* a, const double* b) { return Dot(len, a, b); }

// Unlike in Reduced, out is not set to 0 beforehand.
void StandardDeviation(unsigned int len, const float* src, float& out) { zorsStdDev(src, Length(len), &out); }
void StandardDeviation(unsigned int len, const double* src, double& out) { zorsStdDev(src, Length(len), &out); }

float Min(unsigned int len, const float* src) { return Reduced(zorsMin, len, src); }
double Min(unsigned int len, const double* src) { return Reduced(zorsMin, len, src); }

float Max(unsigned int len, const float* src) { return Reduced(zorsMax, len, src); }
double Max(unsigned int len, const double* src) { return Reduced(zorsMax, len, src); }

// The pointer comes before the length here, unlike in the other functions of this group.
float MaxAbs(const float* src, unsigned int len) { return Reduced(zorsMaxAbs, len, src); }

void MinMax(unsigned int len, const float* src, float& min, float& max) { zorsMinMax(src, Length(len), &min, &max); }

unsigned int MinIndex(unsigned int len, const float* src, float* value) {
  return Located(zorsMinIndx, len, src, value);
}
unsigned int MaxIndex(unsigned int len, const float* src, float* value) {
  return Located(zorsMaxIndx, len, src, value);
}

void MinMaxIndex(unsigned int len, const float* src, float& min, float& max, unsigned int& minIndex,
                 unsigned int& maxIndex) {
  // zors writes int indices while the callers hold unsigned ones, so they pass through locals.
  int lowest = 0, highest = 0;
  zorsMinMaxIndx(src, Length(len), &min, &lowest, &max, &highest);
  minIndex = lowest;
  maxIndex = highest;
}

void MinEvery(unsigned int len, const float* a, const float* b, float* dst) { zorsMinEvery(a, b, dst, Length(len)); }
void MaxEvery(unsigned int len, const float* a, const float* b, float* dst) { zorsMaxEvery(a, b, dst, Length(len)); }

// srcDst is both second input and output: with 3 in src and 5 in srcDst, srcDst becomes 3, and 5
// in the Max version.
void MinEvery_InPlace(unsigned int len, const float* src, float* srcDst) {
  zorsMinEvery(src, srcDst, srcDst, Length(len));
}
void MaxEvery_InPlace(unsigned int len, const float* src, float* srcDst) {
  zorsMaxEvery(src, srcDst, srcDst, Length(len));
}

}  // namespace quavel::utility
