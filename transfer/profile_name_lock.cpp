#include "transfer/profile_name_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base_folder.h"

ProfileNameLock::ProfileNameLock() {
  const std::string folder = BaseFolder();
  if (!EnsurePrivateFolder(folder)) return;
  // Its own open file, so that two threads of one process exclude each
  // other too.
  fd_ = open((folder + "/profile-names.lock").c_str(),
             O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  struct stat status {};
  if (fd_ < 0 || fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return;
  int result = 0;
  do {
    result = flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  held_ = result == 0;
}

ProfileNameLock::~ProfileNameLock() {
  // Closing the file lets the lock go.
  if (fd_ >= 0) close(fd_);
}
