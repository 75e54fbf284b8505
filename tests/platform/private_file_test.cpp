// Private files and folders: what is read or appended to is a regular file
// or a real folder of this user's that no one else may reach, checked on
// what was opened, and a size bound pinned from both sides.
#include "platform/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/test_support.h"

namespace {

void WritePrivate(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), 0600);
}

struct Plant {
  const char* what;
  std::function<void(const std::string& path, const std::string& other)> make;
  const char* why;  // in the fault
};

// Each way a name can hold something that is not this user's private file.
std::vector<Plant> Plants() {
  return {
      {"a link to a private file",
       [](const std::string& path, const std::string& other) {
         WritePrivate(other, "{}");
         ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
       },
       "symbolic link"},
      {"a pipe", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); },
       ""},
      {"a file others may read",
       [](const std::string& path, const std::string&) {
         WritePrivate(path, "{}");
         ::chmod(path.c_str(), 0640);
       },
       "open to other users"},
      {"a folder", [](const std::string& path, const std::string&) { ::mkdir(path.c_str(), 0700); },
       ""},
  };
}

}  // namespace

TEST(PrivateFile, ReadsUpToItsBoundAndRefusesOneByteMore) {
  TempBaseFolder folder;
  const std::string path = folder.path() + "/record";
  std::string fault;
  WritePrivate(path, std::string(100, 'x'));
  EXPECT_EQ(ReadPrivateFile(path, 100, fault), std::string(100, 'x'));
  WritePrivate(path, std::string(101, 'x'));
  EXPECT_FALSE(ReadPrivateFile(path, 100, fault));
  EXPECT_EQ(fault, path + ": larger than 100 bytes");
  WritePrivate(path, "");
  EXPECT_EQ(ReadPrivateFile(path, 100, fault), "");
  EXPECT_FALSE(ReadPrivateFile(folder.path() + "/missing", 100, fault));
}

// Nothing planted is read or appended to, a pipe never blocks, and what was
// found stays as it was.
TEST(PrivateFile, RefusesWhatIsNotThisUsersPrivateFile) {
  TempBaseFolder folder;
  const std::string path = folder.path() + "/record";
  const std::string other = folder.path() + "/other";
  for (const Plant& plant : Plants()) {
    SCOPED_TRACE(plant.what);
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(other);
    plant.make(path, other);
    std::string fault;
    EXPECT_FALSE(ReadPrivateFile(path, 100, fault));
    EXPECT_EQ(fault.rfind(path + ": ", 0), 0u) << fault;
    EXPECT_NE(fault.find(plant.why), std::string::npos) << fault;
    fault.clear();
    EXPECT_EQ(OpenPrivateFileForAppend(path, fault), -1);
    EXPECT_NE(fault.find(plant.why), std::string::npos) << fault;
    // A link's target is left as it was.
    if (std::filesystem::exists(other)) {
      EXPECT_EQ(ReadPrivateFile(other, 100, fault), "{}");
    }
  }
  // Someone else's file, owner-only: only root can hand a file over.
  if (geteuid() == 0) {
    std::filesystem::remove_all(path);
    WritePrivate(path, "{}");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    std::string fault;
    EXPECT_FALSE(ReadPrivateFile(path, 100, fault));
    EXPECT_EQ(fault, path + ": owned by another user");
    EXPECT_EQ(OpenPrivateFileForAppend(path, fault), -1);
    EXPECT_EQ(fault, path + ": owned by another user");
  }
}

TEST(PrivateFile, AppendCreatesOwnerOnlyFilesAndKeepsWritingToThem) {
  TempBaseFolder folder;
  const std::string path = folder.path() + "/log";
  const mode_t previous = ::umask(0);  // the creation mode alone decides
  std::string fault;
  for (const char* line : {"one\n", "two\n"}) {
    const int fd = OpenPrivateFileForAppend(path, fault);
    ASSERT_GE(fd, 0) << fault;
    EXPECT_EQ(::write(fd, line, 4), 4);
    ::close(fd);
  }
  ::umask(previous);
  EXPECT_EQ(ReadPrivateFile(path, 100, fault), "one\ntwo\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PrivateFile, FoldersMustBeRealAndOwnerOnly) {
  TempBaseFolder base;
  const std::string path = base.path() + "/runtime";
  ::mkdir(path.c_str(), 0700);
  std::string fault;
  EXPECT_TRUE(IsPrivateFolder(path, fault)) << fault;
  ::chmod(path.c_str(), 0755);
  EXPECT_FALSE(IsPrivateFolder(path, fault));
  EXPECT_EQ(fault, path + ": open to other users");
  ::chmod(path.c_str(), 0700);
  const std::string link = base.path() + "/link";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_FALSE(IsPrivateFolder(link, fault));
  EXPECT_EQ(fault, link + ": a symbolic link");
  WritePrivate(base.path() + "/file", "");
  EXPECT_FALSE(IsPrivateFolder(base.path() + "/file", fault));
  EXPECT_EQ(fault, base.path() + "/file: not a folder");
}
