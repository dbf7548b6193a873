#include "zor/Arithmetic.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {

void Add(unsigned int len, const float* a, const float* b, float* dst) { zorsAdd(a, b, dst, Length(len)); }
void Add(unsigned int len, const double* a, const double* b, double* dst) { zorsAdd(a, b, dst, Length(len)); }
void Add(unsigned int len, const Zor32fc* a, const Zor32fc* b, Zor32fc* dst) { zorsAdd(a, b, dst, Length(len)); }
void Add(unsigned int len, const Zor64fc* a, const Zor64fc* b, Zor64fc* dst) { zorsAdd(a, b, dst, Length(len)); }

void Add_InPlace(unsigned int len, const float* src, float* srcDst) { zorsAdd(src, srcDst, srcDst, Length(len)); }
void Add_InPlace(unsigned int len, const double* src, double* srcDst) { zorsAdd(src, srcDst, srcDst, Length(len)); }
void Add_InPlace(unsigned int len, const Zor32fc* src, Zor32fc* srcDst) { zorsAdd(src, srcDst, srcDst, Length(len)); }
void Add_InPlace(unsigned int len, const Zor64fc* src, Zor64fc* srcDst) { zorsAdd(src, srcDst, srcDst, Length(len)); }

void AddConstant(unsigned int len, const float* src, float c, float* dst) { zorsAddC(src, c, dst, Length(len)); }
void AddConstant(unsigned int len, const double* src, double c, double* dst) { zorsAddC(src, c, dst, Length(len)); }
void AddConstant(unsigned int len, const Zor32fc* src, Zor32fc c, Zor32fc* dst) { zorsAddC(src, c, dst, Length(len)); }
void AddConstant(unsigned int len, const Zor64fc* src, Zor64fc c, Zor64fc* dst) { zorsAddC(src, c, dst, Length(len)); }

void AddConstant_InPlace(unsigned int len, float* srcDst, float c) { zorsAddC(srcDst, c, srcDst, Length(len)); }
void AddConstant_InPlace(unsigned int len, double* srcDst, double c) { zorsAddC(srcDst, c, srcDst, Length(len)); }
void AddConstant_InPlace(unsigned int len, Zor32fc* srcDst, Zor32fc c) { zorsAddC(srcDst, c, srcDst, Length(len)); }
void AddConstant_InPlace(unsigned int len, Zor64fc* srcDst, Zor64fc c) { zorsAddC(srcDst, c, srcDst, Length(len)); }

void AddProduct(unsigned int len, const float* a, const float* b, float* srcDst) {
  zorsAddProduct(a, b, srcDst, Length(len));
}
void AddProduct(unsigned int len, const double* a, const double* b, double* srcDst) {
  zorsAddProduct(a, b, srcDst, Length(len));
}
void AddProduct(unsigned int len, const Zor32fc* a, const Zor32fc* b, Zor32fc* srcDst) {
  zorsAddProduct(a, b, srcDst, Length(len));
}
void AddProduct(unsigned int len, const Zor64fc* a, const Zor64fc* b, Zor64fc* srcDst) {
  zorsAddProduct(a, b, srcDst, Length(len));
}

void AddConstantProduct(unsigned int len, const float* src, float* srcDst, float c) {
  zorsAddProductC(src, c, srcDst, Length(len));
}
void AddConstantProduct(unsigned int len, const double* src, double* srcDst, double c) {
  zorsAddProductC(src, c, srcDst, Length(len));
}

void Sub(unsigned int len, const float* a, const float* b, float* dst) { zorsSub(a, b, dst, Length(len)); }
void Sub(unsigned int len, const double* a, const double* b, double* dst) { zorsSub(a, b, dst, Length(len)); }
void Sub(unsigned int len, const Zor32fc* a, const Zor32fc* b, Zor32fc* dst) { zorsSub(a, b, dst, Length(len)); }
void Sub(unsigned int len, const Zor64fc* a, const Zor64fc* b, Zor64fc* dst) { zorsSub(a, b, dst, Length(len)); }

