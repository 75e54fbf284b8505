// Profile secrets in the desktop keyring. These run under
// scripts/with-keyring-session.sh, which gives the test a session bus of its
// own with a GNOME keyring daemon unlocked for it; elsewhere they skip. The
// keyring is read and changed here through libsecret, as another program on
// the desktop would.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>

#include "raduru/profile_secret_schema.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "tests/raduru/card_fixture.h"

namespace {

const SecretSchema* OurSchema() { return raduru::ProfileSecretSchema(); }

// The secret the keyring holds for a copy of a profile (the last applied
// copy is named "Profile"), or "" when none.
std::string InKeyring(const std::string& profile, const char* field, const char* copy = "stored") {
  GError* error = nullptr;
  gchar* secret =
      secret_password_lookup_sync(OurSchema(), nullptr, &error, "profile", profile.c_str(), "field",
                                  field, "copy", copy, nullptr);
  if (error != nullptr) g_error_free(error);
  std::string text = secret != nullptr ? secret : "";
  if (secret != nullptr) secret_password_free(secret);
  return text;
}

// A keyring reset by its user: every item of ours is gone.
void ResetKeyring() {
  for (const char* copy : {"stored", "last-applied"}) {
    GError* error = nullptr;
    secret_password_clear_sync(OurSchema(), nullptr, &error, "copy", copy, nullptr);
    if (error != nullptr) g_error_free(error);
  }
}

void LockKeyring() {
  GError* error = nullptr;
  SecretService* service =
      secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  ASSERT_NE(service, nullptr);
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr);
  GList* objects = g_list_append(nullptr, collection);
  EXPECT_EQ(secret_service_lock_sync(service, objects, nullptr, nullptr, &error), 1);
  g_list_free(objects);
  g_object_unref(collection);
  g_object_unref(service);
}

// The keyring daemon of scripts/with-keyring-session.sh, to hold or end.
pid_t KeyringDaemon() {
  const char* pid = std::getenv("WLAN_TEST_KEYRING_PID");
  return pid != nullptr ? static_cast<pid_t>(std::atol(pid)) : 0;
}

// What the keyring's thread does in its own time: done within the bound, or
// the test fails on what it finds then.
bool Eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Stores a WPA-PSK profile for `ssid` (WPA2 for the WPA2 network) with `key`.
void SavePsk(CUINICManager& manager, Profile profile, const std::string& key) {
  StorePreSharedKey(profile, key, profile.SSID.find("WPA2") != std::string::npos);
  ASSERT_EQ(manager.SaveProfile(profile, CUINICManager::ApplyLog::kNone,
                                CUINICManager::LastApplied::kLeave),
            1);
}

class KeyringTest : public CardTest {
 protected:
  void SetUp() override {
    if (std::getenv("WLAN_TEST_KEYRING") == nullptr)
      GTEST_SKIP() << "needs the keyring session of scripts/with-keyring-session.sh";
    CardTest::SetUp();
    // As the companion does: each call done with the keyring when it returns.
    RaduruControl_KeyringWaits(1);
    Select();
    ResetKeyring();
  }

  // Every raw byte of the registry files, write-ahead log included.
  std::string RegistryBytes() {
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(base_.path() + "/registry"))
      if (entry.is_regular_file()) bytes += ReadFile(entry.path().string());
    return bytes;
  }
  bool FileHolds(std::string_view secret) {
    return RegistryBytes().find(secret) != std::string::npos;
  }

  Profile Stored(const std::string& name) {
    Profile profile;
    EXPECT_TRUE(manager_->GetProfile(name, profile)) << name;
    return profile;
  }
  // The stored Home-WPA2 is refused, and the library's log says why.
  void ExpectHomeRefused(const std::string& why) {
    Profile loaded;
    EXPECT_FALSE(manager_->GetProfile("Home-WPA2", loaded));
    EXPECT_NE(ReadFile(base_.path() + "/logs/raduru.log").find(why), std::string::npos) << why;
  }

  static int Move(bool toKeyring, std::string* error) {
    char reason[256] = {};
    const int moved = RaduruControl_MoveProfileSecrets(toKeyring ? 1 : 0, reason, sizeof reason);
    *error = reason;
    return moved;
  }
};

