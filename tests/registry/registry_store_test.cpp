#include "platform/registry_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sqlite_database.h"
#include "tests/registry/registry_test_helpers.h"
#include "tests/support/test_support.h"

namespace {

TEST(RegistryStore, KeysAndValueNamesIgnoreAsciiCaseButKeepTheirSpelling) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::CurrentUser);

  ASSERT_TRUE(store->CreateKey("Software\\Alpha\\Beta"));
  EXPECT_TRUE(store->KeyExists("SOFTWARE\\alpha\\BETA"));
  EXPECT_TRUE(store->KeyExists("software\\\\alpha\\"));    // empty components are ignored
  EXPECT_TRUE(store->CreateKey("software\\ALPHA\\beta"));  // the same key again
  EXPECT_EQ(store->SubKeyNames("SOFTWARE"), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(store->SubKeyNames("software\\alpha"), std::vector<std::string>{"Beta"});

  ASSERT_TRUE(store->SetValue("software\\alpha\\beta", "Path", REG_SZ, Bytes("one")));
  ASSERT_TRUE(store->SetValue("Software\\Alpha\\Beta", "PATH", REG_SZ, Bytes("two")));
  ASSERT_TRUE(store->SetValue("Software\\Alpha\\Beta", "", REG_SZ, Bytes("default")));
  EXPECT_EQ(store->ValueNames("Software\\Alpha\\Beta"), (std::vector<std::string>{"Path", ""}));
  EXPECT_EQ(store->GetValue("SOFTWARE\\ALPHA\\BETA", "path")->data, Bytes("two"));
  EXPECT_EQ(store->GetValue("Software\\Alpha\\Beta", "")->data, Bytes("default"));
  // A name without any characters behind it (no data pointer) is the same unnamed value.
  ASSERT_TRUE(store->SetValue("Software\\Alpha\\Beta", std::string_view(), REG_SZ, Bytes("again")));
  EXPECT_EQ(store->GetValue("Software\\Alpha\\Beta", std::string_view())->data, Bytes("again"));
  EXPECT_EQ(store->ValueNames("Software\\Alpha\\Beta"), (std::vector<std::string>{"Path", ""}));

  // Only ASCII letters fold: other bytes are compared as they are.
  ASSERT_TRUE(store->CreateKey("Software\\caf\xC3\xA9"));
  EXPECT_FALSE(store->KeyExists("Software\\CAF\xC3\x89"));
}

// The window reads the card's last applied profile every two seconds: the
// read is prepared once per connection, and still sees what another
// connection wrote since (a kept statement must not keep an old snapshot).
TEST(RegistryStore, ARepeatedReadIsPreparedOnceAndSeesLaterWrites) {
  TempBaseFolder base;
  auto reader = OpenStore(RegistryRoot::CurrentUser);
  auto writer = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(writer->CreateKey("Software\\Card"));
  ASSERT_TRUE(writer->SetValue("Software\\Card", "Applied", REG_BINARY, Bytes("one")));

  const uint64_t beforeFirst = sqlitedb::PrepareCount();
  EXPECT_EQ(reader->GetValue("Software\\Card", "Applied")->data, Bytes("one"));
  EXPECT_EQ(sqlitedb::PrepareCount() - beforeFirst, 1u);

  const uint64_t beforeRepeats = sqlitedb::PrepareCount();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(reader->GetValue("Software\\Card", "Applied"));
  EXPECT_FALSE(reader->GetValue("Software\\Card", "Missing"));
  EXPECT_EQ(sqlitedb::PrepareCount(), beforeRepeats);

  ASSERT_TRUE(writer->SetValue("Software\\Card", "Applied", REG_BINARY, Bytes("two")));
  EXPECT_EQ(reader->GetValue("Software\\Card", "Applied")->data, Bytes("two"));
}