void Sub_InPlace(unsigned int len, const float* src, float* srcDst) { zorsSub(src, srcDst, srcDst, Length(len)); }
void Sub_InPlace(unsigned int len, const double* src, double* srcDst) { zorsSub(src, srcDst, srcDst, Length(len)); }
void Sub_InPlace(unsigned int len, const Zor32fc* src, Zor32fc* srcDst) { zorsSub(src, srcDst, srcDst, Length(len)); }
void Sub_InPlace(unsigned int len, const Zor64fc* src, Zor64fc* srcDst) { zorsSub(src, srcDst, srcDst, Length(len)); }

void SubConstant(unsigned int len, const float* src, float c, float* dst) { zorsSubC(src, c, dst, Length(len)); }
void SubConstant(unsigned int len, const double* src, double c, double* dst) { zorsSubC(src, c, dst, Length(len)); }
void SubConstant(unsigned int len, const Zor32fc* src, Zor32fc c, Zor32fc* dst) { zorsSubC(src, c, dst, Length(len)); }
void SubConstant(unsigned int len, const Zor64fc* src, Zor64fc c, Zor64fc* dst) { zorsSubC(src, c, dst, Length(len)); }

void SubConstant_InPlace(unsigned int len, float* srcDst, float c) { zorsSubC(srcDst, c, srcDst, Length(len)); }
void SubConstant_InPlace(unsigned int len, double* srcDst, double c) { zorsSubC(srcDst, c, srcDst, Length(len)); }
void SubConstant_InPlace(unsigned int len, Zor32fc* srcDst, Zor32fc c) { zorsSubC(srcDst, c, srcDst, Length(len)); }
void SubConstant_InPlace(unsigned int len, Zor64fc* srcDst, Zor64fc c) { zorsSubC(srcDst, c, srcDst, Length(len)); }

void SubConstantRev(unsigned int len, const float* src, float c, float* dst) { zorsSubCRev(src, c, dst, Length(len)); }
void SubConstantRev(unsigned int len, const double* src, double c, double* dst) {
  zorsSubCRev(src, c, dst, Length(len));
}
void SubConstantRev(unsigned int len, const Zor32fc* src, Zor32fc c, Zor32fc* dst) {
  zorsSubCRev(src, c, dst, Length(len));
}
void SubConstantRev(unsigned int len, const Zor64fc* src, Zor64fc c, Zor64fc* dst) {
  zorsSubCRev(src, c, dst, Length(len));
}

void SubConstantRev_InPlace(unsigned int len, float* srcDst, float c) { zorsSubCRev(srcDst, c, srcDst, Length(len)); }
void SubConstantRev_InPlace(unsigned int len, double* srcDst, double c) { zorsSubCRev(srcDst, c, srcDst, Length(len)); }
void SubConstantRev_InPlace(unsigned int len, Zor32fc* srcDst, Zor32fc c) {
  zorsSubCRev(srcDst, c, srcDst, Length(len));
}
void SubConstantRev_InPlace(unsigned int len, Zor64fc* srcDst, Zor64fc c) {
  zorsSubCRev(srcDst, c, srcDst, Length(len));
}

void Mul(unsigned int len, const float* a, const float* b, float* dst) { zorsMul(a, b, dst, Length(len)); }
void Mul(unsigned int len, const double* a, const double* b, double* dst) { zorsMul(a, b, dst, Length(len)); }
void Mul(unsigned int len, const Zor32fc* a, const Zor32fc* b, Zor32fc* dst) { zorsMul(a, b, dst, Length(len)); }
void Mul(unsigned int len, const Zor64fc* a, const Zor64fc* b, Zor64fc* dst) { zorsMul(a, b, dst, Length(len)); }

void Mul_InPlace(unsigned int len, const float* src, float* srcDst) { zorsMul(src, srcDst, srcDst, Length(len)); }
void Mul_InPlace(unsigned int len, const double* src, double* srcDst) { zorsMul(src, srcDst, srcDst, Length(len)); }
void Mul_InPlace(unsigned int len, const Zor32fc* src, Zor32fc* srcDst) { zorsMul(src, srcDst, srcDst, Length(len)); }
void Mul_InPlace(unsigned int len, const Zor64fc* src, Zor64fc* srcDst) { zorsMul(src, srcDst, srcDst, Length(len)); }

