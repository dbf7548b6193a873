#include "zor/Complex.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {

void Magnitude(unsigned int len, const float* re, const float* im, float* dst) {
  zorsMagnitude(re, im, dst, Length(len));
}
void Magnitude(unsigned int len, const double* re, const double* im, double* dst) {
  zorsMagnitude(re, im, dst, Length(len));
}
void Magnitude(unsigned int len, const Zor32fc* src, float* dst) { zorsMagnitude(src, dst, Length(len)); }
void Magnitude(unsigned int len, const Zor64fc* src, double* dst) { zorsMagnitude(src, dst, Length(len)); }

void PowerSpectr(unsigned int len, const Zor32fc* src, float* dst) { zorsPowerSpectr(src, dst, Length(len)); }
void PowerSpectr(unsigned int len, const Zor64fc* src, double* dst) { zorsPowerSpectr(src, dst, Length(len)); }

void CartToPolar(unsigned int len, const float* src, float* magnitude, float* phase) {
  zorsCartToPolar(reinterpret_cast<const Zor32fc*>(src), magnitude, phase, Length(len));
}

void PolarToCart(unsigned int len, const float* magnitude, const float* phase, float* dst) {
  zorsPolarToCart(magnitude, phase, reinterpret_cast<Zor32fc*>(dst), Length(len));
}

void Invert_Threshold_InPlace(unsigned int len, Zor32fc* srcDst, float level) {
  zorsThreshold_LTInv(srcDst, srcDst, Length(len), level);
}
void Invert_Threshold_InPlace(unsigned int len, Zor64fc* srcDst, double level) {
  zorsThreshold_LTInv(srcDst, srcDst, Length(len), level);
}

}  // namespace quavel::utility
