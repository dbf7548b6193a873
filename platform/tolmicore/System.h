// Everything in tolmicore that depends on the operating system or the compiler. Not installed.
#pragma once

#include <mutex>
#include <string>

namespace tolmicore::system {

/// The one T of the process. It is never destroyed, because other libraries' destructors and the worker use it at exit.
template <class T>
T& Immortal() {
  static T* const object = new T;
  return *object;
}

/// Windows kills the other threads, wherever they stand, before it runs a library's destructors at exit. From then on
/// their locks are never released and their work never ends, so clean-up must be skipped.
bool OtherThreadsAreGone();

/// Keeps tolmicore loaded until the process ends.
void PinThisLibrary();

std::string Demangle(const char* name);

}  // namespace tolmicore::system
