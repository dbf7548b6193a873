/*
 * Implements the process-exit check, the pinning and the demangling, with a Windows and a
 * non-Windows variant of the first two.
 */
#include "tolmicore/System.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#ifdef _WIN32
#include <windows.h>
extern "C" BOOLEAN NTAPI RtlDllShutdownInProgress();
#endif

namespace tolmicore::system {

#ifdef _WIN32

bool OtherThreadsAreGone() { return RtlDllShutdownInProgress(); }

void PinThisLibrary() {
  // Only its address matters: it tells GetModuleHandleExW which module to pin.
  static const wchar_t kAddressInThisLibrary = 0;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, &kAddressInThisLibrary,
                     &module);
}

#else

bool OtherThreadsAreGone() { return false; }

void PinThisLibrary() {}  // Linked with -z nodelete.

#endif

std::string Demangle(const char* name) {
#if __has_include(<cxxabi.h>)
  // __cxa_demangle allocates with malloc, hence std::free. It returns null for a name it cannot
  // decode, which is then returned unchanged.
  const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, nullptr),
                                                        std::free);
  if (readable) return readable.get();
#endif
  return name;
}

}  // namespace tolmicore::system
