// The FFT states, which callers see only by name.
#pragma once

#include "quavel/transform.h"
#include "zor/Fft.h"
#include "zor/Memory.h"

namespace quavel {

template <class ZorSpec>
struct FFTState {
  using Spec = ZorSpec;

  Spec* spec = nullptr;  // Points into specMem. Null in an empty state.
  zor::Block<unsigned char> specMem;
  unsigned int workBufSize = 0;
};

struct FFTState_Complex_Float_Interleaved : FFTState<ZorsFFTSpec_Interleaved<float>> {};
struct FFTState_Complex_Double_Interleaved : FFTState<ZorsFFTSpec_Interleaved<double>> {};
struct FFTState_Complex_Float_Deinterleaved : FFTState<ZorsFFTSpec_Split<float>> {};
struct FFTState_Complex_Double_Deinterleaved : FFTState<ZorsFFTSpec_Split<double>> {};
struct FFTState_Float : FFTState<ZorsFFTSpec_Real<float>> {};
struct FFTState_Double : FFTState<ZorsFFTSpec_Real<double>> {};

}  // namespace quavel
