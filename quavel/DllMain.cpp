// The library's entry point on Windows. The runtime has run the static initializers before it is called; what is left
// is to tell the loader that the library wants no notice of threads starting and ending.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  // Windows refuses this for a module with static TLS, and the runtime's start-up code gives every DLL a TLS directory.
  // A refusal costs only the notifications, so the answer is not looked at.
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}
