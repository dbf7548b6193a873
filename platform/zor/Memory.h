// ZOR's allocator, behind every sample buffer and every table of a state.
#pragma once

#include <climits>
#include <cstddef>
#include <memory>
#include <new>

namespace zor {
inline constexpr std::size_t kAlignment = 64;
}

/// An uninitialised, aligned block of len elements. Null if len is below 1, the block would reach 2^31 bytes, or the
/// memory has run out.
template <class T>
T* zorsMalloc(int len) {
  if (len <= 0 || static_cast<std::size_t>(len) > INT_MAX / sizeof(T)) return nullptr;
  return static_cast<T*>(::operator new (len * sizeof(T), std::align_val_t{zor::kAlignment}, std::nothrow));
}

/// Releases a block of any element type; null is ignored.
inline void zorsFree(void* block) { ::operator delete (block, std::align_val_t{zor::kAlignment}); }

namespace zor {

struct Deleter {
  void operator()(void* block) const { zorsFree(block); }
};

/// Owns a block from zorsMalloc.
template <class T>
using Block = std::unique_ptr<T[], Deleter>;

}  // namespace zor
