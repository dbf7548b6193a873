/*
 * Stamps are raw tick counts of the steady clock; duration_cast turns them into nanoseconds later,
 * dropping any fraction of one.
 */
#include "tolmicore/Clock.h"

#include <chrono>

namespace tolmicore::utility {

using Clock = std::chrono::steady_clock;

std::uint64_t HighPrecisionTime::GetCurrentTimeStamp() { return Clock::now().time_since_epoch().count(); }

std::int64_t HighPrecisionTime::ConvertToNanos(std::uint64_t ticks) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::duration(ticks)).count();
}

}  // namespace tolmicore::utility
