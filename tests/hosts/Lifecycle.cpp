// usage: quavel-lifecycle LIBRARY ENDING
// Loads the library, asks for its report, and pulls the rug away while the report is queued or being built. The ending
// "threads" starts and stops threads while the library is loaded, and then unloads it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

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

// Whether the loaded module imports this function of kernel32, by name.
bool ImportsFromKernel32(HMODULE module, const char* function) {
  const auto base = reinterpret_cast<const char*>(module);
  const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.Size == 0) return false;
  for (auto dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name; ++dll) {
    if (_stricmp(base + dll->Name, "kernel32.dll") != 0) continue;
    for (auto thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
         thunk->u1.AddressOfData; ++thunk) {
      if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) continue;
      const auto byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) return true;
    }
  }
  return false;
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

  if (ending == "threads") {
    const auto library = Load(path);
    Require(library, "the library did not load");
#ifdef _WIN32
    // Its entry point asks for no thread notifications. Windows refuses that for a DLL with a TLS directory, which
    // mingw-w64's start-up code always adds, so the notifications still come and must do no harm.
    Require(ImportsFromKernel32(library, "DisableThreadLibraryCalls"), "the library never switches off thread calls");
#endif
    RequestReport();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { tolmicore::debug::GatherReports(); });
    for (auto& thread : threads) thread.join();
    Unload(library);
    Require(!IsLoaded(path), "the library stayed loaded");
    Require(tolmicore::debug::GatherReports().empty(), "the report is still registered");
    return 0;
  }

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
