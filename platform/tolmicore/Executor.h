#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "tolmicore/Export.h"

namespace tolmicore::threads {

/// Runs tasks off the caller's thread.
class AsyncExecutor {
 public:
  /// Names a posted task; never 0.
  using Ticket = std::uint64_t;

  virtual ~AsyncExecutor() = default;

  /// Runs `task` once on a worker thread: higher priorities first, equal ones in order. It must not throw.
  virtual Ticket Post(std::function<void()> task, int priority) = 0;

  /// Drops the task if it has not begun, and waits for it if it has. Afterwards the executor holds nothing of it, so
  /// its data may be freed and its code unloaded. Safe while a library unloads or the process exits.
  virtual void Withdraw(Ticket ticket) noexcept = 0;
};

/// The process's executor for computations, whose worker starts at the first call. Empty if no thread can be had.
TOLMICORE_API std::shared_ptr<AsyncExecutor> GetCPUBoundExecutor();

}  // namespace tolmicore::threads
