// Enters all of VOLK's versions of a kernel in a race, so that its best one counts.
#pragma once

#include <volk/volk.h>

#include "bench/support/Race.h"

namespace bench {

template <class Dispatcher, class Manual, class... Args>
void AddVolkVersions(Race& race, bool aligned, volk_func_desc_t kernel, Dispatcher& dispatcher, Manual manual,
                     Args... args) {
  bool mayDispatch = true;
  for (std::size_t i = 0; i < kernel.n_impls; ++i) {
    const char* version = kernel.impl_names[i];
    if (!kAvx512 && std::strstr(version, "avx512")) {
      mayDispatch = false;
    } else if (aligned || !kernel.impl_alignment[i]) {
      race.Peer(std::string("VOLK ") + version, [=] { manual(args..., version); });
    }
  }
  // Calling a version by name costs a search, which VOLK's own choice is spared.
  if (mayDispatch) race.Peer("VOLK", [&dispatcher, args...] { dispatcher(args...); });
}

}  // namespace bench

#define ADD_VOLK(race, shape, kernel, ...)                                    \
  bench::AddVolkVersions(race, (shape).offset == 0, kernel##_get_func_desc(), \
                         (shape).offset == 0 ? kernel##_a : kernel##_u, kernel##_manual, __VA_ARGS__)
