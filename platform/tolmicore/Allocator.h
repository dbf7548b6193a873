// The heap that all modules share, so that a container made in one can be released in another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "tolmicore/Export.h"

namespace tolmicore::allocator {

/// Callable from any thread.
class TOLMICORE_API MemoryRecycler {
 public:
  /// A block of at least `bytes` bytes, aligned as by operator new; `actual` receives its size. Throws std::bad_alloc.
  static void* Allocate(std::size_t bytes, std::size_t& actual);
  /// Takes back a block, with the byte count that was asked for.
  static void Recycle(void* block, std::size_t bytes) noexcept;
};

/// A standard allocator over MemoryRecycler.
template <class T>
struct STLAllocator {
  using value_type = T;

  STLAllocator() = default;
  template <class U>
  STLAllocator(const STLAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    std::size_t actual = 0;
    return static_cast<T*>(MemoryRecycler::Allocate(count * sizeof(T), actual));
  }
  void deallocate(T* block, std::size_t count) noexcept { MemoryRecycler::Recycle(block, count * sizeof(T)); }

  friend bool operator==(const STLAllocator&, const STLAllocator&) noexcept { return true; }
  friend bool operator!=(const STLAllocator&, const STLAllocator&) noexcept { return false; }
};

}  // namespace tolmicore::allocator
