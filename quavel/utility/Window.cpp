/*
 * Applies window functions to float and double arrays by forwarding to the zorsWin calls, reading
 * from src and writing to dst. The shape depends on len, so a signal has to be passed whole and
 * not in pieces.
 */
#include "zor/Window.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {

void WindowBartlett(unsigned int len, const float* src, float* dst) { zorsWinBartlett32(src, dst, Length(len)); }
void WindowBartlett(unsigned int len, const double* src, double* dst) { zorsWinBartlett32(src, dst, Length(len)); }

void WindowHann(unsigned int len, const float* src, float* dst) { zorsWinHann(src, dst, Length(len)); }
void WindowHann(unsigned int len, const double* src, double* dst) { zorsWinHann(src, dst, Length(len)); }

void WindowHamming(unsigned int len, const float* src, float* dst) { zorsWinHamming(src, dst, Length(len)); }
void WindowHamming(unsigned int len, const double* src, double* dst) { zorsWinHamming(src, dst, Length(len)); }

// alpha goes through unchanged, so its sign and scale are those that zorsWinBlackman expects.
void WindowBlackman(unsigned int len, const float* src, float* dst, float alpha) {
  zorsWinBlackman(src, dst, Length(len), alpha);
}
void WindowBlackman(unsigned int len, const double* src, double* dst, double alpha) {
  zorsWinBlackman(src, dst, Length(len), alpha);
}

// As above, alpha follows the convention of zorsWinKaiser, with no conversion here.
void WindowKaiser(unsigned int len, const float* src, float* dst, float alpha) {
  zorsWinKaiser(src, dst, Length(len), alpha);
}
void WindowKaiser(unsigned int len, const double* src, double* dst, double alpha) {
  zorsWinKaiser(src, dst, Length(len), alpha);
}

}  // namespace quavel::utility
