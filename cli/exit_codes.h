// Exit codes of wlan-cli, for scripts to test.
#pragma once

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;  // bad command line, or a secret could not be read
inline constexpr int kExitNoAdapter =
    2;                                  // library or scenario not loaded, no adapter, or not usable
inline constexpr int kExitInvalid = 3;  // the settings were refused (the editor's message)
inline constexpr int kExitNotConnected = 4;  // no connection within the timeout
inline constexpr int kExitNotFound = 5;      // no such profile or certificate
inline constexpr int kExitFailed = 6;  // the card refused a request, or a change was not stored
