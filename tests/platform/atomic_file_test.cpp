// Whole files replaced where something may have been planted: the new file
// takes the name's place, and a link found there, or at the fixed temporary
// name, leads nowhere: the file it names keeps its bytes and its mode.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

namespace {

std::string Read(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

unsigned Mode(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

}  // namespace

TEST(AtomicFile, PlantedLinksAreReplacedNotWrittenThrough) {
  TempBaseFolder folder;
  const std::string victim = folder.path() + "/victim";
  const std::string path = folder.path() + "/export.json";
  const auto plantVictim = [&] {
    std::ofstream(victim) << "theirs";
    chmod(victim.c_str(), 0644);
  };

  plantVictim();
  ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
  ASSERT_TRUE(ReplaceFileAtomically(path, "ours"));
  EXPECT_EQ(Read(path), "ours");
  EXPECT_EQ(Mode(path), S_IFREG | 0600u);
  EXPECT_EQ(Read(victim), "theirs");
  EXPECT_EQ(Mode(victim), S_IFREG | 0644u);

  // The locked writers' fixed temporary, as a link or as a second name of
  // another file.
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "hard link" : "symbolic link");
    plantVictim();
    unlink((path + ".new").c_str());
    ASSERT_EQ(hardLink ? link(victim.c_str(), (path + ".new").c_str())
                       : symlink(victim.c_str(), (path + ".new").c_str()),
              0);
    std::string fault;
    ASSERT_TRUE(ReplaceLockedFileAtomically(path, "state", &fault)) << fault;
    EXPECT_EQ(Read(path), "state");
    EXPECT_EQ(Mode(path), S_IFREG | 0600u);
    EXPECT_EQ(Read(victim), "theirs");
    EXPECT_EQ(Mode(victim), S_IFREG | 0644u);
  }
}
