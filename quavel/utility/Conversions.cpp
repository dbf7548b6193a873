#include "zor/Conversions.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {
namespace {

using tolmicore::utility::int24_t;

// The same bytes, under ZOR's name for them.
Zor24s* AsZor(int24_t* p) { return reinterpret_cast<Zor24s*>(p); }
const Zor24s* AsZor(const int24_t* p) { return reinterpret_cast<const Zor24s*>(p); }
std::uint64_t* AsZor(unsigned long long* p) { return reinterpret_cast<std::uint64_t*>(p); }
const std::uint64_t* AsZor(const unsigned long long* p) { return reinterpret_cast<const std::uint64_t*>(p); }

ZorRoundMode Mode(bool round) { return round ? zorRndFinancial : zorRndZero; }

}  // namespace

void SwapBytes(unsigned int len, const unsigned short* src, unsigned short* dst) {
  zorsSwapBytes(src, dst, Length(len));
}
void SwapBytes(unsigned int len, const int24_t* src, int24_t* dst) {
  zorsSwapBytes(AsZor(src), AsZor(dst), Length(len));
}
void SwapBytes(unsigned int len, const unsigned int* src, unsigned int* dst) { zorsSwapBytes(src, dst, Length(len)); }
void SwapBytes(unsigned int len, const unsigned long long* src, unsigned long long* dst) {
  zorsSwapBytes(AsZor(src), AsZor(dst), Length(len));
}
void SwapBytes(unsigned int len, unsigned short* srcDst) { SwapBytes(len, srcDst, srcDst); }
void SwapBytes(unsigned int len, int24_t* srcDst) { SwapBytes(len, srcDst, srcDst); }
void SwapBytes(unsigned int len, unsigned int* srcDst) { SwapBytes(len, srcDst, srcDst); }
void SwapBytes(unsigned int len, unsigned long long* srcDst) { SwapBytes(len, srcDst, srcDst); }

void Convert(unsigned int len, const unsigned char* src, float* dst) { zorsConvert(src, dst, Length(len)); }
void Convert(unsigned int len, const int24_t* src, int* dst) { zorsConvert(AsZor(src), dst, Length(len)); }
void Convert(unsigned int len, const float* src, double* dst) { zorsConvert(src, dst, Length(len)); }
void Convert(unsigned int len, const double* src, float* dst) { zorsConvert(src, dst, Length(len)); }

void Convert(unsigned int len, const short* src, float* dst, int scaleFactor) {
  zorsConvert_Sfs(src, dst, Length(len), scaleFactor);
}
void Convert(unsigned int len, const short* src, double* dst, int scaleFactor) {
  zorsConvert_Sfs(src, dst, Length(len), scaleFactor);
}
void Convert(unsigned int len, const int24_t* src, float* dst, int scaleFactor) {
  zorsConvert_Sfs(AsZor(src), dst, Length(len), scaleFactor);
}
void Convert(unsigned int len, const int* src, float* dst, int scaleFactor) {
  zorsConvert_Sfs(src, dst, Length(len), scaleFactor);
}
void Convert(unsigned int len, const int* src, double* dst, int scaleFactor) {
  zorsConvert_Sfs(src, dst, Length(len), scaleFactor);
}

void Convert(unsigned int len, const float* src, unsigned char* dst, int scaleFactor, bool round) {
  zorsConvert_Sfs(src, dst, Length(len), Mode(round), scaleFactor);
}
void Convert(unsigned int len, const float* src, short* dst, int scaleFactor, bool round) {
  zorsConvert_Sfs(src, dst, Length(len), Mode(round), scaleFactor);
}
void Convert(unsigned int len, const float* src, int* dst, int scaleFactor, bool round) {
  zorsConvert_Sfs(src, dst, Length(len), Mode(round), scaleFactor);
}
void Convert(unsigned int len, const double* src, int* dst, int scaleFactor, bool round) {
  zorsConvert_Sfs(src, dst, Length(len), Mode(round), scaleFactor);
}

void Convert(unsigned int len, const int* src, int24_t* dst, int scaleFactor) {
  zorsConvert_Sfs(src, AsZor(dst), Length(len), scaleFactor);
}

void Convert(unsigned int len, const float* src, int24_t* dst, int scaleFactor, bool round) {
  if (round) {
    zorsConvert_Sfs(src, AsZor(dst), Length(len), scaleFactor);
  } else {
    zorsTruncate_Sfs(src, AsZor(dst), Length(len), scaleFactor);
  }
}

void ConvertFloat2Half(float* src, unsigned short* dst, unsigned int len) { zorsConvertToHalf(src, dst, Length(len)); }

void ConvertHalf2Float(unsigned short* src, float* dst, unsigned int len) {
  zorsConvertFromHalf(src, dst, Length(len));
}

}  // namespace quavel::utility
