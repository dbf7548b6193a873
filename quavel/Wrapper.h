// What the public functions share on their way down to ZOR. Not installed.
#pragma once

#include "zor/Types.h"

namespace quavel {

/// A count as ZOR takes it. One of 2^31 or more turns negative, and is refused.
constexpr int Length(unsigned int count) { return static_cast<int>(count); }

}  // namespace quavel
