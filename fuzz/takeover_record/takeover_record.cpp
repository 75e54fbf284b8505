// Hand-back records, as any process of the user (or a bug of an earlier
// version) may have left them in the runtime folder: read through the same
// checks as the guardian and the library's load, from a private file in a
// private folder.
#include "raduru/takeover_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A private folder of the run's own, removed when the run ends.
class RecordFolder {
 public:
  RecordFolder() {
    char folder[] = "/tmp/takeover-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    folder_ = folder;
  }
  ~RecordFolder() {
    unlink(RecordPath().c_str());
    rmdir(folder_.c_str());
  }
  RecordFolder(const RecordFolder&) = delete;
  RecordFolder& operator=(const RecordFolder&) = delete;
  std::string RecordPath() const { return folder_ + "/takeover-wlan0.json"; }

 private:
  std::string folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const RecordFolder folder;
  const std::string path = folder.RecordPath();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (size_t written = 0; written < size;) {
    const ssize_t put = write(fd, data + written, size - written);
    if (put <= 0) std::abort();
    written += static_cast<size_t>(put);
  }
  close(fd);
  std::string fault;
  if (const auto record = raduru::ReadTakeoverRecord(path, fault)) {
    // A record read back names an interface and a live process id.
    if (record->interfaceName.empty() || record->pid <= 0) std::abort();
  } else if (fault.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
