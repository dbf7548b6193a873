// quavel::filter: FIR, IIR and multi-rate filters, and the design of low-pass taps.
//
// A filter is an opaque state, made by its Init function and released by its Free function. Only those two touch the
// heap. A state serves one thread at a time; different states are independent. The conventions at the top of
// quavel/utility.h hold here too.
#pragma once

#include "quavel/utility.h"
