// What ZOR's entries are made of: check the arguments, then call the kernel of the chosen path.
#pragma once

#include <atomic>

#include "zor/Compiler.h"
#include "zor/Path.h"
#include "zor/Status.h"

namespace zor {

/// Refuses a null array, and a length below 1.
template <class... T>
ZorStatus Check(int len, const T*... arrays) {
  if ((!arrays || ...)) return zorStsNullPtrErr;
  return len > 0 ? zorStsNoErr : zorStsSizeErr;
}

inline constexpr auto kNoPath = static_cast<Path>(-1);
extern std::atomic<Path> gPath;
ZOR_COLD Path ChoosePath();

inline Path ActivePath() {
  const Path path = gPath.load(std::memory_order_relaxed);
  return path != kNoPath ? path : ChoosePath();
}

/// Hands `call` the kernels Family<path, T...>. For a state whose tables were laid out for one path.
template <template <Path, class...> class Family, class... T, class Call>
auto RunOn(Path path, Call call) {
  return path == Path::Avx512 ? call(Family<Path::Avx512, T...>{}) : call(Family<Path::Avx2, T...>{});
}

/// Hands `call` the kernels of the chosen path, unless `status` is a refusal, and returns `status`.
template <template <Path, class...> class Family, class... T, class Call>
ZorStatus Run(ZorStatus status, Call call) {
  if (status != zorStsNoErr) return status;
  // The first call's choice comes last, so that a call on the widest path is one comparison and a jump to its kernel.
  const Path path = gPath.load(std::memory_order_relaxed);
  if (path == Path::Avx512) [[likely]] {
    call(Family<Path::Avx512, T...>{});
  } else {
    RunOn<Family, T...>(path == Path::Avx2 ? path : ChoosePath(), call);
  }
  return status;
}

}  // namespace zor
