// Two imports of one name at once: exactly one stores it, the other finds
// the name taken, however their steps interleave.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "nic/card_session.h"
#include "profiles/profile_defaults.h"
#include "tests/support/test_support.h"
#include "transfer/profile_exchange.h"

namespace {

// One profile store that several sessions share, as processes share the
// library's file. Each session, once it has looked at the names, waits a
// while in its store for another session to look too: without the lock
// both would find the name free.
class SharedStore {
 public:
  std::vector<std::string> Names(const void* session) {
    std::lock_guard<std::mutex> hold(mutex_);
    lookers_.insert(session);
    changed_.notify_all();
    std::vector<std::string> names;
    for (const auto& [name, profile] : profiles_) names.push_back(name);
    return names;
  }
  bool Store(const Profile& profile) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait_for(hold, std::chrono::milliseconds(300),
                      [this] { return lookers_.size() >= 2; });
    ++stores_;
    profiles_[profile.ProfileName] = profile;
    return true;
  }
  int stores() {
    std::lock_guard<std::mutex> hold(mutex_);
    return stores_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<const void*> lookers_;  // the sessions that looked at the names
  int stores_ = 0;
  std::map<std::string, Profile> profiles_;
};

class SharedStoreSession final : public CardSession {
 public:
  explicit SharedStoreSession(SharedStore& store) : store_(store) {}

  std::optional<std::vector<std::string>> ProfileNames() override { return store_.Names(this); }
  bool StoreProfile(Profile& profile) override { return store_.Store(profile); }
  std::optional<Profile> LastAppliedProfile() override { return std::nullopt; }
  bool LoadProfile(const std::string& /*name*/, Profile& /*profile*/) override { return false; }

  // Nothing else is asked of the card by an import.
  bool IsOpen() const override { return true; }
  bool IsAdapterUsable() override { return true; }
  const std::string& AdapterEntryText() const override { return text_; }
  const DynamicProperty& StatusRecord() const override { return status_; }
  FrameRates GetTxRxFrames() const override { return {}; }
  uint32_t RadioState() const override { return 1; }
  const StaticProperty& StaticRecord() override { return static_; }
  int SupplicantStatus() override { return 0; }
  int ReloadAdapter() override { return 0; }
  void ResetToDefaultProfile(Profile& profile) override { LoadDefaultProfile(profile); }
  std::optional<uint64_t> ProfileStoreStamp() override { return std::nullopt; }
  bool StoreProfileToApply(Profile& /*profile*/) override { return false; }
  bool RemoveProfile(const std::string& /*name*/) override { return false; }
  bool ProfileNeedsKey(const std::string& /*name*/) override { return false; }
  bool ProfileAwaitsKeyring(const std::string& /*name*/) override { return false; }
  bool LoadProfileNeedingKey(const std::string& /*name*/, Profile& /*profile*/) override {
    return false;
  }
  int ProfilesWithSecretsInFile() override { return 0; }
  int KeyringState() override { return 0; }
  int ProfileSecretPlace() override { return 0; }
  SecretsMove MoveProfileSecrets(bool /*toKeyring*/) override { return {}; }
  int ApplyProfile(Profile& /*profile*/) override { return 0; }
  std::optional<ConnectionOutcome> LastOutcome() override { return std::nullopt; }
  void StartScan() override {}
  std::optional<std::vector<BssEntry>> ReadScanList() override { return std::nullopt; }

 private:
  SharedStore& store_;
  std::string text_;
  DynamicProperty status_{};
  StaticProperty static_{};
};

TEST(ConcurrentImport, OnlyOneOfTwoImportsOfANameStoresIt) {
  TempBaseFolder home;  // where the lock file is
  SharedStore store;
  ImportOutcome::Kind outcomes[2];
  std::thread imports[2];
  for (int i = 0; i < 2; ++i)
    imports[i] = std::thread([&store, &outcome = outcomes[i]] {
      SharedStoreSession session(store);
      ImportedNetwork network;
      network.source = "profile 1";
      LoadDefaultProfile(network.profile);
      network.profile.ProfileName = network.profile.SSID = "Lobby";
      outcome = StoreImportedNetwork(session, network, false, false).kind;
    });
  for (std::thread& import : imports) import.join();
  EXPECT_EQ(store.stores(), 1);
  std::multiset<ImportOutcome::Kind> kinds(std::begin(outcomes), std::end(outcomes));
  EXPECT_EQ(kinds, (std::multiset<ImportOutcome::Kind>{ImportOutcome::Kind::kStored,
                                                       ImportOutcome::Kind::kNameTaken}));
}

}  // namespace
