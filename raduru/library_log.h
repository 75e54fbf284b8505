// The library's two logs: its own (<base>/logs/raduru.log) and the
// supplicant's (<base>/logs/ under the file name the caller hands over, else
// <base>/logs/SuppLog.txt).
// Lines are timestamped and appended; files are the owner's only (0600 in a
// 0700 folder). Every line passes a filter that blanks the key material the
// library has been given, so no key, passphrase or password reaches a file
// even when a caller or the card puts one in a message.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace raduru {

inline constexpr const char* kLibraryLogName = "raduru.log";
inline constexpr const char* kDefaultSupplicantLogName = "SuppLog.txt";
inline constexpr const char* kRedacted = "********";

class LibraryLog {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  explicit LibraryLog(WallClock wallClock = &std::chrono::system_clock::now);

  void Write(std::string_view line);
  void WriteSupplicant(std::string_view line);

  // Takes the caller's path when it is absolute and its folder exists
  // (backslashes count as separators); anything else selects the default.
  void SetSupplicantLogPath(const char* path);
  std::string SupplicantLogPath() const;
  static std::string LogFolder();

  // Remembers a secret so that later lines never show it.
  void AddSecret(std::string_view secret);

 private:
  bool Append(const std::string& path, std::string_view line) const;
  std::string Format(std::string_view line) const;

  WallClock wall_clock_;
  std::string supplicant_name_;  // file name under LogFolder(); empty: the default
  std::deque<std::string> secrets_;
};

}  // namespace raduru
