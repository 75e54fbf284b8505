#include "raduru/library_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/base_folder.h"
#include "platform/private_file.h"
#include "platform/trace.h"

namespace raduru {
namespace {

constexpr size_t kMaxLineLength = 4096;

// A log in place that others may read, or a link planted there, is refused
// rather than written or narrowed.
int OpenForAppend(const std::string& path) {
  std::string fault;
  return OpenPrivateFileForAppend(path, fault);
}

}  // namespace

LibraryLog::LibraryLog(WallClock wallClock) : wall_clock_(std::move(wallClock)) {}

std::string LibraryLog::LogFolder() { return BaseFolder() + "/logs"; }

void LibraryLog::Write(std::string_view line) {
  if (!EnsurePrivateFolder(LogFolder()) ||
      !Append(LogFolder() + "/" + kLibraryLogName, Format(line)))
    WLAN_TRACE("WriteLog Failed!\n");
}

void LibraryLog::WriteSupplicant(std::string_view line) {
  if (!EnsurePrivateFolder(LogFolder()) || !Append(SupplicantLogPath(), Format(line)))
    WLAN_TRACE("Supplicant log Failed!\n");
}

// Callers name the log beside their program (a Windows-style path). All the
// library's state lives under the base folder, so only the file name is kept:
// a program folder may not be writable, and a log of connection attempts
// belongs with the other private logs.
void LibraryLog::SetSupplicantLogPath(const char* path) {
  supplicant_name_.clear();
  if (path == nullptr) return;
  std::string_view name(path);
  const size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  if (name.empty() || name == "." || name == "..") return;
  supplicant_name_ = name;
}

std::string LibraryLog::SupplicantLogPath() const {
  return LogFolder() + "/" +
         (supplicant_name_.empty() ? kDefaultSupplicantLogName : supplicant_name_);
}

std::string LibraryLog::Format(std::string_view line) const {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string text(line.substr(0, kMaxLineLength));
  // One record per line: an embedded line break could forge a record.
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) c = ' ';
  }

  const auto now = wall_clock_();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[40];
  const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(stamp + n, sizeof stamp - n, ".%03d ", static_cast<int>(millis));
  return stamp + text + "\n";
}

bool LibraryLog::Append(const std::string& path, std::string_view line) const {
  int fd = OpenForAppend(path);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) == 0 && info.st_size > 0 &&
      static_cast<uint64_t>(info.st_size) + line.size() > kMaxLogBytes) {
    // The full file becomes the previous one, replacing the one before it.
    // Lines are only ever appended whole, so none is split between the two.
    close(fd);
    rename(path.c_str(), (path + kPreviousLogSuffix).c_str());
    fd = OpenForAppend(path);
    if (fd < 0) return false;
  }
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return written;
}

}  // namespace raduru
