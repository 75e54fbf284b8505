// The library's two logs: its own (<base>/logs/raduru.log) and the
// supplicant's (<base>/logs/ under the file name the caller hands over, else
// <base>/logs/SuppLog.txt).
// Lines are timestamped and appended; files are the owner's only (0600 in a
// 0700 folder). A log that would grow past kMaxLogBytes is renamed with
// kPreviousLogSuffix (replacing the previous one) and started anew. Lines
// are written as given: keys, passphrases and passwords stay out of them at
// the source (see log_descriptions.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace raduru {

inline constexpr const char* kLibraryLogName = "raduru.log";
inline constexpr const char* kDefaultSupplicantLogName = "SuppLog.txt";
inline constexpr uint64_t kMaxLogBytes = 1024 * 1024;
inline constexpr const char* kPreviousLogSuffix = ".1";

class LibraryLog {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  explicit LibraryLog(WallClock wallClock = &std::chrono::system_clock::now);

  void Write(std::string_view line);
  void WriteSupplicant(std::string_view line);

  // Keeps only the file name of the caller's path (backslashes count as
  // separators); the log goes under LogFolder(). No name, ".", or ".."
  // selects the default.
  void SetSupplicantLogPath(const char* path);
  std::string SupplicantLogPath() const;
  static std::string LogFolder();

 private:
  bool Append(const std::string& path, std::string_view line) const;
  std::string Format(std::string_view line) const;

  WallClock wall_clock_;
  std::string supplicant_name_;  // file name under LogFolder(); empty: the default
};

}  // namespace raduru
