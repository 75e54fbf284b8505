// Diagnostic trace. Failure sites name what went wrong, but the trace is
// switched off in this program: the call compiles to nothing, so no text,
// and certainly no secret, can reach an output through it.
#pragma once

inline constexpr bool kTraceEnabled = false;

template <typename... Args>
inline void Trace(const char* /*format*/, const Args&... /*args*/) {}

#define WLAN_TRACE(...)            \
  do {                             \
    if constexpr (kTraceEnabled) { \
      Trace(__VA_ARGS__);          \
    }                              \
  } while (0)
