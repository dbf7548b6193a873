// usage: quavel-lifecycle LIBRARY ENDING
// Loads the library, asks for its report, and pulls the rug away while the report is queued or being built.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "tolmicore/Debug.h"
#include "tolmicore/Executor.h"
#include "tolmicore/Modules.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using namespace std::chrono_literals;

#ifdef _WIN32
HMODULE Load(const char* path) { return LoadLibraryA(path); }
void Unload(HMODULE library) { FreeLibrary(library); }
bool IsLoaded(const char*) { return GetModuleHandleA("quavel.dll"); }

// Windows swallows a crash in a library's exit code, and the process would end with status 0.
void FailOnCrash() {
  AddVectoredExceptionHandler(1, [](EXCEPTION_POINTERS* exception) -> LONG {
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
      TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
  });
}
#else
void* Load(const char* path) { return dlopen(path, RTLD_NOW); }
void Unload(void* library) { dlclose(library); }
bool IsLoaded(const char* path) { return dlopen(path, RTLD_NOW | RTLD_NOLOAD); }
void FailOnCrash() {}
#endif

void Require(bool condition, const char* failure) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", failure);
  std::_Exit(1);
}

void RequestReport() {
  Require(tolmicore::config::StartModules(), "the modules did not start");
  Require(tolmicore::debug::GatherReports().contains("quavel.ZOR"), "the report is not registered");
}

}  // namespace

int main(int argc, char** argv) {
  Require(argc == 3, "usage: quavel-lifecycle LIBRARY ENDING");
  const char* path = argv[1];
  const std::string_view ending = argv[2];
  FailOnCrash();

  if (ending == "terminate" || ending == "unload") {
    // The delays run from before the worker has started to after the build has ended.
    for (auto delay = 0us; delay < 20ms; delay = delay * 5 / 4 + 10us) {
      const auto library = Load(path);
      Require(library, "the library did not load");
      RequestReport();
      if (delay > 0us) std::this_thread::sleep_for(delay);
      if (ending == "unload") {
        Unload(library);
        Require(!IsLoaded(path), "the library stayed loaded");
      } else {
        tolmicore::config::StopModules();
      }
      Require(tolmicore::debug::GatherReports().empty(), "the report is still registered");
    }
    std::this_thread::sleep_for(50ms);  // A build that was left running crashes now.
    return 0;
  }

  Require(Load(path), "the library did not load");
  // A worker that is up takes the build at once, unless it is kept busy.
  static std::atomic<bool> workerIsUp;
  const auto first = [busy = ending == "exit-queued"] {
    workerIsUp = true;
    if (busy) std::this_thread::sleep_for(1h);
  };
  tolmicore::threads::GetCPUBoundExecutor()->Post(first, 0);
  while (!workerIsUp) std::this_thread::yield();

  RequestReport();
  if (ending == "exit-polling") {
    std::thread([] {
      for (;; std::this_thread::yield()) tolmicore::debug::GatherReports();
    }).detach();
  }
  std::this_thread::sleep_for(2ms);
}
