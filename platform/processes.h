// Finding, ending and starting other programs, and asking the service manager
// to start a service. Every failure answers 0 or false and prints nothing:
// the user cannot act on any of them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// The executable name of a process is the file name of /proc/<pid>/exe (the
// program actually running, whatever argv[0] claims); when that link cannot
// be read (another user's process, a kernel thread) it is the file name of
// argv[0]. A script also answers to its own file name. Names are compared
// ignoring letter case, beyond ASCII too.

// Process id of the first process, in /proc order, whose executable name is
// `name`; 0 when there is none.
pid_t FindProcessIdByName(std::string_view name);

// Ends the first process named `name` with SIGKILL (immediate, as the
// platform's terminate call is); true when the signal was delivered. Further
// processes of the same name keep running.
bool KillProcessByName(std::string_view name);

// Starts `path` with no arguments, its standard streams on /dev/null and in a
// session of its own (no terminal, nothing shown). True when it was started.
// The caller does not wait for it.
bool StartHidden(const std::string& path);

// Runs arguments[0] (searched on PATH) with the given arguments and standard
// streams on /dev/null, waiting at most `timeout`; a program still running
// then is killed. True when it ran and exited with status 0.
bool RunQuietly(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout);

// Where companion programs are installed: $WLANUTIL_SYSTEM_DIR, else the
// program's own folder, where they ship.
inline constexpr const char* kSystemDirectoryVariable = "WLANUTIL_SYSTEM_DIR";
std::string SystemDirectory(const std::string& programFolder);

// Asks systemd to start `name` (a unit name; ".service" is implied by
// systemctl) without waiting for the job and without asking for a password.
// Does nothing where systemd is not running or the name could be taken for
// an option or a path. At most two seconds. True when systemctl accepted it.
bool StartServiceByName(std::string_view name);
