#include "tolmicore/Executor.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <system_error>
#include <thread>

#include "tolmicore/System.h"

namespace tolmicore::threads {
namespace {

class Worker final : public AsyncExecutor {
 public:
  // The thread lives as long as the process: joining it at exit would need the loader lock that the exit holds.
  Worker() {
    system::PinThisLibrary();
    std::thread(&Worker::Run, this).detach();
  }

  Ticket Post(std::function<void()> task, int priority) override {
    const std::lock_guard lock(mutex_);
    queue_.emplace(priority, Job{++lastTicket_, std::move(task)});
    changed_.notify_all();
    return lastTicket_;
  }

  void Withdraw(Ticket ticket) noexcept override {
    if (system::OtherThreadsAreGone()) return;
    std::unique_lock lock(mutex_);
    std::erase_if(queue_, [&](const auto& entry) { return entry.second.ticket == ticket; });
    changed_.wait(lock, [&] { return running_ != ticket; });
  }

 private:
  struct Job {
    Ticket ticket;
    std::function<void()> task;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return !queue_.empty(); });
      auto job = queue_.extract(queue_.begin());
      running_ = job.mapped().ticket;
      lock.unlock();
      job.mapped().task();
      job = {};  // Destroying the task runs its owner's code too, so it comes before Withdraw may return.
      lock.lock();
      running_ = 0;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<int, Job, std::greater<>> queue_;
  Ticket lastTicket_ = 0;
  Ticket running_ = 0;
};

struct SharedWorker {
  std::shared_ptr<AsyncExecutor> executor = std::make_shared<Worker>();
};

}  // namespace

std::shared_ptr<AsyncExecutor> GetCPUBoundExecutor() {
  try {
    return system::Immortal<SharedWorker>().executor;
  } catch (const std::system_error&) {
    return nullptr;
  }
}

}  // namespace tolmicore::threads
