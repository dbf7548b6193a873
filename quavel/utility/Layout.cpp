/*
 * Typed overloads that copy, move, fill, compare, reverse and interleave plain arrays by handing
 * them to the zors call of the same kind. Lengths come first here and pass through Length() on the
 * way. Overloading picks the element type, so one name serves several types. The functions keep no
 * state, and what a zors call returns is dropped, so a caller hears nothing of a refusal.
 */
#include "zor/Layout.h"

#include <array>

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {

// len counts elements, not bytes: it is passed on unscaled for char and double alike.
void Copy(unsigned int len, const signed char* src, signed char* dst) { zorsCopy(src, dst, Length(len)); }
void Copy(unsigned int len, const unsigned char* src, unsigned char* dst) { zorsCopy(src, dst, Length(len)); }
void Copy(unsigned int len, const short* src, short* dst) { zorsCopy(src, dst, Length(len)); }
void Copy(unsigned int len, const int* src, int* dst) { zorsCopy(src, dst, Length(len)); }
void Copy(unsigned int len, const unsigned int* src, unsigned int* dst) { zorsCopy(src, dst, Length(len)); }
void Copy(unsigned int len, const float* src, float* dst) { zorsCopy(src, dst, Length(len)); }
void Copy(unsigned int len, const double* src, double* dst) { zorsCopy(src, dst, Length(len)); }

// Move goes to its own zors call instead of sharing Copy's, and has no signed char or int
// overload.
void Move(unsigned int len, const unsigned char* src, unsigned char* dst) { zorsMove(src, dst, Length(len)); }
void Move(unsigned int len, const short* src, short* dst) { zorsMove(src, dst, Length(len)); }
void Move(unsigned int len, const unsigned int* src, unsigned int* dst) { zorsMove(src, dst, Length(len)); }
void Move(unsigned int len, const float* src, float* dst) { zorsMove(src, dst, Length(len)); }
void Move(unsigned int len, const double* src, double* dst) { zorsMove(src, dst, Length(len)); }

// The value changes places: it comes after dst here, but before it in zorsSet.
void Set(unsigned int len, unsigned char* dst, unsigned char value) { zorsSet(value, dst, Length(len)); }
void Set(unsigned int len, short* dst, short value) { zorsSet(value, dst, Length(len)); }
void Set(unsigned int len, int* dst, int value) { zorsSet(value, dst, Length(len)); }
void Set(unsigned int len, unsigned int* dst, unsigned int value) { zorsSet(value, dst, Length(len)); }
void Set(unsigned int len, float* dst, float value) { zorsSet(value, dst, Length(len)); }
void Set(unsigned int len, double* dst, double value) { zorsSet(value, dst, Length(len)); }

void Zero(unsigned int len, unsigned char* dst) { zorsZero(dst, Length(len)); }
void Zero(unsigned int len, short* dst) { zorsZero(dst, Length(len)); }
void Zero(unsigned int len, int* dst) { zorsZero(dst, Length(len)); }
void Zero(unsigned int len, unsigned int* dst) { zorsZero(dst, Length(len)); }
void Zero(unsigned int len, float* dst) { zorsZero(dst, Length(len)); }
void Zero(unsigned int len, double* dst) { zorsZero(dst, Length(len)); }

bool Equal(unsigned int len, const unsigned char* a, const unsigned char* b) {
  // The answer arrives through a pointer. Starting from false means that a call which writes
  // nothing reads as "not equal".
  bool equal = false;
  zorsEqual(a, b, Length(len), &equal);
  return equal;
}

void Flip(unsigned int len, const float* src, float* dst) { zorsFlip(src, dst, Length(len)); }
void Flip(unsigned int len, const double* src, double* dst) { zorsFlip(src, dst, Length(len)); }

// One pointer serves as both source and destination, so this depends on zorsFlip accepting the two
// being the same.
void Flip_InPlace(unsigned int len, float* srcDst) { zorsFlip(srcDst, srcDst, Length(len)); }
void Flip_InPlace(unsigned int len, double* srcDst) { zorsFlip(srcDst, srcDst, Length(len)); }

// src holds numChannels pointers to numFrames samples each, and dst needs room for numChannels *
// numFrames: 2 channels of 3 frames fill 6 elements.
void Interleave(unsigned int numChannels, unsigned int numFrames, const float* const* src, float* dst) {
  zorsInterleave(src, Length(numChannels), dst, Length(numFrames));
}
void Interleave(unsigned int numChannels, unsigned int numFrames, const double* const* src, double* dst) {
  zorsInterleave(src, Length(numChannels), dst, Length(numFrames));
}

// The temporary array of channel pointers lives until the full expression ends, so data() stays
// valid during the call. len counts frames, so dst takes 2 * len elements.
void Interleave(unsigned int len, const float* src0, const float* src1, float* dst) {
  zorsInterleave(std::array{src0, src1}.data(), 2, dst, Length(len));
}
void Interleave(unsigned int len, const double* src0, const double* src1, double* dst) {
  zorsInterleave(std::array{src0, src1}.data(), 2, dst, Length(len));
}

void Deinterleave(unsigned int numChannels, unsigned int numFrames, const float* src, float* const* dst) {
  zorsDeinterleave(src, Length(numChannels), dst, Length(numFrames));
}
void Deinterleave(unsigned int numChannels, unsigned int numFrames, const double* src, double* const* dst) {
  zorsDeinterleave(src, Length(numChannels), dst, Length(numFrames));
}

// The reverse of the two-channel Interleave: src holds 2 * len elements, and each destination
// receives len of them.
void Deinterleave(unsigned int len, const float* src, float* dst0, float* dst1) {
  zorsDeinterleave(src, 2, std::array{dst0, dst1}.data(), Length(len));
}
void Deinterleave(unsigned int len, const double* src, double* dst0, double* dst1) {
  zorsDeinterleave(src, 2, std::array{dst0, dst1}.data(), Length(len));
}

}  // namespace quavel::utility
