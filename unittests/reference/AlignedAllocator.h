/*
 * Lets a std::vector take its storage from utility::Malloc_Byte and give it back through
 * utility::Free, with a null block turned into std::bad_alloc.
 */
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "quavel/utility.h"

namespace quavel::test::cpp {

/// A standard allocator over the library's aligned buffers.
template <class T>
struct AlignedAllocator {
  using value_type = T;

  T* allocate(std::size_t count) {
    void* block = utility::Malloc_Byte(static_cast<unsigned int>(count * sizeof(T)));
    return block ? static_cast<T*>(block) : throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t) { utility::Free(block); }
  // Keeps the byte count within 0x7FFFFFFF, so the cast to unsigned int in allocate loses nothing;
  // for float that is 536870911 elements.
  std::size_t max_size() const { return 0x7FFFFFFF / sizeof(T); }
  bool operator==(const AlignedAllocator&) const = default;
};

template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;

}  // namespace quavel::test::cpp
