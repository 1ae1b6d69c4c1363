// NV_EXPORT marks the classes and functions that the shared libraries export. Building a library (its layers
// define NV_BUILDING_LIBRARY) exports them, using it imports them; on Windows this is what a DLL needs, on
// other systems the symbols stay visible when the library is compiled with hidden visibility.
// NV_STATIC_LIBRARY: for programs that link the layers' static libraries directly.
#pragma once

#if defined(NV_STATIC_LIBRARY)
#define NV_EXPORT
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(NV_BUILDING_LIBRARY)
#define NV_EXPORT __declspec(dllexport)
#else
#define NV_EXPORT __declspec(dllimport)
#endif
#else
#define NV_EXPORT __attribute__((visibility("default")))
#endif
