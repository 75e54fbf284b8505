/*
 * Tests CRegistryKey, which resolves paths against a root or its open key and reads and writes
 * values through a per-root RegistryStore. Each test works inside a TempBaseFolder. It sets up
 * keys and values directly on the store with OpenStore, then checks them through a CRegistryKey,
 * or does the reverse. A key can be given a store opener in place of its default, and
 * ReadOnlyStores uses that to stand in for a user without write access. The last test counts
 * SQLite opens to check that connections are shared within a thread.
 */
#include "platform/registry_key.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sqlite_database.h"
#include "tests/registry/registry_test_helpers.h"
#include "tests/support/test_support.h"

namespace {

// Builds an opener that opens every root's store read-only and collects no error text, so key
// creation and writes through such a key fail.
CRegistryKey::StoreOpener ReadOnlyStores() {
  return [](RegistryRoot root) {
    return RegistryStore::Open(root, nullptr, RegistryAccess::ReadOnly);
  };
}

TEST(CRegistryKey, PathsResolveFromTheRootOrTheOpenKey) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::LocalMachine);
  ASSERT_TRUE(store->CreateKey("Software\\A\\B"));
  ASSERT_TRUE(store->CreateKey("Top"));

  CRegistryKey key;
  // A fresh key starts at HKEY_LOCAL_MACHINE, which is why the keys created in the LocalMachine
  // store are found below.
  EXPECT_EQ(key.root(), HKEY_LOCAL_MACHINE);
  // The leading backslash makes the path absolute, and currentPath keeps it without that
  // backslash.
  ASSERT_TRUE(key.OpenKey("\\Software\\A"));
  EXPECT_EQ(key.currentPath(), "Software\\A");
  // A relative path is appended to the open key's path.
  ASSERT_TRUE(key.OpenKey("B"));
  EXPECT_EQ(key.currentPath(), "Software\\A\\B");

  // A failed open changes nothing.
  EXPECT_FALSE(key.OpenKey("Missing"));
  EXPECT_FALSE(key.OpenKey("\\Missing"));
  EXPECT_EQ(key.currentPath(), "Software\\A\\B");
  // The write still reaches Software\A\B, and the string is stored with its terminating zero, so
  // "b" becomes the two bytes 'b', 0.
  key.WriteString("here", "b");
  EXPECT_EQ(store->GetValue("Software\\A\\B", "here")->data, Bytes(std::string("b\0", 2)));

  // Absolute paths start at the root even with a key open.
  ASSERT_TRUE(key.OpenKey("\\Top"));
  EXPECT_EQ(key.currentPath(), "Top");

  // With no key open, relative paths start at the root as well.
  key.CloseKey();
  EXPECT_FALSE(key.isOpen());
  EXPECT_EQ(key.currentPath(), "");
  // The lookup ignores ASCII case, but currentPath keeps the spelling the caller gave.
  ASSERT_TRUE(key.OpenKey("software\\a"));
  EXPECT_EQ(key.currentPath(), "software\\a");
}

TEST(CRegistryKey, OpenOrCreateCreatesParentsAndFallsBackToReading) {
  TempBaseFolder base;
  {
    CRegistryKey key;
    key.SetRoot(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.OpenOrCreateKey("Software\\ControlVelk\\Deep", true));
    EXPECT_EQ(key.currentPath(), "Software\\ControlVelk\\Deep");
    EXPECT_FALSE(key.OpenOrCreateKey("\\Software\\Other", false));
  }
  EXPECT_TRUE(OpenStore(RegistryRoot::CurrentUser)->KeyExists("Software\\ControlVelk"));
  EXPECT_FALSE(OpenStore(RegistryRoot::CurrentUser)->KeyExists("Software\\Other"));

  // No write access: an existing key still opens (for reading), a missing one does not.
  CRegistryKey readOnly(ReadOnlyStores());
  readOnly.SetRoot(HKEY_CURRENT_USER);
  // When the store cannot be written, OpenOrCreateKey falls back to opening an existing key.
  EXPECT_TRUE(readOnly.OpenOrCreateKey("\\Software\\ControlVelk", true));
  EXPECT_EQ(readOnly.currentPath(), "Software\\ControlVelk");
  EXPECT_FALSE(readOnly.OpenOrCreateKey("\\Software\\New", true));
  EXPECT_EQ(readOnly.currentPath(), "Software\\ControlVelk");
  // The write fails and leaves no value behind.
  EXPECT_FALSE(readOnly.WriteString("VelkUtlPath", "/opt/x"));
  EXPECT_FALSE(readOnly.ValueExists("VelkUtlPath"));
}

