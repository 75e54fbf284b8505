// Several processes on one store file: no lost writes, and a writer killed
// at any moment leaves every committed value and a readable file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/registry_store.h"
#include "tests/registry/registry_test_helpers.h"
#include "tests/support/test_support.h"

namespace {

std::vector<uint8_t> Payload(const std::string& writer, int index) {
  return Bytes(writer + ":" + std::to_string(index) + std::string(64, 'x'));
}

// Opens its own connection (none may cross a fork) and writes `count` values
// named "<writer>.<i>", creating the store and the key itself if needed.
// With a pipe, reports each index after its write has committed.
bool WriteValues(const std::string& writer, int count, int reportFd = -1) {
  auto store = RegistryStore::Open(RegistryRoot::CurrentUser);
  if (!store || !store->CreateKey("Software\\Shared")) return false;
  for (int i = 0; i < count; ++i) {
    if (!store->SetValue("Software\\Shared", writer + "." + std::to_string(i), REG_BINARY,
                         Payload(writer, i)))
      return false;
    if (reportFd >= 0 && write(reportFd, &i, sizeof i) != sizeof i) return false;
  }
  return true;
}

TEST(RegistryStoreProcesses, TwoWritersOnAFreshFileLoseNothing) {
  TempBaseFolder base;
  constexpr int kCount = 150;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(WriteValues("child", kCount) ? 0 : 1);

  const bool parentWrote = WriteValues("parent", kCount);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(parentWrote);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  auto store = OpenStore(RegistryRoot::CurrentUser);
  EXPECT_EQ(store->ValueNames("Software\\Shared").size(), 2u * kCount);
  for (const std::string writer : {"child", "parent"}) {
    for (int i = 0; i < kCount; ++i) {
      const auto value = store->GetValue("Software\\Shared", writer + "." + std::to_string(i));
      ASSERT_TRUE(value.has_value()) << writer << i;
      EXPECT_EQ(value->data, Payload(writer, i));
    }
  }
}

TEST(RegistryStoreProcesses, WriterKilledMidwayKeepsEveryCommittedValue) {
  TempBaseFolder base;
  ASSERT_TRUE(OpenStore(RegistryRoot::CurrentUser)->CreateKey("Software\\Shared"));
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    WriteValues("victim", 1000, pipeFds[1]);
    _exit(0);
  }
  close(pipeFds[1]);

  std::set<int> committed;
  int index = 0;
  while (committed.size() < 100 && read(pipeFds[0], &index, sizeof index) == sizeof index)
    committed.insert(index);
  kill(child, SIGKILL);
  while (read(pipeFds[0], &index, sizeof index) == sizeof index) committed.insert(index);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer finished before it could be killed";
  ASSERT_GE(committed.size(), 100u);

  auto store = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_NE(store, nullptr);
  for (const int i : committed) {
    const auto value = store->GetValue("Software\\Shared", "victim." + std::to_string(i));
    ASSERT_TRUE(value.has_value()) << i;
    EXPECT_EQ(value->data, Payload("victim", i));
  }
  // Still writable after the crash.
  EXPECT_TRUE(store->SetValue("Software\\Shared", "after", REG_DWORD, RegistryDwordBytes(1)));
}

}  // namespace