// Each kind of secret, on save and on the save before an apply.
TEST_F(KeyringTest, SecretsOfEveryKindLiveInTheKeyringAndComeBackWithTheProfile) {
  EXPECT_EQ(RaduruControl_ProfileSecretPlace(), RADURU_SECRETS_IN_KEYRING);
  EXPECT_EQ(RaduruControl_KeyringState(), RADURU_KEYRING_OPEN);
  Profile psk = Network("Home-WPA2");
  StorePreSharedKey(psk, "kr-psk-secret-1", true);
  Profile eap = Network("Corp-8021X");
  EapSettings settings;
  settings.method = EapMethod::Peap;
  settings.wpa2 = true;
  settings.UserName = "alice";
  settings.WPAPassword = "kr-eap-password-2";
  StoreEapSettings(eap, settings);
  Profile wep = Network("Office-WEP64");
  WepKeySet keys;
  keys.DefaultKeyId = 1;
  keys.Keys = {"kr-k1", "kr-k2", "", "kr-k4"};
  keys.IsAlpha = 1;
  StoreWepKeySet(wep, keys);

  ASSERT_EQ(manager_->SaveProfile(psk, CUINICManager::ApplyLog::kNone,
                                  CUINICManager::LastApplied::kLeave),
            1);
  ASSERT_EQ(manager_->SaveProfile(eap, CUINICManager::ApplyLog::kNone,
                                  CUINICManager::LastApplied::kLeave),
            1);
  Apply(wep);

  EXPECT_EQ(InKeyring("Home-WPA2", "PSKKey"), "kr-psk-secret-1");
  EXPECT_EQ(InKeyring("Corp-8021X", "WPAPassword"), "kr-eap-password-2");
  EXPECT_EQ(InKeyring("Office-WEP64", "key2"), "kr-k2");
  for (const char* secret : {"kr-psk-secret-1", "kr-eap-password-2", "kr-k1", "kr-k2", "kr-k4"})
    EXPECT_FALSE(FileHolds(secret)) << secret;

  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-psk-secret-1");
  EXPECT_EQ(Stored("Corp-8021X").WPAPassword, "kr-eap-password-2");
  EXPECT_EQ(Stored("Office-WEP64").Keys, keys.Keys);
  Profile applied;
  ASSERT_TRUE(manager_->GetLastAppliedProfile(applied));
  EXPECT_EQ(applied.Keys, keys.Keys);
  // The next apply's copy takes the place of this one's, keys and all.
  EXPECT_EQ(InKeyring("Profile", "key2", "last-applied"), "kr-k2");
  Apply(psk);
  EXPECT_EQ(InKeyring("Profile", "key2", "last-applied"), "");
  EXPECT_EQ(InKeyring("Profile", "PSKKey", "last-applied"), "kr-psk-secret-1");
  ASSERT_TRUE(manager_->GetLastAppliedProfile(applied));
  EXPECT_EQ(applied.PSKKey, "kr-psk-secret-1");

  // A key cleared on the next save leaves the keyring too.
  keys.Keys[3].clear();
  StoreWepKeySet(wep, keys);
  ASSERT_EQ(manager_->SaveProfile(wep, CUINICManager::ApplyLog::kNone,
                                  CUINICManager::LastApplied::kLeave),
            1);
  EXPECT_EQ(InKeyring("Office-WEP64", "key4"), "");
  EXPECT_EQ(Stored("Office-WEP64").Keys, keys.Keys);
  // Removing the profile takes its secrets away.
  ASSERT_EQ(manager_->RemoveProfile("Home-WPA2"), 1);
  EXPECT_EQ(InKeyring("Home-WPA2", "PSKKey"), "");
}

TEST_F(KeyringTest, SecretsMoveToTheFileAndBack) {
  SavePsk(*manager_, Network("Home-WPA2"), "kr-moving-psk");

  std::string error;
  EXPECT_EQ(RaduruControl_ProfilesWithSecretsInFile(), 0);
  EXPECT_EQ(Move(false, &error), 1) << error;
  EXPECT_EQ(RaduruControl_ProfileSecretPlace(), RADURU_SECRETS_IN_FILE);
  EXPECT_EQ(RaduruControl_ProfilesWithSecretsInFile(), 1);
  EXPECT_EQ(InKeyring("Home-WPA2", "PSKKey"), "");
  EXPECT_TRUE(FileHolds("kr-moving-psk"));
  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-moving-psk");
  // The choice holds for later saves while the keyring is there.
  SavePsk(*manager_, Network("Home-WPA"), "kr-later-psk");
  EXPECT_EQ(InKeyring("Home-WPA", "PSKKey"), "");

  EXPECT_EQ(Move(true, &error), 2) << error;
  EXPECT_EQ(RaduruControl_ProfileSecretPlace(), RADURU_SECRETS_IN_KEYRING);
  EXPECT_EQ(InKeyring("Home-WPA2", "PSKKey"), "kr-moving-psk");
  EXPECT_EQ(InKeyring("Home-WPA", "PSKKey"), "kr-later-psk");
  EXPECT_EQ(RaduruControl_ProfilesWithSecretsInFile(), 0);
  // Not even in the file's freed pages or its write-ahead log.
  for (const char* secret : {"kr-moving-psk", "kr-later-psk"})
    EXPECT_FALSE(FileHolds(secret)) << secret;
  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-moving-psk");
  EXPECT_EQ(Stored("Home-WPA").PSKKey, "kr-later-psk");
}