TEST(CRegistryKey, CreateWithAnEmptyRelativePathOpensTheSameKey) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::LocalMachine);
  ASSERT_TRUE(store->CreateKey("Software\\A"));

  CRegistryKey key;
  ASSERT_TRUE(key.OpenKey("\\Software\\A"));
  ASSERT_TRUE(key.OpenOrCreateKey("", true));
  EXPECT_EQ(key.currentPath(), "Software\\A\\");
  key.WriteString("v", "same key");
  EXPECT_TRUE(store->GetValue("Software\\A", "v").has_value());
  EXPECT_TRUE(store->SubKeyNames("Software\\A").empty());

  // With no key open the empty path is the root itself.
  CRegistryKey atRoot(ReadOnlyStores());
  // The root always exists, so even a read-only store opens it.
  EXPECT_TRUE(atRoot.OpenOrCreateKey("", true));
  EXPECT_TRUE(atRoot.OpenOrCreateKey("\\", true));
}

TEST(CRegistryKey, ReadStringStopsAtTheFirstZeroOnlyForStrings) {
  TempBaseFolder base;
  struct Case {
    const char* name;
    uint32_t type;
    std::string stored;
    std::string read;
    RegistryValueKind kind;
  };
  // ReadString cuts at the first zero only for REG_SZ and REG_EXPAND_SZ; every other type comes
  // back as its raw bytes. Types 6 and 8 report the kind None. Sizes count every stored byte, so
  // "text\0" is 5.
  const std::vector<Case> cases = {
      {"plain", REG_SZ, std::string("text\0", 5), "text", RegistryValueKind::String},
      {"no terminator", REG_SZ, "text", "text", RegistryValueKind::String},
      {"after a zero", REG_SZ, std::string("ab\0cd\0", 6), "ab", RegistryValueKind::String},
      {"expandable", REG_EXPAND_SZ, std::string("%X%\0y", 5), "%X%",
       RegistryValueKind::ExpandableString},
      {"multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5), std::string("a\0b\0\0", 5),
       RegistryValueKind::MultiString},
      {"binary", REG_BINARY, std::string("\0\1\2", 3), std::string("\0\1\2", 3),
       RegistryValueKind::Binary},
      {"dword", REG_DWORD, std::string("\5\0\0\0", 4), std::string("\5\0\0\0", 4),
       RegistryValueKind::Number},
      {"none", REG_NONE, "raw", "raw", RegistryValueKind::None},
      {"link", 6, "raw", "raw", RegistryValueKind::None},
      {"resource list", 8, "raw", "raw", RegistryValueKind::None},
      {"empty", REG_SZ, "", "", RegistryValueKind::String},
  };
  auto store = OpenStore(RegistryRoot::LocalMachine);
  ASSERT_TRUE(store->CreateKey("K"));
  for (const auto& c : cases) ASSERT_TRUE(store->SetValue("K", c.name, c.type, Bytes(c.stored)));

  CRegistryKey key;
  ASSERT_TRUE(key.OpenKey("K"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key.ReadString(c.name), c.read);
    const auto info = key.GetValueInfo(c.name);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.size, c.stored.size());
    EXPECT_EQ(key.GetValueSize(c.name), static_cast<int64_t>(c.stored.size()));
  }
  EXPECT_EQ(key.ReadString("missing"), "");
  EXPECT_EQ(key.GetValueSize("missing"), -1);
  EXPECT_FALSE(key.ValueExists("missing"));
  // Value names ignore ASCII case, so "EMPTY" finds the value stored as "empty".
  EXPECT_TRUE(key.ValueExists("EMPTY"));
}

