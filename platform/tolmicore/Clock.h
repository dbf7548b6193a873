#pragma once

#include <cstdint>

#include "tolmicore/Export.h"

namespace tolmicore::utility {

/// A monotonic clock. Only differences of converted stamps have a meaning.
class TOLMICORE_API HighPrecisionTime {
 public:
  static std::uint64_t GetCurrentTimeStamp();
  static std::int64_t ConvertToNanos(std::uint64_t ticks);
};

}  // namespace tolmicore::utility
