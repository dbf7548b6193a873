// Modules announce themselves while their library loads; the host starts and stops them.
#pragma once

#include <array>
#include <functional>

#include "tolmicore/Export.h"
#include "tolmicore/Types.h"

namespace tolmicore::config {

/// The kinds of host that a module is meant for. Descriptive only: StartModules starts every module.
enum class EInitializerContextFlags : unsigned int { Tool = 1, Service = 2, Application = 4 };

struct DependencyNamePacket {
  bool used;
  const char* name;
};

/// A static object of this class makes a module known for as long as its library is loaded.
/// Its destructor withdraws the module without calling `terminate`.
class TOLMICORE_API InitializerRegistrar : private utility::noncopyable {
 public:
  /// `init` runs once the dependencies are up, `allStarted` at the end of the same StartModules call, and `terminate`
  /// before the dependencies stop. Each may be empty; none may load or unload a module.
  InitializerRegistrar(const char* name, EInitializerContextFlags flags, std::function<bool()> init,
                       std::function<void()> terminate, std::function<void()> allStarted,
                       const std::array<DependencyNamePacket, 16>& dependencies);
  ~InitializerRegistrar();
};

/// Starts, in dependency order, every module that is not running yet; call it again after loading another library.
/// Returns false if a module stays down, because its init failed or one of its dependencies is not up.
TOLMICORE_API bool StartModules();

/// Stops the running modules, the last started first.
TOLMICORE_API void StopModules();

}  // namespace tolmicore::config