TEST(RegistryStore, EveryTypeAndItsBytesSurviveReopening) {
  TempBaseFolder base;
  const std::vector<RegistryValue> values = {
      {REG_NONE, {}},
      {REG_SZ, Bytes(std::string("text\0", 5))},
      {REG_EXPAND_SZ, Bytes(std::string("%HOME%\\x\0", 9))},
      {REG_BINARY, {0x00, 0xFF, 0x00, 0x7F}},
      {REG_DWORD, {5, 0, 0, 0}},
      {REG_MULTI_SZ, Bytes(std::string("a\0b\0\0", 5))},
      {11, std::vector<uint8_t>(1160, 0xA5)},  // a type the kind table does not know
      {REG_BINARY, {}},
  };
  {
    auto store = OpenStore(RegistryRoot::LocalMachine);
    ASSERT_TRUE(store->CreateKey("Types"));
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_TRUE(
          store->SetValue("Types", "v" + std::to_string(i), values[i].type, values[i].data));
  }
  auto store = OpenStore(RegistryRoot::LocalMachine);
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const auto read = store->GetValue("types", "V" + std::to_string(i));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->type, values[i].type);
    EXPECT_EQ(read->data, values[i].data);
  }
  // The roots are separate files.
  EXPECT_FALSE(OpenStore(RegistryRoot::CurrentUser)->KeyExists("Types"));
}

TEST(RegistryStore, WritesNeedAnExistingKeyAndDeletesReportWhatHappened) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::LocalMachine);

  EXPECT_FALSE(store->SetValue("Missing", "x", REG_SZ, Bytes("y")));
  EXPECT_FALSE(store->KeyExists("Missing"));
  EXPECT_FALSE(store->GetValue("Missing", "x").has_value());
  EXPECT_FALSE(store->DeleteValue("Missing", "x"));
  EXPECT_FALSE(store->DeleteKey("Missing"));
  EXPECT_FALSE(store->DeleteKey(""));  // the root stays
  EXPECT_TRUE(store->KeyExists(""));

  ASSERT_TRUE(store->CreateKey("Software\\A\\B\\C"));
  ASSERT_TRUE(store->CreateKey("Software\\AB"));
  ASSERT_TRUE(store->CreateKey("Software\\A[x"));
  ASSERT_TRUE(store->SetValue("Software\\A\\B", "v", REG_DWORD, RegistryDwordBytes(1)));
  ASSERT_TRUE(store->SetValue("Software\\AB", "v", REG_DWORD, RegistryDwordBytes(2)));

  EXPECT_TRUE(store->DeleteValue("Software\\AB", "V"));
  EXPECT_FALSE(store->DeleteValue("Software\\AB", "v"));

  ASSERT_TRUE(store->DeleteKey("software\\a"));
  EXPECT_FALSE(store->KeyExists("Software\\A\\B\\C"));
  EXPECT_FALSE(store->GetValue("Software\\A\\B", "v").has_value());
  // Keys that only share the first letters are not part of the subtree.
  EXPECT_EQ(store->SubKeyNames("Software"), (std::vector<std::string>{"A[x", "AB"}));
  // A recreated key starts empty.
  ASSERT_TRUE(store->CreateKey("Software\\A\\B"));
  EXPECT_TRUE(store->ValueNames("Software\\A\\B").empty());
}

