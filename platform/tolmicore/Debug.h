// The module "tolmicore::debug": the debug monitor, through which a host asks the other modules for their reports.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeinfo>

#include "tolmicore/Export.h"
#include "tolmicore/Strings.h"

namespace tolmicore::debug {

/// Has GatherReports call `report`, unless `isEnabled` is given and answers false. Neither may call the monitor.
/// A registration replaces an earlier one of the same name, and then returns false.
TOLMICORE_API bool RegisterDebugMonitorCallback(const char* name, std::function<void(UTF16StringStream&)> report,
                                                std::function<bool()> isEnabled);

/// Once this returns, the callback is not running and will not be called again. Returns whether there was one.
TOLMICORE_API bool UnregisterDebugMonitorCallback(const char* name) noexcept;

/// What each callback writes, by name. A module that prepares its report in the background writes nothing at first.
TOLMICORE_API std::map<std::string, UTF16String> GatherReports();

/// The name of a type as it is written in source code, in UTF-8.
TOLMICORE_API std::string GetTypeName(const std::type_info& type);

}  // namespace tolmicore::debug
