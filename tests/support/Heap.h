// The test program replaces operator new, which ZOR's allocator draws on as well.
#pragma once

#include <cstddef>
#include <cstdint>

/// Counts what the calling thread allocates while the object lives, and can make one allocation fail.
class HeapWatch {
 public:
  /// Allocation number `failing`, counted from 0, fails.
  explicit HeapWatch(std::size_t failing = SIZE_MAX);
  ~HeapWatch();
  HeapWatch(const HeapWatch&) = delete;

  /// Attempts, the failed one included.
  std::size_t Allocations() const { return allocations_; }
  std::size_t Bytes() const { return bytes_; }
  /// Blocks allocated less blocks released.
  std::ptrdiff_t Outstanding() const { return outstanding_; }

  static void* Allocate(std::size_t bytes, std::size_t alignment) noexcept;
  static void Release(void* block, std::size_t alignment) noexcept;

 private:
  HeapWatch* outer_;
  std::size_t failing_;
  std::size_t allocations_ = 0;
  std::size_t bytes_ = 0;
  std::ptrdiff_t outstanding_ = 0;
};
