// The design of low-pass FIR taps by the window method.
#pragma once

#include "zor/Status.h"

enum ZorWinType { zorWinBartlett, zorWinBlackman, zorWinHamming, zorWinHann };

/// Refuses fewer than 5 taps.
ZorStatus zorsFIRGenGetBufferSize(int tapsLen, int* bytes);

/// Also refuses an rFreq that is not strictly between 0 and 0.5.
ZorStatus zorsFIRGenLowpass(double rFreq, double* taps, int tapsLen, ZorWinType window, bool normalize,
                            unsigned char* buffer);
