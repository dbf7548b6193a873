// The text of the "quavel.ZOR" report.
#pragma once

#include <cstdint>

#include "tolmicore/Strings.h"
#include "zor/Core.h"

namespace quavel::zor {

/// What ZOR knows of itself and the processor. A query that fails leaves its zero.
struct Diagnostics {
  const ZorLibraryVersion* version = nullptr;
  int frequencyMhz = 0;
  int cacheBytes = 0;
  std::uint64_t features = 0;
  std::uint32_t cpuid[4] = {};
};

Diagnostics QueryDiagnostics();
tolmicore::UTF16String FormatReport(const Diagnostics& diagnostics);

}  // namespace quavel::zor