void MulConstant(unsigned int len, const float* src, float* dst, float c) { zorsMulC(src, c, dst, Length(len)); }
void MulConstant(unsigned int len, const double* src, double* dst, double c) { zorsMulC(src, c, dst, Length(len)); }
void MulConstant(unsigned int len, const Zor32fc* src, Zor32fc* dst, Zor32fc c) { zorsMulC(src, c, dst, Length(len)); }
void MulConstant(unsigned int len, const Zor64fc* src, Zor64fc* dst, Zor64fc c) { zorsMulC(src, c, dst, Length(len)); }

void MulConstant_InPlace(unsigned int len, float* srcDst, float c) { zorsMulC(srcDst, c, srcDst, Length(len)); }
void MulConstant_InPlace(unsigned int len, double* srcDst, double c) { zorsMulC(srcDst, c, srcDst, Length(len)); }
void MulConstant_InPlace(unsigned int len, Zor32fc* srcDst, Zor32fc c) { zorsMulC(srcDst, c, srcDst, Length(len)); }
void MulConstant_InPlace(unsigned int len, Zor64fc* srcDst, Zor64fc c) { zorsMulC(srcDst, c, srcDst, Length(len)); }

void MulConstant_InPlace(unsigned int len, short* srcDst, short c, int scaleFactor) {
  zorsMulC_Sfs(srcDst, c, srcDst, Length(len), scaleFactor);
}

void Div(unsigned int len, const float* a, const float* b, float* dst) { zorsDiv(a, b, dst, Length(len)); }
void Div(unsigned int len, const double* a, const double* b, double* dst) { zorsDiv(a, b, dst, Length(len)); }
void Div(unsigned int len, const Zor32fc* a, const Zor32fc* b, Zor32fc* dst) { zorsDiv(a, b, dst, Length(len)); }
void Div(unsigned int len, const Zor64fc* a, const Zor64fc* b, Zor64fc* dst) { zorsDiv(a, b, dst, Length(len)); }

void Div_InPlace(unsigned int len, const float* src, float* srcDst) { zorsDiv(src, srcDst, srcDst, Length(len)); }
void Div_InPlace(unsigned int len, const double* src, double* srcDst) { zorsDiv(src, srcDst, srcDst, Length(len)); }
void Div_InPlace(unsigned int len, const Zor32fc* src, Zor32fc* srcDst) { zorsDiv(src, srcDst, srcDst, Length(len)); }
void Div_InPlace(unsigned int len, const Zor64fc* src, Zor64fc* srcDst) { zorsDiv(src, srcDst, srcDst, Length(len)); }

void DivConstant(unsigned int len, const float* src, float* dst, float c) { zorsDivC(src, c, dst, Length(len)); }
void DivConstant(unsigned int len, const double* src, double* dst, double c) { zorsDivC(src, c, dst, Length(len)); }
void DivConstant(unsigned int len, const Zor32fc* src, Zor32fc* dst, Zor32fc c) { zorsDivC(src, c, dst, Length(len)); }
void DivConstant(unsigned int len, const Zor64fc* src, Zor64fc* dst, Zor64fc c) { zorsDivC(src, c, dst, Length(len)); }

void DivConstant_InPlace(unsigned int len, float* srcDst, float c) { zorsDivC(srcDst, c, srcDst, Length(len)); }
void DivConstant_InPlace(unsigned int len, double* srcDst, double c) { zorsDivC(srcDst, c, srcDst, Length(len)); }
void DivConstant_InPlace(unsigned int len, Zor32fc* srcDst, Zor32fc c) { zorsDivC(srcDst, c, srcDst, Length(len)); }
void DivConstant_InPlace(unsigned int len, Zor64fc* srcDst, Zor64fc c) { zorsDivC(srcDst, c, srcDst, Length(len)); }

void DivConstantRev(unsigned int len, float c, const float* src, float* dst) { zorsDivCRev(src, c, dst, Length(len)); }

}  // namespace quavel::utility
