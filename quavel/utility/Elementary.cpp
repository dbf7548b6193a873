#include "zor/Elementary.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {

void Abs(unsigned int len, const float* src, float* dst) { zorsAbs(src, dst, Length(len)); }
void Abs(unsigned int len, const double* src, double* dst) { zorsAbs(src, dst, Length(len)); }
void Abs_InPlace(unsigned int len, float* srcDst) { zorsAbs(srcDst, srcDst, Length(len)); }
void Abs_InPlace(unsigned int len, double* srcDst) { zorsAbs(srcDst, srcDst, Length(len)); }

void Sqr(unsigned int len, const float* src, float* dst) { zorsSqr(src, dst, Length(len)); }
void Sqr(unsigned int len, const double* src, double* dst) { zorsSqr(src, dst, Length(len)); }
void Sqr_InPlace(unsigned int len, float* srcDst) { zorsSqr(srcDst, srcDst, Length(len)); }
void Sqr_InPlace(unsigned int len, double* srcDst) { zorsSqr(srcDst, srcDst, Length(len)); }

void Sqrt(unsigned int len, const float* src, float* dst) { zorsSqrt(src, dst, Length(len)); }
void Sqrt(unsigned int len, const double* src, double* dst) { zorsSqrt(src, dst, Length(len)); }
void Sqrt_InPlace(unsigned int len, float* srcDst) { zorsSqrt(srcDst, srcDst, Length(len)); }
void Sqrt_InPlace(unsigned int len, double* srcDst) { zorsSqrt(srcDst, srcDst, Length(len)); }

void Exp(unsigned int len, const float* src, float* dst) { zorsExp(src, dst, Length(len)); }
void Exp(unsigned int len, const double* src, double* dst) { zorsExp(src, dst, Length(len)); }
void Exp_InPlace(unsigned int len, float* srcDst) { zorsExp(srcDst, srcDst, Length(len)); }
void Exp_InPlace(unsigned int len, double* srcDst) { zorsExp(srcDst, srcDst, Length(len)); }

void Ln(unsigned int len, const float* src, float* dst) { zorsLn(src, dst, Length(len)); }
void Ln(unsigned int len, const double* src, double* dst) { zorsLn(src, dst, Length(len)); }
void Ln_InPlace(unsigned int len, float* srcDst) { zorsLn(srcDst, srcDst, Length(len)); }
void Ln_Prec24(unsigned int len, const float* src, float* dst) { zorsLn(src, dst, Length(len)); }
void Ln_Prec21(unsigned int len, const float* src, float* dst) { zorsLn_A21(src, dst, Length(len)); }
void Ln_Prec11(unsigned int len, const float* src, float* dst) { zorsLn_A11(src, dst, Length(len)); }

void Pow(unsigned int len, const float* a, const float* b, float* dst) { zorsPow(a, b, dst, Length(len)); }
void Pow(unsigned int len, const double* a, const double* b, double* dst) { zorsPow(a, b, dst, Length(len)); }
void Pow_Prec26(unsigned int len, const double* a, const double* b, double* dst) {
  zorsPow_A26(a, b, dst, Length(len));
}

void Inverse(unsigned int len, const float* src, float* dst) { zorsInv(src, dst, Length(len)); }
void Inverse(unsigned int len, const double* src, double* dst) { zorsInv(src, dst, Length(len)); }
void Inverse_Prec26(unsigned int len, const double* src, double* dst) { zorsInv_A26(src, dst, Length(len)); }

void Round(unsigned int len, const float* src, float* dst) { zorsRound(src, dst, Length(len)); }
void Round(unsigned int len, const double* src, double* dst) { zorsRound(src, dst, Length(len)); }

void VectorSlope(unsigned int len, float* dst, float offset, float slope) {
  zorsVectorSlope(dst, Length(len), offset, slope);
}
void VectorSlope(unsigned int len, double* dst, double offset, double slope) {
  zorsVectorSlope(dst, Length(len), offset, slope);
}

void Normalize(unsigned int len, const float* src, float* dst, float sub, float div) {
  zorsNormalize(src, dst, Length(len), sub, div);
}
void Normalize(unsigned int len, const double* src, double* dst, double sub, double div) {
  zorsNormalize(src, dst, Length(len), sub, div);
}

void Threshold_LT_InPlace(unsigned int len, float* srcDst, float level) {
  zorsThreshold_LT(srcDst, srcDst, Length(len), level);
}
void Threshold_LT_InPlace(unsigned int len, double* srcDst, double level) {
  zorsThreshold_LT(srcDst, srcDst, Length(len), level);
}
void Threshold_LTVal(unsigned int len, const float* src, float* dst, float level, float value) {
  zorsThreshold_LTVal(src, dst, Length(len), level, value);
}
void Threshold_LTVal(unsigned int len, const double* src, double* dst, double level, double value) {
  zorsThreshold_LTVal(src, dst, Length(len), level, value);
}
void Threshold_LTVal_InPlace(unsigned int len, float* srcDst, float level, float value) {
  zorsThreshold_LTVal(srcDst, srcDst, Length(len), level, value);
}
void Threshold_LTVal_InPlace(unsigned int len, double* srcDst, double level, double value) {
  zorsThreshold_LTVal(srcDst, srcDst, Length(len), level, value);
}

void Threshold_GT_InPlace(unsigned int len, float* srcDst, float level) {
  zorsThreshold_GT(srcDst, srcDst, Length(len), level);
}
void Threshold_GT_InPlace(unsigned int len, double* srcDst, double level) {
  zorsThreshold_GT(srcDst, srcDst, Length(len), level);
}
void Threshold_GTVal(unsigned int len, const float* src, float* dst, float level, float value) {
  zorsThreshold_GTVal(src, dst, Length(len), level, value);
}
void Threshold_GTVal(unsigned int len, const double* src, double* dst, double level, double value) {
  zorsThreshold_GTVal(src, dst, Length(len), level, value);
}
void Threshold_GTVal_InPlace(unsigned int len, float* srcDst, float level, float value) {
  zorsThreshold_GTVal(srcDst, srcDst, Length(len), level, value);
}
void Threshold_GTVal_InPlace(unsigned int len, double* srcDst, double level, double value) {
  zorsThreshold_GTVal(srcDst, srcDst, Length(len), level, value);
}

void Trim(unsigned int len, float* data, float low, float high) {
  zorsThreshold_LTGT(data, data, Length(len), low, high);
}

void Invert_Threshold_InPlace(unsigned int len, float* srcDst, float level) {
  zorsThreshold_LTInv(srcDst, srcDst, Length(len), level);
}
void Invert_Threshold_InPlace(unsigned int len, double* srcDst, double level) {
  zorsThreshold_LTInv(srcDst, srcDst, Length(len), level);
}

}  // namespace quavel::utility
