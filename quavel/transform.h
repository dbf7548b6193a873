// quavel::transform: fast Fourier transforms.
#pragma once

#include "quavel/utility.h"
