#pragma once

#include <complex>

using Zor32fc = std::complex<float>;
using Zor64fc = std::complex<double>;
