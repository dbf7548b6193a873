// How the family's shared libraries mark their public symbols.
#pragma once

#ifdef _WIN32
#define TOLMICORE_EXPORT __declspec(dllexport)
#define TOLMICORE_IMPORT __declspec(dllimport)
#else
#define TOLMICORE_EXPORT __attribute__((visibility("default")))
#define TOLMICORE_IMPORT __attribute__((visibility("default")))
#endif

#ifdef TOLMICORE_BUILDING
#define TOLMICORE_API TOLMICORE_EXPORT
#else
#define TOLMICORE_API TOLMICORE_IMPORT
#endif