// A keyring reset by its user: the profile is refused, never handed out with
// an empty key, and stays marked until its key is entered again.
TEST_F(KeyringTest, AProfileWhoseKeyringSecretIsGoneIsRefused) {
  SavePsk(*manager_, Network("Home-WPA2"), "kr-lost-psk");
  ResetKeyring();

  ExpectHomeRefused("the keyring no longer holds its PSKKey; enter it again");
  EXPECT_EQ(RaduruControl_ProfileNeedsKey("Home-WPA2"), 1);
  // Handed out for the editor with the key empty, never for applying.
  Profile withoutKey;
  ASSERT_TRUE(manager_->GetProfileNeedingKey("Home-WPA2", withoutKey));
  EXPECT_EQ(withoutKey.SSID, "Home-WPA2");
  EXPECT_EQ(withoutKey.PSKKey, "");
  EXPECT_FALSE(manager_->GetProfileNeedingKey("Home-WPA", withoutKey));
  std::string error;
  EXPECT_EQ(Move(false, &error), -1);
  EXPECT_EQ(error, "not moved: Home-WPA2");
  Profile loaded;
  EXPECT_FALSE(manager_->GetProfile("Home-WPA2", loaded));

  // Saved again with its key, it is whole again.
  SavePsk(*manager_, Network("Home-WPA2"), "kr-lost-psk");
  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-lost-psk");
  EXPECT_EQ(RaduruControl_ProfileNeedsKey("Home-WPA2"), 0);
  EXPECT_FALSE(manager_->GetProfileNeedingKey("Home-WPA2", withoutKey));
}

// Runs in a keyring session of its own: the keyring cannot be unlocked again
// without a prompt.
TEST_F(KeyringTest, Locked_SecretsGoToTheFileAndKeyringOnesWaitForTheUnlock) {
  SavePsk(*manager_, Network("Home-WPA2"), "kr-before-lock");
  uint64_t unlocked = 0;
  ASSERT_EQ(RaduruControl_GetProfileStoreStamp(&unlocked), 1);
  LockKeyring();
  // Its profile no longer reads as before, though the file did not change:
  // a window that follows the store by its stamp reads it again.
  uint64_t locked = 0;
  ASSERT_EQ(RaduruControl_GetProfileStoreStamp(&locked), 1);
  EXPECT_NE(locked, unlocked);

  EXPECT_EQ(RaduruControl_ProfileSecretPlace(), RADURU_SECRETS_IN_FILE);
  EXPECT_EQ(RaduruControl_KeyringState(), RADURU_KEYRING_LOCKED);
  ExpectHomeRefused("its PSKKey is in a keyring that is locked or not running");
  std::string error;
  EXPECT_EQ(Move(true, &error), -1);
  EXPECT_EQ(error, "the keyring is locked; unlock it first");
  EXPECT_EQ(Move(false, &error), -1);

  SavePsk(*manager_, Network("Home-WPA"), "kr-while-locked");
  EXPECT_TRUE(FileHolds("kr-while-locked"));
  EXPECT_EQ(Stored("Home-WPA").PSKKey, "kr-while-locked");
}

// As a window meets the keyring: no call waits on it. A restarted library
// answers from its copy of the keyring, which it reads on its own thread.
TEST_F(KeyringTest, AWindowsCallsAnswerFromTheCopyWhileTheKeyringHangs) {
  ASSERT_NE(KeyringDaemon(), 0);
  SavePsk(*manager_, Network("Home-WPA2"), "kr-copy-psk");
  Restart();
  ASSERT_TRUE(Eventually([] { return RaduruControl_ProfileNeedsKey("Home-WPA2") == 0; }));

  ASSERT_EQ(kill(KeyringDaemon(), SIGSTOP), 0);
  // Each of these would wait on the stopped daemon, then fail, if it asked it.
  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-copy-psk");
  EXPECT_EQ(RaduruControl_KeyringState(), RADURU_KEYRING_OPEN);
  // A save is done once the file holds it; the keyring gets it later.
  SavePsk(*manager_, Network("Home-WPA"), "kr-while-stopped");
  EXPECT_EQ(Stored("Home-WPA").PSKKey, "kr-while-stopped");
  EXPECT_TRUE(FileHolds("kr-while-stopped"));
  ASSERT_EQ(kill(KeyringDaemon(), SIGCONT), 0);

  EXPECT_TRUE(Eventually([this] { return !FileHolds("kr-while-stopped"); }));
  EXPECT_EQ(InKeyring("Home-WPA", "PSKKey"), "kr-while-stopped");
  EXPECT_EQ(Stored("Home-WPA").PSKKey, "kr-while-stopped");
}

