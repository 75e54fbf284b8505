/*
 * These tests check that text values under the machine-wide Run key become desktop autostart
 * entries. MirrorRunKeyToAutostart is called once while the test program starts. After that,
 * writes through CRegistryKey or straight to a RegistryStore create, rewrite or remove a .desktop
 * file named after the value, in AutostartFolder. The tests cover how that folder is chosen from
 * the environment, names matched regardless of case, which value types and keys count, deletion of
 * a key and its parents, escaping of hostile names and commands, and entries this program did not
 * write being left alone.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/base_folder.h"
#include "platform/registry_key.h"
#include "platform/registry_store.h"
#include "tests/registry/registry_test_helpers.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// As the program does at start-up.
const bool kMirrored = (MirrorRunKeyToAutostart(), true);

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv or unsetenv runs, because those calls
    // may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // The variable goes back to exactly its earlier state: its old text, or unset if it had none.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name's storage must outlive this object.
  const char* name_;
  std::optional<std::string> old_;
};

// Opens the LocalMachine store with the Run key present, so tests can write values directly,
// without CRegistryKey.
std::shared_ptr<RegistryStore> RunKeyStore() {
  auto store = OpenStore(RegistryRoot::LocalMachine);
  EXPECT_TRUE(store->CreateKey(kRunKeyPath));
  return store;
}

// The base-folder variable wins over XDG_CONFIG_HOME. Without it the folder is
// XDG_CONFIG_HOME/autostart, and without both it is HOME/.config/autostart. Inner scopes restore
// each variable before the next check.
TEST(Autostart, FolderFollowsAMovedBaseFolderElseTheDesktopConfiguration) {
  ScopedEnv home("HOME", "/home/u");
  {
    ScopedEnv base(kBaseFolderVariable, "/tmp/base");
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(AutostartFolder(), "/tmp/base/autostart");
  }
  ScopedEnv base(kBaseFolderVariable, nullptr);
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(AutostartFolder(), "/cfg/autostart");
  }
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(AutostartFolder(), "/home/u/.config/autostart");
}

TEST(Autostart, RunValuesWrittenByAnyWriterBecomeEntries) {
  TempBaseFolder base;
  // The entry is the value's name plus .desktop, inside the temporary base folder's autostart
  // folder.
  const std::string entry = base.path() + "/autostart/Bramblet_Pendra.desktop";
  {
    CRegistryKey key;
    // The leading backslash and the different case in the path still reach the mirrored key.
    ASSERT_TRUE(key.OpenOrCreateKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true));
    key.WriteString("Bramblet_Pendra", "/opt/wlan/wlanutility");
  }
  EXPECT_EQ(AutostartEntryPath("Bramblet_Pendra"), entry);
  const std::string text = FileBytes(entry);
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=/opt/wlan/wlanutility\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);

  // Another spelling of the name updates the same entry.
  auto store = RunKeyStore();
  // REG_EXPAND_SZ also counts as a command. The 15 bytes include the terminating NUL, which does
  // not appear in Exec.
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "BRAMBLET_PENDRA", REG_EXPAND_SZ,
                              Bytes(std::string("/usr/bin/other\0", 15))));
  EXPECT_NE(FileBytes(entry).find("\nExec=/usr/bin/other\n"), std::string::npos);
  // A single file remains, so a name differing only in case rewrites the same entry instead of
  // adding one.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(base.path() + "/autostart"), fs::directory_iterator()),
      1);

  ASSERT_TRUE(store->DeleteValue(kRunKeyPath, "bramblet_pendra"));
  EXPECT_FALSE(fs::exists(entry));
}

TEST(Autostart, OnlyNonEmptyTextsUnderTheMachineRunKeyAreEntries) {
  TempBaseFolder base;
  auto store = RunKeyStore();
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "Tool", REG_SZ, Bytes("/bin/tool")));
  ASSERT_TRUE(fs::exists(AutostartEntryPath("Tool")));
  // No longer a command: the entry goes.
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "Tool", REG_DWORD, RegistryDwordBytes(1)));
  EXPECT_FALSE(fs::exists(AutostartEntryPath("Tool")));
  // An empty string, an unnamed value, the RunOnce key and the current user's Run key all make no
  // entry.
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "Empty", REG_SZ, Bytes(std::string("\0", 1))));
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "", REG_SZ, Bytes("/bin/unnamed")));
  ASSERT_TRUE(store->CreateKey(std::string(kRunKeyPath) + "Once"));
  ASSERT_TRUE(store->SetValue(std::string(kRunKeyPath) + "Once", "Else", REG_SZ, Bytes("/bin/x")));
  auto user = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(user->CreateKey(kRunKeyPath));
  ASSERT_TRUE(user->SetValue(kRunKeyPath, "User", REG_SZ, Bytes("/bin/user")));
  EXPECT_TRUE(fs::is_empty(base.path() + "/autostart"));
}

TEST(Autostart, DeletingTheRunKeyOrAParentRemovesItsEntries) {
  TempBaseFolder base;
  auto store = RunKeyStore();
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "One", REG_SZ, Bytes("/bin/one")));
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "Two", REG_SZ, Bytes("/bin/two")));
  ASSERT_TRUE(fs::exists(AutostartEntryPath("Two")));
  // Deleting a parent key, spelled in another case, removes the entries of every value under the
  // Run key.
  ASSERT_TRUE(store->DeleteKey("Software\\Microsoft\\Windows"));
  EXPECT_FALSE(fs::exists(AutostartEntryPath("One")));
  EXPECT_FALSE(fs::exists(AutostartEntryPath("Two")));
}

TEST(Autostart, HostileNamesAndCommandsStayInsideOneEntry) {
  TempBaseFolder base;
  auto store = RunKeyStore();
  const std::string folder = base.path() + "/autostart";
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "../../escape", REG_SZ, Bytes("/bin/a")));
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "..", REG_SZ, Bytes("/bin/b")));
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "Multi", REG_SZ, Bytes("/bin/c\nExec=/bin/evil %u\\")));

  // A leading dot becomes %2E and each slash %2F, so no name can leave the folder or point at a
  // parent.
  EXPECT_EQ(AutostartEntryPath("../../escape"), folder + "/%2E.%2F..%2Fescape.desktop");
  EXPECT_EQ(AutostartEntryPath(".."), folder + "/%2E..desktop");
  for (const auto& file : fs::directory_iterator(folder))
    EXPECT_EQ(file.path().parent_path(), folder);
  EXPECT_FALSE(fs::exists(base.path() + "/escape.desktop"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);

  const std::string text = FileBytes(AutostartEntryPath("Multi"));
  // The newline is written as a literal \n, % is doubled to %% and a backslash to \\, so the
  // injected Exec line stays inside the one Exec value.
  EXPECT_NE(text.find("\nExec=/bin/c\\nExec=/bin/evil %%u\\\\\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\nExec=/bin/evil"), std::string::npos);
}

TEST(Autostart, EntriesThisProgramDidNotWriteAreLeftAlone) {
  TempBaseFolder base;
  const std::string folder = base.path() + "/autostart";
  fs::create_directories(folder);
  const std::string own = "[Desktop Entry]\nType=Application\nExec=/usr/bin/mine\n";
  { std::ofstream(folder + "/Mine.desktop") << own; }

  auto store = RunKeyStore();
  // A file already at the entry's path that this program did not write is neither rewritten nor
  // deleted. A message naming it goes to stderr, which is captured here.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(store->SetValue(kRunKeyPath, "Mine", REG_SZ, Bytes("/bin/theirs")));
  ASSERT_TRUE(store->DeleteValue(kRunKeyPath, "Mine"));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(FileBytes(folder + "/Mine.desktop"), own);
  EXPECT_NE(printed.find("Mine.desktop"), std::string::npos);
}

}  // namespace
