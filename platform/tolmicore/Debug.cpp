/*
 * Keeps one process-wide table of named report callbacks behind a mutex. Registering and
 * unregistering edit it, and GatherReports walks it under the same lock, giving each enabled
 * callback a fresh stream and filing the text under its name.
 */
#include "tolmicore/Debug.h"

#include "tolmicore/Modules.h"
#include "tolmicore/System.h"

namespace tolmicore::debug {
namespace {

struct Callback {
  std::function<void(UTF16StringStream&)> report;
  std::function<bool()> isEnabled;
};

struct Monitor {
  std::mutex mutex;  // Held while callbacks run, so that unregistering waits for them.
  // The transparent std::less<> lets find take a const char* directly, so unregistering builds no
  // std::string that could throw out of a noexcept function.
  std::map<std::string, Callback, std::less<>> callbacks;
};

// With no init to fail and no dependencies, StartModules can start this module in any position,
// and others may name it as a dependency.
const config::InitializerRegistrar sRegistrar("tolmicore::debug", config::EInitializerContextFlags::Application, {}, {},
                                              {}, {});

}  // namespace

bool RegisterDebugMonitorCallback(const char* name, std::function<void(UTF16StringStream&)> report,
                                  std::function<bool()> isEnabled) {
  auto& monitor = system::Immortal<Monitor>();
  const std::lock_guard lock(monitor.mutex);
  return monitor.callbacks.insert_or_assign(name, Callback{std::move(report), std::move(isEnabled)}).second;
}

bool UnregisterDebugMonitorCallback(const char* name) noexcept {
  // A killed thread may have held the mutex, and locking it then would never return.
  if (system::OtherThreadsAreGone()) return false;
  auto& monitor = system::Immortal<Monitor>();
  const std::lock_guard lock(monitor.mutex);
  const auto callback = monitor.callbacks.find(name);
  if (callback == monitor.callbacks.end()) return false;
  monitor.callbacks.erase(callback);
  return true;
}

std::map<std::string, UTF16String> GatherReports() {
  auto& monitor = system::Immortal<Monitor>();
  const std::lock_guard lock(monitor.mutex);
  std::map<std::string, UTF16String> reports;
  for (const auto& [name, callback] : monitor.callbacks) {
    if (callback.isEnabled && !callback.isEnabled()) continue;
    UTF16StringStream out;
    callback.report(out);
    reports.emplace(name, out.str());
  }
  return reports;
}

std::string GetTypeName(const std::type_info& type) { return system::Demangle(type.name()); }

}  // namespace tolmicore::debug
