// Holds every other import, in this process or another of the same user,
// away from the profile store while one checks that a name is free and
// stores under it: without it, two imports of one name could both find it
// free and both report it stored, the later silently replacing the other.
#pragma once

class ProfileNameLock {
 public:
  // Waits for the lock (a lock file under the base folder).
  ProfileNameLock();
  ~ProfileNameLock();
  ProfileNameLock(const ProfileNameLock&) = delete;
  ProfileNameLock& operator=(const ProfileNameLock&) = delete;

  // False when the lock file could not be made or locked.
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};
