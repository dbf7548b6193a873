#include <xmmintrin.h>

#include "zor/Core.h"

namespace {

// Bits of MXCSR. Every 64-bit x86 processor has them all.
constexpr unsigned int kDenormalsAreZero = 0x40;
constexpr unsigned int kDenormalMask = 0x100;
constexpr unsigned int kUnderflowMask = 0x800;
constexpr unsigned int kFlushToZero = 0x8000;

ZorStatus Switch(unsigned int bits, bool on) {
  _mm_setcsr(on ? _mm_getcsr() | bits : _mm_getcsr() & ~bits);
  return zorStsNoErr;
}

}  // namespace

ZorStatus zorSetDenormAreZeros(int on) { return Switch(kDenormalsAreZero, on); }

ZorStatus zorSetFlushToZero(int on, unsigned int* underflowMask) {
  if (underflowMask) *underflowMask = _mm_getcsr() & kUnderflowMask;
  // The processor flushes only while the underflow exception is masked.
  return Switch(on ? kFlushToZero | kUnderflowMask : kFlushToZero, on);
}

ZorStatus zorSetDenormExceptions(int on) { return Switch(kDenormalMask, !on); }

bool zorGetDenormAreZeros() { return _mm_getcsr() & kDenormalsAreZero; }
bool zorGetFlushToZero() { return _mm_getcsr() & kFlushToZero; }
bool zorGetDenormExceptions() { return !(_mm_getcsr() & kDenormalMask); }