// Before the copy's first reading a profile with its secret in the keyring
// is neither handed out nor said to need its key; a secret gone from the
// keyring is said to be gone only once a reading begun after the question
// says so (another program may have just stored it).
TEST_F(KeyringTest, UntilTheKeyringIsReadAProfileAwaitsIt) {
  SavePsk(*manager_, Network("Home-WPA2"), "kr-awaited-psk");
  SavePsk(*manager_, Network("Home-WPA"), "kr-reset-psk");
  GError* error = nullptr;
  secret_password_clear_sync(OurSchema(), nullptr, &error, "profile", "Home-WPA", nullptr);
  ASSERT_EQ(error, nullptr);
  // Held, so that the first reading cannot finish before the questions below.
  ASSERT_NE(KeyringDaemon(), 0);
  ASSERT_EQ(kill(KeyringDaemon(), SIGSTOP), 0);
  Restart();

  EXPECT_EQ(RaduruControl_KeyringState(), RADURU_KEYRING_NOT_KNOWN_YET);
  EXPECT_EQ(RaduruControl_ProfileNeedsKey("Home-WPA2"), RADURU_PROFILE_AWAITS_KEYRING);
  Profile loaded;
  EXPECT_FALSE(manager_->GetProfile("Home-WPA2", loaded));
  // Its settings for a list to show, never its key.
  EXPECT_TRUE(manager_->GetProfileNeedingKey("Home-WPA2", loaded));
  EXPECT_EQ(loaded.SSID, "Home-WPA2");
  EXPECT_EQ(loaded.PSKKey, "");
  ASSERT_EQ(kill(KeyringDaemon(), SIGCONT), 0);

  EXPECT_TRUE(Eventually([] { return RaduruControl_ProfileNeedsKey("Home-WPA2") == 0; }));
  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-awaited-psk");
  EXPECT_EQ(RaduruControl_KeyringState(), RADURU_KEYRING_OPEN);
  EXPECT_TRUE(Eventually(
      [] { return RaduruControl_ProfileNeedsKey("Home-WPA") == RADURU_PROFILE_NEEDS_KEY; }));
  EXPECT_FALSE(manager_->GetProfile("Home-WPA", loaded));
}

// Runs in a keyring session of its own: the daemon is ended. A save whose
// keyring goes before its secrets reach it keeps them in the file.
TEST_F(KeyringTest, Gone_TheSecretStaysInTheFileWhenTheKeyringGoesMidway) {
  ASSERT_NE(KeyringDaemon(), 0);
  Restart();
  ASSERT_TRUE(Eventually([] { return RaduruControl_KeyringState() == RADURU_KEYRING_OPEN; }));
  ASSERT_EQ(kill(KeyringDaemon(), SIGSTOP), 0);
  SavePsk(*manager_, Network("Home-WPA2"), "kr-orphaned-psk");
  ASSERT_EQ(kill(KeyringDaemon(), SIGKILL), 0);

  EXPECT_TRUE(Eventually([] { return RaduruControl_KeyringState() == RADURU_KEYRING_ABSENT; }));
  EXPECT_TRUE(FileHolds("kr-orphaned-psk"));
  EXPECT_EQ(Stored("Home-WPA2").PSKKey, "kr-orphaned-psk");
  EXPECT_EQ(RaduruControl_ProfilesWithSecretsInFile(), 1);
}

// No Secret Service on the bus: the registry file keeps the secrets, and a
// move to the keyring says why it cannot be done.
class KeyringAbsentTest : public CardTest {
 protected:
  void SetUp() override {
    for (const char* variable : {"DBUS_SESSION_BUS_ADDRESS"}) {
      if (const char* value = std::getenv(variable)) saved_.emplace_back(variable, value);
      unsetenv(variable);
    }
    CardTest::SetUp();
  }
  void TearDown() override {
    CardTest::TearDown();
    for (const auto& [variable, value] : saved_) setenv(variable.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(KeyringAbsentTest, WithoutAKeyringTheFileKeepsTheSecrets) {
  RaduruControl_KeyringWaits(1);
  Select();
  EXPECT_EQ(RaduruControl_ProfileSecretPlace(), RADURU_SECRETS_IN_FILE);
  EXPECT_EQ(RaduruControl_KeyringState(), RADURU_KEYRING_ABSENT);
  SavePsk(*manager_, Network("Home-WPA2"), "file-kept-psk");
  Profile loaded;
  ASSERT_TRUE(manager_->GetProfile("Home-WPA2", loaded));
  EXPECT_EQ(loaded.PSKKey, "file-kept-psk");
  char reason[128] = {};
  EXPECT_EQ(RaduruControl_MoveProfileSecrets(1, reason, sizeof reason), -1);
  EXPECT_STREQ(reason, "no keyring answers on the session bus");
}

}  // namespace