TEST(RegistryStore, KeyInfoCountsLengthsAndLastWriteTime) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::LocalMachine);
  uint64_t now = 1000;
  store->SetTimeSource([&] { return now; });

  ASSERT_TRUE(store->CreateKey("K\\Short"));
  now = 2000;
  ASSERT_TRUE(store->CreateKey("K\\Longest"));
  EXPECT_EQ(store->QueryKeyInfo("K")->lastWriteTime, 2000u);  // a new subkey touches its parent
  now = 3000;
  ASSERT_TRUE(store->SetValue("K", "ab", REG_BINARY, std::vector<uint8_t>(7)));
  ASSERT_TRUE(store->SetValue("K", "abcd", REG_SZ, Bytes("x")));

  const auto info = store->QueryKeyInfo("k");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->subKeyCount, 2u);
  EXPECT_EQ(info->maxSubKeyNameLength, 7u);
  EXPECT_EQ(info->valueCount, 2u);
  EXPECT_EQ(info->maxValueNameLength, 4u);
  EXPECT_EQ(info->maxValueDataSize, 7u);
  EXPECT_EQ(info->lastWriteTime, 3000u);
  EXPECT_EQ(store->QueryKeyInfo("K\\Short")->lastWriteTime, 1000u);
  EXPECT_FALSE(store->QueryKeyInfo("K\\Missing").has_value());

  now = 4000;
  ASSERT_TRUE(store->DeleteValue("K", "ab"));
  EXPECT_EQ(store->QueryKeyInfo("K")->lastWriteTime, 4000u);
}

TEST(RegistryStore, DefaultLastWriteTimeIsTheWallClockInRegistryUnits) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::LocalMachine);
  ASSERT_TRUE(store->CreateKey("K"));
  const uint64_t unixSeconds =
      (store->QueryKeyInfo("K")->lastWriteTime - 116444736000000000ull) / 10000000;
  EXPECT_NEAR(static_cast<double>(unixSeconds), static_cast<double>(time(nullptr)), 5.0);
}

TEST(RegistryStore, FilesArePrivateToTheirOwner) {
  TempBaseFolder base;
  auto store = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(store->CreateKey("K"));
  struct stat folder {
  }, file{};
  ASSERT_EQ(stat((base.path() + "/registry").c_str(), &folder), 0);
  ASSERT_EQ(stat(RegistryStore::FilePath(RegistryRoot::CurrentUser).c_str(), &file), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  for (const auto& entry : std::filesystem::directory_iterator(base.path() + "/registry")) {
    struct stat side {};
    ASSERT_EQ(stat(entry.path().c_str(), &side), 0);
    EXPECT_EQ(side.st_mode & 0077, 0u) << entry.path();
  }
}

// A fresh file appears whole, ready for writes in write-ahead mode, with no
// temporary left beside it; an empty file an earlier run left is readied too.
TEST(RegistryStore, AFreshOrEmptyFileIsReadiedForUse) {
  TempBaseFolder base;
  ASSERT_NE(OpenStore(RegistryRoot::LocalMachine), nullptr);
  const std::string folder = base.path() + "/registry";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"HKLM.sqlite3"});
  // The write-ahead mode is in the file's header: bytes 18 and 19 are 2.
  const std::string header = FileBytes(RegistryStore::FilePath(RegistryRoot::LocalMachine));
  ASSERT_GE(header.size(), 20u);
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);

  std::ofstream(RegistryStore::FilePath(RegistryRoot::CurrentUser), std::ios::binary);
  auto store = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->CreateKey("K"));
  EXPECT_TRUE(store->SetValue("K", "v", REG_SZ, Bytes("x")));
}

