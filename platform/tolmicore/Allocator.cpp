#include "tolmicore/Allocator.h"

namespace tolmicore::allocator {

// The system heap already recycles blocks by size and by thread; a pool on top of it would only add a lock.
void* MemoryRecycler::Allocate(std::size_t bytes, std::size_t& actual) {
  actual = bytes;
  return ::operator new(bytes);
}

void MemoryRecycler::Recycle(void* block, std::size_t) noexcept { ::operator delete(block); }

}  // namespace tolmicore::allocator
