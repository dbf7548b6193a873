/*
 * Keeps each registered module in one of two lists, stopped or running, and moves it between them.
 * Registrars add to the stopped list while libraries load; StartModules runs init on those whose
 * dependencies are running, and StopModules goes backwards through the running list. One mutex
 * guards both lists and stays held while the modules' functions run.
 */
#include "tolmicore/Modules.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "tolmicore/System.h"

namespace tolmicore::config {
namespace {

struct Module {
  const InitializerRegistrar* registrar;
  std::string name;
  std::function<bool()> init;
  std::function<void()> terminate;
  std::function<void()> allStarted;
  std::vector<std::string> dependencies;
};

struct Registry {
  std::mutex mutex;
  std::list<Module> stopped;
  std::list<Module> running;  // In the order of starting.

  bool CanStart(const Module& module) const {
    return std::ranges::all_of(module.dependencies, [&](const std::string& name) {
      return std::any_of(running.begin(), running.end(), [&](const Module& other) { return other.name == name; });
    });
  }
};

}  // namespace

InitializerRegistrar::InitializerRegistrar(const char* name, EInitializerContextFlags, std::function<bool()> init,
                                           std::function<void()> terminate, std::function<void()> allStarted,
                                           const std::array<DependencyNamePacket, 16>& dependencies) {
  Module module{this, name, std::move(init), std::move(terminate), std::move(allStarted), {}};
  for (const auto& dependency : dependencies) {
    // Slots left as {} have used == false and a null name, which must not reach the std::string
    // constructor.
    if (dependency.used) module.dependencies.emplace_back(dependency.name);
  }
  auto& registry = system::Immortal<Registry>();
  const std::lock_guard lock(registry.mutex);
  registry.stopped.push_back(std::move(module));
}

InitializerRegistrar::~InitializerRegistrar() {
  if (system::OtherThreadsAreGone()) return;
  auto& registry = system::Immortal<Registry>();
  const std::lock_guard lock(registry.mutex);
  // Matches by the registrar's address rather than by name, so a module of the same name from
  // another registrar stays.
  const auto isMine = [this](const Module& module) { return module.registrar == this; };
  registry.stopped.remove_if(isMine);
  registry.running.remove_if(isMine);
}

bool StartModules() {
  auto& registry = system::Immortal<Registry>();
  const std::lock_guard lock(registry.mutex);
  // A module whose init failed remains in the stopped list; without tried, the loop would pick it
  // again for ever. The pointers stay valid because splice moves list nodes without copying them.
  std::vector<const Module*> tried, started;
  const auto isNext = [&](const Module& module) {
    return std::ranges::count(tried, &module) == 0 && registry.CanStart(module);
  };
  for (;;) {
    // Each search begins at the front again, since a start can unblock an earlier entry: if B
    // needs A and registered first, B is passed over, A starts, then B is found.
    const auto module = std::find_if(registry.stopped.begin(), registry.stopped.end(), isNext);
    if (module == registry.stopped.end()) break;
    tried.push_back(&*module);
    if (module->init && !module->init()) continue;
    started.push_back(&*module);
    registry.running.splice(registry.running.end(), registry.stopped, module);
  }
  for (const Module* module : started) {
    if (module->allStarted) module->allStarted();
  }
  return registry.stopped.empty();
}

void StopModules() {
  auto& registry = system::Immortal<Registry>();
  const std::lock_guard lock(registry.mutex);
  while (!registry.running.empty()) {
    // Moving the last started to the front keeps the starting order: running A, B, C ends up as
    // stopped A, B, C.
    registry.stopped.splice(registry.stopped.begin(), registry.running, std::prev(registry.running.end()));
    if (const auto& terminate = registry.stopped.front().terminate) terminate();
  }
}

}  // namespace tolmicore::config
