// quavel::filter: FIR, IIR and multi-rate filters, and the design of low-pass taps.
//
// A filter is an opaque state, made by its Init function and released by its Free function. Only those two touch the
// heap. A state serves one thread at a time; different states are independent. A null state is ignored by every
// function. The conventions at the top of quavel/utility.h hold here too.
#pragma once

#include <vector>

#include "quavel/utility.h"
#include "tolmicore/Allocator.h"

namespace quavel {

struct FIRState_Float;
struct MRFState_Float;
struct MRFState_Double;
struct IIRState_Float;
struct IIRState_Double;

}  // namespace quavel

namespace quavel::filter {

// ---------------------------------------------------------------------------------------------------------------------
// FIR filter
//
//   y[n] = taps[0] * x[n] + taps[1] * x[n - 1] + ... + taps[tapsLen - 1] * x[n - tapsLen + 1]
//
// The delay line is the tapsLen - 1 inputs before the next block, oldest first.
//
// The sums are computed directly at every length, so there is no latency and a NaN or an infinity reaches only the
// outputs whose sums contain it. A stream gives the same outputs, to rounding, however it is cut into blocks.

/// Copies the taps and the delay line, which starts as zeros if dlyLine is null.
/// *ppState is null after a failure: no taps, or no memory. Only for the state object itself is std::bad_alloc thrown.
QUAVEL_API void FIRInit(FIRState_Float** ppState, const float* taps, unsigned int tapsLen, const float* dlyLine);
QUAVEL_API void FIRFree(FIRState_Float* state);

/// Filters a block and moves the delay line on. dst may be src.
QUAVEL_API void FIR(FIRState_Float* state, unsigned int len, const float* src, float* dst);

/// The output that x would give as the next input; 0 for a null state.
/// Warning: this does NOT move the delay line on. To filter a stream sample by sample, use blocks of 1.
QUAVEL_API float FIR(FIRState_Float* state, float x);

/// Copies the delay line out, or in; a null src zeroes it. With a single tap there is none, and these do nothing.
QUAVEL_API void FIRGetDlyLine(const FIRState_Float* state, float* dst);
QUAVEL_API void FIRSetDlyLine(FIRState_Float* state, const float* src);

/// Replaces the taps by as many new ones and keeps the delay line. Null taps change nothing.
QUAVEL_API void FIRSetTaps(FIRState_Float* state, const float* taps);

// ---------------------------------------------------------------------------------------------------------------------
// Multi-rate FIR filter
//
// UpSample, FIR and DownSample in one pass, which computes only the outputs that it keeps:
//
//   u[n * up + upPhase] = x[n], and 0 in between
//   y[i] = the sum over k < tapsLen of taps[k] * u[i * down + downPhase - k]
//
// The taps are thus those of a filter at `up` times the input rate, in any number; to keep the signal's level, give
// them a gain of `up`. The factors need not be coprime. The zeros in between form no terms, so a NaN or an
// infinity, among the inputs or the taps, reaches only the outputs that depend on it.
//
// The delay line is the (tapsLen + up - 1) / up inputs before the next block, oldest first.

/// Copies the taps and the delay line; of a longer dlyLine, the first values. The state holds the taps, arranged for
/// the way its outputs are computed, and room for the delay line and a chunk of at least 1024 inputs; factors whose
/// ratio in lowest terms has a term above 2 may add a band matrix of up to 1 MiB. Its memory thus depends on tapsLen,
/// the factors and the CPU path, which choose that way, and never on the length of a block. Warning: an empty dlyLine
/// makes a filter without memory, which starts every block from zeros. To filter a stream, pass a delay line of zeros.
///
/// *ppState is left as it was after a failure: no taps, a factor of 0 or of 2^31 and more, a phase that is not below
/// its factor, a dlyLine that is too short but not empty, or no memory. Only for the state object itself is
/// std::bad_alloc thrown.
QUAVEL_API void MRFInit(MRFState_Float** ppState, unsigned int up, unsigned int down, const float* taps,
                        unsigned int tapsLen,
                        const std::vector<float, tolmicore::allocator::STLAllocator<float>>& dlyLine,
                        unsigned int upPhase, unsigned int downPhase);
QUAVEL_API void MRFInit(MRFState_Double** ppState, unsigned int up, unsigned int down, const double* taps,
                        unsigned int tapsLen,
                        const std::vector<double, tolmicore::allocator::STLAllocator<double>>& dlyLine,
                        unsigned int upPhase, unsigned int downPhase);
QUAVEL_API void MRFFree(MRFState_Float* state);
QUAVEL_API void MRFFree(MRFState_Double* state);

/// Reads numIters * down inputs and writes numIters * up outputs; both counts must stay below 2^31.
/// dst may be src if up <= down.
QUAVEL_API void MRFProcess(const float* src, float* dst, unsigned int numIters, MRFState_Float* state);
QUAVEL_API void MRFProcess(const double* src, double* dst, unsigned int numIters, MRFState_Double* state);

// ---------------------------------------------------------------------------------------------------------------------
// Low-pass design

/// The bytes of buffer that GenerateLowpassFIRCoefficients asks for; 0 if it refuses that many taps.
QUAVEL_API unsigned int FIRGetWorkBufferSize(unsigned int tapsLen);

/// taps[i] = 2 * rFreq * sinc(2 * rFreq * (i - m)) * w(i), where m = 0.5 * (tapsLen - 1) is the midpoint (ending in .5
/// for an even tapsLen), sinc(x) = sin(pi * x) / (pi * x), rFreq is the cut-off as a fraction of the sample rate, and w
/// is the window of that name in quavel/utility.h, in double precision (Blackman: 0.42, 0.5, 0.08). With `normalize`
/// the taps are then scaled to sum to 1. They are exactly symmetric, and within 1e-13 of the largest. Refused unless
/// tapsLen >= 5 and 0 < rFreq < 0.5.
QUAVEL_API void GenerateLowpassFIRCoefficients(double rFreq, unsigned int tapsLen, double* taps,
                                               utility::DSPWindowType window, bool normalize, unsigned char* buffer);

// ---------------------------------------------------------------------------------------------------------------------
// IIR filter
//
// A direct form of order N, or a cascade of biquads: sections of order 2, each of which feeds the next. A section is
//
//   y[n] = (B0 x[n] + B1 x[n-1] + ... + BN x[n-N] - A1 y[n-1] - ... - AN y[n-N]) / A0
//
// Taps: B0 ... BN, then A0 ... AN; a cascade has B0 B1 B2 A0 A1 A2 for one section after another.
// Delay line: N values z for each section, the state of its transposed direct form II (SciPy's zi). With b and a for
// the taps divided by A0 and rounded to the element type, and with z[N] = 0, a sample x does this:
//
//   y = b[0] * x + z[0],   then z[k-1] = b[k] * x - a[k] * y + z[k] for k = 1 ... N
//
// The delay line is all that a filter remembers. However a stream is cut into blocks, its error stays within 4 times
// that of the recursion above in the element type. A float filter of order 1 to 8 computes in double within a call,
// and rounds the delay line to float at its end. A NaN or an infinity never reaches an earlier output.

/// Makes a direct form from 2 * (order + 1) taps; order 0 is a gain. A null dlyLine starts the filter at rest.
/// If A0 is zero, or the filter's memory cannot be had, *ppState is left as it was: set it to null first to find out.
/// If the state object itself cannot be allocated, std::bad_alloc is thrown.
QUAVEL_API void IIRInit(IIRState_Float** ppState, const float* taps, unsigned int order, const float* dlyLine);
QUAVEL_API void IIRInit(IIRState_Double** ppState, const double* taps, unsigned int order, const double* dlyLine);

/// Likewise makes a cascade from 6 * numBiquads taps. It needs at least one section, and no A0 may be zero.
QUAVEL_API void IIRInit_BiQuad(IIRState_Float** ppState, const float* taps, unsigned int numBiquads,
                               const float* dlyLine);
QUAVEL_API void IIRInit_BiQuad(IIRState_Double** ppState, const double* taps, unsigned int numBiquads,
                               const double* dlyLine);

/// Filters the next sample of the stream, and advances the delay line. 0 for a null state.
QUAVEL_API float IIR(float x, IIRState_Float* state);
QUAVEL_API double IIR(double x, IIRState_Double* state);

/// Filters the next len samples. dst may be src.
QUAVEL_API void IIR(unsigned int len, const float* src, float* dst, IIRState_Float* state);
QUAVEL_API void IIR(unsigned int len, const double* src, double* dst, IIRState_Double* state);
QUAVEL_API void IIR_InPlace(unsigned int len, float* srcDst, IIRState_Float* state);
QUAVEL_API void IIR_InPlace(unsigned int len, double* srcDst, IIRState_Double* state);

/// Copies the delay line out: `order` values, or 2 * numBiquads.
QUAVEL_API void IIRGetDlyLine(const IIRState_Float* state, float* dst);
QUAVEL_API void IIRGetDlyLine(const IIRState_Double* state, double* dst);

/// Copies the delay line in, or zeroes it if src is null.
QUAVEL_API void IIRSetDlyLine(IIRState_Float* state, const float* src);
QUAVEL_API void IIRSetDlyLine(IIRState_Double* state, const double* src);

/// Replaces the taps with as many new ones, and keeps the delay line; the same taps change no bit of the output.
/// If any A0 is zero, the filter stays exactly as it was.
QUAVEL_API void IIRSetTaps(IIRState_Float* state, const float* taps);
QUAVEL_API void IIRSetTaps(IIRState_Double* state, const double* taps);

QUAVEL_API void IIRFree(IIRState_Float* state);
QUAVEL_API void IIRFree(IIRState_Double* state);

}  // namespace quavel::filter