TEST(CRegistryKey, WritesStoreTextsWithTheirZeroAndNumbersAsTheFlagSays) {
  TempBaseFolder base;
  struct Case {
    uint32_t asText;
    uint32_t value;
    uint32_t type;
    std::vector<uint8_t> bytes;
  };
  // With the flag at 0 a DWORD is stored as four little-endian bytes: 0x01020304 becomes 4,3,2,1.
  // With the flag at 1 the value is stored as decimal text with a zero, read as signed, so
  // 0xFFFFFFFF becomes "-1".
  const std::vector<Case> cases = {
      {0, 5, REG_DWORD, {5, 0, 0, 0}},
      {1, 5, REG_SZ, {'5', 0}},
      {1, 0xFFFFFFFF, REG_SZ, {'-', '1', 0}},
      {0, 0x01020304, REG_DWORD, {4, 3, 2, 1}},
  };
  CRegistryKey key;
  ASSERT_TRUE(key.OpenOrCreateKey("Drivers\\0001", true));
  auto store = OpenStore(RegistryRoot::LocalMachine);
  for (const auto& c : cases) {
    key.SetDwordAsText(c.asText);
    // Every case overwrites the same value "Radio", so each check sees only that case's type and
    // bytes.
    EXPECT_TRUE(key.WriteDword("Radio", c.value));
    const auto stored = store->GetValue("Drivers\\0001", "Radio");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, c.type);
    EXPECT_EQ(stored->data, c.bytes);
  }
  key.WriteString("Path", "/usr/bin/wlan");
  EXPECT_EQ(store->GetValue("Drivers\\0001", "Path")->data,
            Bytes(std::string("/usr/bin/wlan\0", 14)));
  EXPECT_TRUE(key.DeleteValue("path"));
  // The first delete removed the value, so there is nothing left to delete.
  EXPECT_FALSE(key.DeleteValue("path"));
}

