#include "quavel/zor/Module.h"

#include <atomic>
#include <memory>

#include "quavel/zor/Report.h"
#include "tolmicore/Debug.h"
#include "tolmicore/Executor.h"
#include "tolmicore/Modules.h"

namespace quavel::zor {
namespace {

const char* const kZorDebugMonitorName = "quavel.ZOR";

// Builds the report once, off the thread that first asks for it: measuring the frequency takes milliseconds.
class ZorDebugMonitorCallbacks {
 public:
  ~ZorDebugMonitorCallbacks() {
    // First no more requests, then no more build: after that nothing refers to this object or to this library's code.
    tolmicore::debug::UnregisterDebugMonitorCallback(kZorDebugMonitorName);
    if (executor_) executor_->Withdraw(build_);
  }

  void AppendReport(tolmicore::UTF16StringStream& out) {
    State seen = State::NotRequested;
    if (state_.compare_exchange_strong(seen, State::Requested)) {
      if (const auto executor = tolmicore::threads::GetCPUBoundExecutor()) {
        build_ = executor->Post([this] { BuildReport(); }, 0);
        executor_ = executor;
      }
    } else if (seen == State::Ready) {
      out << report_;
    }
  }

 private:
  enum class State : std::uint32_t { NotRequested, Requested, Ready };

  void BuildReport() {
    report_ = FormatReport(QueryDiagnostics());
    state_ = State::Ready;
  }

  std::atomic<State> state_ = State::NotRequested;
  tolmicore::UTF16String report_;
  std::shared_ptr<tolmicore::threads::AsyncExecutor> executor_;  // Set once the build is posted.
  tolmicore::threads::AsyncExecutor::Ticket build_ = 0;
};

// Loading runs these in order, and unloading destroys them in reverse.
[[maybe_unused]] const ZorStatus sZorInitStatus = zorInit();
std::unique_ptr<ZorDebugMonitorCallbacks> sZorDebugMonitorCallbacks;
const tolmicore::config::InitializerRegistrar sZorInitializerRegistrar(
    "quavel::zor", tolmicore::config::EInitializerContextFlags::Application, InitializeZorModule, TerminateZorModule,
    {}, {{{true, "tolmicore::debug"}}});

}  // namespace

bool InitializeZorModule() {
  // A previous object unregisters the shared name as it goes, so it goes before the new one registers.
  sZorDebugMonitorCallbacks = std::make_unique<ZorDebugMonitorCallbacks>();
  const auto report = [callbacks = sZorDebugMonitorCallbacks.get()](auto& out) { callbacks->AppendReport(out); };
  tolmicore::debug::RegisterDebugMonitorCallback(kZorDebugMonitorName, report, {});
  return true;
}

void TerminateZorModule() { sZorDebugMonitorCallbacks.reset(); }

}  // namespace quavel::zor
