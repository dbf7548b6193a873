/*
 * Replaces the program's global operator new and delete and sends them through
 * HeapWatch::Allocate() and Release(), which end in the C heap. While a HeapWatch lives, calls
 * from the thread that made it are charged to it, and one of them can be made to fail. Watches
 * nest: the newest one counts and its destructor brings back the outer one, so they must end in
 * reverse order.
 */
#include "tests/support/Heap.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// Not thread_local: under mingw-w64 the first use of one allocates.
std::atomic<HeapWatch*> gWatch;
std::atomic<std::thread::id> gWatchedThread;

HeapWatch* Watch() { return gWatch && gWatchedThread.load() == std::this_thread::get_id() ? gWatch.load() : nullptr; }

void* AllocateOrThrow(std::size_t bytes, std::size_t alignment) {
  if (void* block = HeapWatch::Allocate(bytes, alignment)) return block;
  throw std::bad_alloc();
}

}  // namespace

HeapWatch::HeapWatch(std::size_t failing) : outer_(gWatch), failing_(failing) {
  // Set before gWatch, so that no thread sees the new watch together with an older owner.
  gWatchedThread = std::this_thread::get_id();
  gWatch = this;
}

HeapWatch::~HeapWatch() { gWatch = outer_; }

// An alignment of 0 stands for the default one.
void* HeapWatch::Allocate(std::size_t bytes, std::size_t alignment) noexcept {
  if (HeapWatch* watch = Watch()) {
    // The failed attempt is counted here, but adds no bytes and no outstanding block. With
    // failing_ = 0 the first allocation fails.
    if (watch->allocations_++ == watch->failing_) return nullptr;
    watch->bytes_ += bytes;
    ++watch->outstanding_;
  }
  // malloc(0) may return null, which operator new would report as a failure.
  if (alignment == 0) return std::malloc(std::max<std::size_t>(bytes, 1));
#ifdef _WIN32
  return _aligned_malloc(bytes, alignment);
#else
  void* block = nullptr;
  return posix_memalign(&block, alignment, bytes) == 0 ? block : nullptr;
#endif
}

void HeapWatch::Release(void* block, [[maybe_unused]] std::size_t alignment) noexcept {
  // Deleting null is not counted. Releasing a block older than the watch can take the count below
  // 0.
  if (HeapWatch* watch = Watch(); watch && block) --watch->outstanding_;
#ifdef _WIN32
  if (alignment != 0) return _aligned_free(block);
#endif
  std::free(block);
}

using std::size_t, std::align_val_t, std::nothrow_t;
void* operator new(size_t n) { return AllocateOrThrow(n, 0); }
void* operator new(size_t n, const nothrow_t&) noexcept { return HeapWatch::Allocate(n, 0); }
void* operator new(size_t n, align_val_t a) { return AllocateOrThrow(n, size_t(a)); }
void* operator new(size_t n, align_val_t a, const nothrow_t&) noexcept { return HeapWatch::Allocate(n, size_t(a)); }
void operator delete(void* p) noexcept { HeapWatch::Release(p, 0); }
void operator delete(void* p, size_t) noexcept { HeapWatch::Release(p, 0); }
void operator delete(void* p, align_val_t a) noexcept { HeapWatch::Release(p, size_t(a)); }
void operator delete(void* p, size_t, align_val_t a) noexcept { HeapWatch::Release(p, size_t(a)); }