TEST(RegistryStore, ReadOnlyAccessReadsButNeverWrites) {
  TempBaseFolder base;
  std::string error;
  EXPECT_EQ(RegistryStore::Open(RegistryRoot::LocalMachine, &error, RegistryAccess::ReadOnly),
            nullptr);
  EXPECT_NE(error.find("HKLM.sqlite3"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(RegistryStore::FilePath(RegistryRoot::LocalMachine)));

  {
    auto store = OpenStore(RegistryRoot::LocalMachine);
    ASSERT_TRUE(store->CreateKey("K"));
    ASSERT_TRUE(store->SetValue("K", "v", REG_SZ, Bytes("kept")));
  }
  const auto before = FileBytes(RegistryStore::FilePath(RegistryRoot::LocalMachine));
  auto readOnly =
      RegistryStore::Open(RegistryRoot::LocalMachine, nullptr, RegistryAccess::ReadOnly);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_FALSE(readOnly->writable());
  EXPECT_EQ(readOnly->GetValue("K", "v")->data, Bytes("kept"));
  EXPECT_FALSE(readOnly->CreateKey("K"));
  EXPECT_FALSE(readOnly->CreateKey("New"));
  EXPECT_FALSE(readOnly->SetValue("K", "v", REG_SZ, Bytes("lost")));
  EXPECT_FALSE(readOnly->DeleteValue("K", "v"));
  EXPECT_FALSE(readOnly->DeleteKey("K"));
  readOnly.reset();
  EXPECT_TRUE(FileBytes(RegistryStore::FilePath(RegistryRoot::LocalMachine)) == before);
}

// An observer hears of every committed change to its key's values, with the
// stored spelling of the name, and of each value that goes with a deleted key.
TEST(RegistryStore, ObserversHearOfCommittedChangesToTheirKey) {
  TempBaseFolder base;
  // Observers stay for the process's life, so this one owns what it fills.
  const auto heardHere = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& heard = *heardHere;
  RegistryStore::ObserveKey(
      RegistryRoot::CurrentUser, "Software\\Watched\\Key",
      [heardHere](std::string_view name, const RegistryValue* value) {
        heardHere->push_back(std::string(name) + "=" +
                             (value != nullptr ? RegistryValueText(*value) : "-"));
      });
  auto store = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(store->CreateKey("software\\watched\\key"));
  ASSERT_TRUE(store->SetValue("Software\\Watched\\Key", "One", REG_SZ, Bytes("1")));
  ASSERT_TRUE(store->SetValue("SOFTWARE\\WATCHED\\KEY", "ONE", REG_SZ, Bytes("2")));
  ASSERT_TRUE(store->SetValue("Software\\Watched\\Key", "Two", REG_SZ, Bytes("3")));
  ASSERT_TRUE(store->CreateKey("Software\\Other"));
  ASSERT_TRUE(store->SetValue("Software\\Other", "One", REG_SZ, Bytes("x")));
  ASSERT_TRUE(store->DeleteValue("Software\\Watched\\Key", "one"));
  EXPECT_FALSE(store->DeleteValue("Software\\Watched\\Key", "one"));  // nothing to tell
  ASSERT_TRUE(store->DeleteKey("Software\\Watched"));
  EXPECT_EQ(heard, (std::vector<std::string>{"One=1", "One=2", "Two=3", "One=-", "Two=-"}));
  // The other root's key of the same path is not watched.
  heard.clear();
  auto machine = OpenStore(RegistryRoot::LocalMachine);
  ASSERT_TRUE(machine->CreateKey("Software\\Watched\\Key"));
  ASSERT_TRUE(machine->SetValue("Software\\Watched\\Key", "One", REG_SZ, Bytes("1")));
  EXPECT_TRUE(heard.empty());
}

// The owner took the file's write bit away: it is read as it stands, every
// write fails (the first says so, naming the file), and no side file is left
// to break the runs after the owner gives the bit back.
TEST(RegistryStore, AFileMadeReadOnlyIsReadAsItStandsAndWritableOnceItsModeIsBack) {
  TempBaseFolder base;
  const std::string file = RegistryStore::FilePath(RegistryRoot::CurrentUser);
  {
    auto store = OpenStore(RegistryRoot::CurrentUser);
    ASSERT_TRUE(store->CreateKey("K"));
    ASSERT_TRUE(store->SetValue("K", "v", REG_SZ, Bytes("kept")));
  }
  ASSERT_EQ(chmod(file.c_str(), 0400), 0);
  {
    auto store = OpenStore(RegistryRoot::CurrentUser);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->writable());
    EXPECT_EQ(store->GetValue("K", "v")->data, Bytes("kept"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->SetValue("K", "v", REG_SZ, Bytes("lost")));
    EXPECT_FALSE(store->DeleteValue("K", "v"));
    EXPECT_FALSE(store->CreateKey("New"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "registry: " + file + " is read-only; changes to it are not saved\n");
  }
  EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(file + "-shm"));

  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  auto store = OpenStore(RegistryRoot::CurrentUser);
  EXPECT_TRUE(store->SetValue("K", "v", REG_SZ, Bytes("changed")));
  EXPECT_EQ(store->GetValue("K", "v")->data, Bytes("changed"));
}

// Side files an earlier version left with the read-only file's mode get the
// owner's write bit back, or every later write would fail.
TEST(RegistryStore, ReadOnlySideFilesOfAnEarlierRunAreMadeWritable) {
  TempBaseFolder base;
  const std::string file = RegistryStore::FilePath(RegistryRoot::CurrentUser);
  OpenStore(RegistryRoot::CurrentUser);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = file + suffix;
    std::ofstream(side, std::ios::binary | std::ios::trunc);
    ASSERT_EQ(chmod(side.c_str(), 0400), 0);
  }
  auto store = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(store->CreateKey("K"));
  for (const char* suffix : {"-wal", "-shm"}) {
    struct stat side {};
    if (stat((file + suffix).c_str(), &side) == 0) {
      EXPECT_EQ(side.st_mode & 0777, 0600u) << suffix;
    }
  }
}