TEST(CRegistryKey, SetRootKeepsOrClosesTheOpenKey) {
  TempBaseFolder base;
  ASSERT_TRUE(OpenStore(RegistryRoot::CurrentUser)->CreateKey("Software\\U"));
  ASSERT_TRUE(OpenStore(RegistryRoot::LocalMachine)->CreateKey("Software\\M"));

  CRegistryKey key;
  ASSERT_TRUE(key.OpenKey("\\Software\\M"));
  key.SetRoot(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(key.isOpen());
  EXPECT_EQ(key.currentPath(), "Software\\M");

  key.SetRoot(HKEY_CURRENT_USER);
  EXPECT_FALSE(key.isOpen());
  EXPECT_EQ(key.currentPath(), "");
  EXPECT_FALSE(key.OpenKey("\\Software\\M"));
  EXPECT_TRUE(key.OpenKey("\\Software\\U"));
}

TEST(CRegistryKey, WithoutAnOpenKeyEveryValueOperationFailsQuietly) {
  TempBaseFolder base;
  CRegistryKey key;
  EXPECT_FALSE(key.WriteString("a", "b"));
  EXPECT_FALSE(key.WriteDword("a", 1));
  EXPECT_EQ(key.ReadString("a"), "");
  EXPECT_EQ(key.GetValueSize("a"), -1);
  EXPECT_FALSE(key.GetValueInfo("a").ok);
  EXPECT_FALSE(key.DeleteValue("a"));
  CRegistryKey::KeyInformation info;
  info.valueCount = 99;
  EXPECT_FALSE(key.QueryKeyInfo(info));
  EXPECT_EQ(info.valueCount, 0u);
  // The stale entry shows that enumeration clears its output before it fills it.
  std::vector<std::string> names = {"stale"};
  key.EnumSubKeys(names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(OpenStore(RegistryRoot::LocalMachine)->GetValue("", "a").has_value());
}

TEST(CRegistryKey, AKeyDeletedWhileOpenIsNotRecreatedByWrites) {
  TempBaseFolder base;
  CRegistryKey key;
  ASSERT_TRUE(key.OpenOrCreateKey("Gone", true));
  ASSERT_TRUE(OpenStore(RegistryRoot::LocalMachine)->DeleteKey("Gone"));
  // Writes do not recreate a key that was deleted under an open CRegistryKey; the value and the
  // key both stay absent.
  key.WriteString("v", "x");
  EXPECT_FALSE(key.ValueExists("v"));
  EXPECT_FALSE(OpenStore(RegistryRoot::LocalMachine)->KeyExists("Gone"));
}

TEST(CRegistryKey, EnumerationAndKeyInformation) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::LocalMachine);
  // A fixed clock makes lastWriteTime a known number.
  store->SetTimeSource([] { return uint64_t{777}; });
  ASSERT_TRUE(store->CreateKey("Params\\Radio"));
  ASSERT_TRUE(store->CreateKey("Params\\mode4x"));
  ASSERT_TRUE(store->SetValue("Params", "Second", REG_SZ, Bytes("12345")));
  ASSERT_TRUE(store->SetValue("Params", "a", REG_DWORD, RegistryDwordBytes(1)));

  CRegistryKey key;
  ASSERT_TRUE(key.OpenKey("Params"));
  std::vector<std::string> names;
  key.EnumSubKeys(names);
  // Subkeys are expected in order ignoring case ("mode4x" before "Radio", though "Radio" was
  // created first). Value names are expected in the order they were written.
  EXPECT_EQ(names, (std::vector<std::string>{"mode4x", "Radio"}));
  key.EnumValueNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Second", "a"}));

  CRegistryKey::KeyInformation info;
  ASSERT_TRUE(key.QueryKeyInfo(info));
  EXPECT_EQ(info.subKeyCount, 2u);
  // Name lengths come in two-byte units: "mode4x" has 6 characters, so 12.
  EXPECT_EQ(info.maxSubKeyNameLength, 12u);  // twice "mode4x"
  EXPECT_EQ(info.valueCount, 2u);
  EXPECT_EQ(info.maxValueNameLength, 12u);  // twice "Second"
  // The largest value is "12345" at 5 bytes, more than the DWORD's 4.
  EXPECT_EQ(info.maxValueDataSize, 5u);
  EXPECT_EQ(info.lastWriteTime, 777u);
}

// Keys of one thread share one connection per file, opened once; another
// thread opens its own. Reading a file that is not there creates nothing.
TEST(CRegistryKey, KeysOfAThreadShareOneConnectionAndReadsCreateNoFile) {
  TempBaseFolder base;
  {
    CRegistryKey reader;
    reader.SetRoot(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reader.OpenKey("Software\\Missing"));
    EXPECT_FALSE(RegistryStore::FileExists(HKEY_LOCAL_MACHINE));
  }

  // OpenStore creates the file, and its store is released at the end of the statement, so no
  // connection is kept open.
  ASSERT_NE(OpenStore(RegistryRoot::LocalMachine), nullptr);  // the file is there, not kept
  const uint64_t before = sqlitedb::OpenCount();
  // Three keys are created and destroyed in turn on this thread, and only one SQLite open is
  // expected, so the connection outlives each key.
  for (int i = 0; i < 3; ++i) {
    CRegistryKey key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.OpenOrCreateKey("Software\\A", true));
    EXPECT_TRUE(key.WriteString("n", std::to_string(i)));
  }
  EXPECT_EQ(sqlitedb::OpenCount() - before, 1u);

  // A new thread opens its own connection, raising the count to 2, and sees the last value
  // written, "2".
  std::thread([] {
    CRegistryKey key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.OpenKey("Software\\A"));
    EXPECT_EQ(key.ReadString("n"), "2");
  }).join();
  EXPECT_EQ(sqlitedb::OpenCount() - before, 2u);
}

}  // namespace