// A read-only file whose write-ahead log still holds changes cannot be read
// whole without writing; it is refused rather than read without them.
TEST(RegistryStore, AReadOnlyFileWithPendingChangesIsRefusedNamingIt) {
  TempBaseFolder base;
  const std::string file = RegistryStore::FilePath(RegistryRoot::CurrentUser);
  auto writer = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(writer->CreateKey("K"));  // the open writer keeps its log
  ASSERT_GT(std::filesystem::file_size(file + "-wal"), 0u);
  ASSERT_EQ(chmod(file.c_str(), 0400), 0);
  std::string error;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RegistryStore::Open(RegistryRoot::CurrentUser, &error), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find(file + "-wal holds changes"), std::string::npos) << error;
  chmod(file.c_str(), 0600);
}

// A store made by an earlier run, then damaged in the ways a disk or a careless
// hand damages files.
struct Damage {
  const char* name;
  void (*apply)(const std::string& file);
};

void OverwriteAll(const std::string& file) {
  const auto size = std::filesystem::file_size(file);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(size, '\x5A');
}
void OverwriteSecondPage(const std::string& file) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(4096);
  out << std::string(4096, '\xEE');
}
void ReplaceWithOtherDatabase(const std::string& file) {
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void DropValuesTable(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "DROP TABLE vals", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

class RegistryStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(RegistryStoreDamage, IsReportedNamingTheFileAndLeftByteForByte) {
  TempBaseFolder base;
  const std::string file = RegistryStore::FilePath(RegistryRoot::LocalMachine);
  {
    auto store = OpenStore(RegistryRoot::LocalMachine);
    ASSERT_TRUE(store->CreateKey("Software\\A"));
    for (int i = 0; i < 200; ++i)
      ASSERT_TRUE(store->SetValue("Software\\A", "v" + std::to_string(i), REG_BINARY,
                                  std::vector<uint8_t>(64, static_cast<uint8_t>(i))));
  }
  ASSERT_FALSE(std::filesystem::exists(file + "-wal"));  // all of it is in the main file now
  GetParam().apply(file);
  const auto damaged = FileBytes(file);

  for (const auto access : {RegistryAccess::ReadWrite, RegistryAccess::ReadOnly}) {
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegistryStore::Open(RegistryRoot::LocalMachine, &error, access), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(printed.find(file), std::string::npos) << printed;
  }
  EXPECT_TRUE(FileBytes(file) == damaged);
}

INSTANTIATE_TEST_SUITE_P(Files, RegistryStoreDamage,
                         testing::Values(Damage{"Garbage", OverwriteAll},
                                         Damage{"DamagedPage", OverwriteSecondPage},
                                         Damage{"ForeignDatabase", ReplaceWithOtherDatabase},
                                         Damage{"MissingValuesTable", DropValuesTable}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
