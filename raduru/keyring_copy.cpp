/*
 * Keeps a mutex-guarded copy of the keyring, maintained by one worker thread. Callers answer from
 * items_ and state_ under mutex_ and ask for fresh readings by setting wantReading_ and notifying
 * changed_. Run serves queued jobs first, then readings, then sleeps. Readings are numbered
 * through begun_ and read_, and misses_ notes which reading was current when an item was missing,
 * so a miss turns into kMissing only once a later reading has finished. WriteThrough lets jobs
 * write to the bus and mirror the result into the copy under the same mutex.
 */
#include "raduru/keyring_copy.h"

#include <utility>
#include <vector>

#include "raduru/wiped_secret.h"

namespace raduru {

// The keyring for the thread's jobs: the bus, with the copy kept in step, so
// that a store's marker, written after its item, never finds the copy
// without it.
class KeyringCopy::WriteThrough final : public SecretVault {
 public:
  explicit WriteThrough(KeyringCopy& copy) : copy_(copy) {}
  VaultState State() override { return copy_.bus_->State(); }
  SecretLookup Lookup(const SecretAddress& address, std::string* secret) override {
    return copy_.bus_->Lookup(address, secret);
  }
  bool Store(const SecretAddress& address, std::string_view secret) override {
    // The copy changes only after the bus store succeeds; a failed store leaves it untouched.
    if (!copy_.bus_->Store(address, secret)) return false;
    const std::lock_guard<std::mutex> lock(copy_.mutex_);
    copy_.Keep(address, std::string(secret));
    return true;
  }
  // Asks the bus only for what the copy holds, or may hold before its first
  // reading: most saves have nothing to take away.
  void Forget(const SecretAddress& address) override {
    {
      const std::lock_guard<std::mutex> lock(copy_.mutex_);
      // Before the first reading the copy cannot know what the keyring holds, so the bus is always
      // asked. After it, the bus is asked only when Drop removed something. The bus call is made
      // after the lock is released.
      if (copy_.state_ != VaultState::kNotKnownYet && !copy_.Drop(address)) return;
    }
    copy_.bus_->Forget(address);
  }

 private:
  KeyringCopy& copy_;
};

KeyringCopy::KeyringCopy(std::shared_ptr<KeyringBus> bus)
    : bus_(std::move(bus)), through_(std::make_shared<WriteThrough>(*this)) {}

// Run returns only once jobs_ is empty, so jobs still queued run before the join.
KeyringCopy::~KeyringCopy() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  Clear();
}

uint64_t KeyringCopy::Changes() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return changes_;
}

void KeyringCopy::SetPatient(bool patient) {
  const std::lock_guard<std::mutex> lock(mutex_);
  patient_ = patient;
}

// Called with mutex_ held, from State and Lookup.
void KeyringCopy::Asked() {
  const Clock::time_point now = Clock::now();
  if (!bus_->MayAnswer()) {
    // Without a session bus none can answer: known at once, no reading needed.
    if (state_ == VaultState::kNotKnownYet) read_ = ++begun_;
    state_ = VaultState::kAbsent;
    // A thread already running, for example for jobs, keeps being served below.
    if (!thread_.joinable()) return;
  }
  // A question after a quiet spell finds the copy as old as the spell.
  if (now - lastQuestion_ > kKeyringQuietAfter) wantReading_ = true;
  lastQuestion_ = now;
  Start();
}

void KeyringCopy::Start() {
  if (!thread_.joinable()) {
    wantReading_ = true;
    // The thread uses this object, so the destructor must join it before the members go away.
    thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

// Waits until a reading numbered above the current begun_ has finished. For example, with begun_ =
// 3 it waits until ReadKeyring sets read_ to 4. wait_for releases mutex_ while it waits.
void KeyringCopy::WantReading(Lock& lock) {
  wantReading_ = true;
  changed_.notify_all();
  if (!patient_) return;
  const uint64_t after = begun_;
  changed_.wait_for(lock, kKeyringPatience, [&] { return read_ > after || stopping_; });
}

VaultState KeyringCopy::State() {
  Lock lock(mutex_);
  Asked();
  // A caller without patience waits for nothing here; it only requests a reading while the state
  // is still unknown.
  if (patient_ || state_ == VaultState::kNotKnownYet) WantReading(lock);
  return state_;
}

SecretLookup KeyringCopy::Lookup(const SecretAddress& address, std::string* secret) {
  Lock lock(mutex_);
  Asked();
  // A patient caller hears what the keyring says now, as if it asked it.
  if (patient_) WantReading(lock);
  SecretLookup answer = Answer(address, secret);
  // Without patience this only requests a reading. A patient caller waits for another one and
  // answers again.
  if (answer == SecretLookup::kNotKnownYet) {
    WantReading(lock);
    if (patient_) answer = Answer(address, secret);
  }
  return answer;
}

SecretLookup KeyringCopy::Answer(const SecretAddress& address, std::string* secret) {
  if (state_ == VaultState::kNotKnownYet) return SecretLookup::kNotKnownYet;
  if (state_ != VaultState::kOpen) return SecretLookup::kUnavailable;
  const auto item = items_.find(address);
  if (item != items_.end()) {
    misses_.erase(address);
    // An entry present without a secret answers kUnavailable.
    if (!item->second) return SecretLookup::kUnavailable;
    *secret = *item->second;
    return SecretLookup::kFound;
  }
  // try_emplace keeps the number from the first miss. For example, an item missed while begun_ is
  // 5 stays kNotKnownYet until read_ reaches at least 6.
  const auto miss = misses_.try_emplace(address, begun_).first;
  return read_ > miss->second ? SecretLookup::kMissing : SecretLookup::kNotKnownYet;
}

void KeyringCopy::Post(std::function<void()> job) {
  Lock lock(mutex_);
  Start();
  jobs_.push_back(std::move(job));
  const uint64_t ticket = ++posted_;
  changed_.notify_all();
  // Jobs run in order and ran_ counts the finished ones, so ran_ >= ticket means this job has run.
  if (patient_) changed_.wait(lock, [&] { return ran_ >= ticket; });
}

void KeyringCopy::Run() {
  Lock lock(mutex_);
  while (true) {
    if (!jobs_.empty()) {
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      // Unlocked while the job runs, so callers can still answer and WriteThrough can take mutex_
      // without deadlocking.
      lock.unlock();
      job();
      // The job and what it captured are destroyed before the lock is taken again.
      job = nullptr;
      lock.lock();
      ++ran_;
      wantReading_ = true;
      changed_.notify_all();
      continue;
    }
    // Stops only after jobs_ has drained.
    if (stopping_) return;
    const bool asked = Clock::now() - lastQuestion_ < kKeyringQuietAfter;
    if (wantReading_ || (asked && Clock::now() - lastReading_ >= kKeyringReadPeriod)) {
      ReadKeyring(lock);
      continue;
    }
    // While questions keep coming it sleeps until the next period; otherwise it sleeps until
    // notified.
    if (asked)
      changed_.wait_until(lock, lastReading_ + kKeyringReadPeriod);
    else
      changed_.wait(lock);
  }
}

// The reading's number is taken before the bus is read with the lock released, so it counts as
// begun after any question asked before this point.
void KeyringCopy::ReadKeyring(Lock& lock) {
  wantReading_ = false;
  const uint64_t number = ++begun_;
  lock.unlock();
  std::vector<KeptSecret> items;
  const VaultState state = bus_->ReadAll(items);
  lock.lock();
  std::map<SecretAddress, std::optional<std::string>> read;
  for (KeptSecret& item : items) {
    // The secret is copied into the map, then the buffer the bus filled is wiped.
    read.emplace(std::move(item.address), item.secret);
    if (item.secret) WipeSecret(*item.secret);
  }
  // A question the copy could not settle before gets its answer now.
  if (state != state_ || read != items_ || !misses_.empty()) ++changes_;
  // Clear wipes the old secrets before the new map takes their place.
  Clear();
  items_.swap(read);
  state_ = state;
  read_ = number;
  lastReading_ = Clock::now();
  changed_.notify_all();
}

void KeyringCopy::Keep(const SecretAddress& address, std::optional<std::string> secret) {
  // An existing secret is wiped before it is overwritten.
  auto [item, added] = items_.try_emplace(address);
  if (!added && item->second) WipeSecret(*item->second);
  item->second = std::move(secret);
  misses_.erase(address);
  ++changes_;
}

// An empty field in the address matches every field of that store, copy and profile.
bool KeyringCopy::Drop(const SecretAddress& address) {
  bool held = false;
  for (auto item = items_.begin(); item != items_.end();) {
    const SecretAddress& kept = item->first;
    const bool named = kept.store == address.store && kept.copy == address.copy &&
                       kept.profile == address.profile &&
                       (address.field.empty() || kept.field == address.field);
    if (!named) {
      ++item;
      continue;
    }
    if (item->second) WipeSecret(*item->second);
    item = items_.erase(item);
    held = true;
  }
  if (held) ++changes_;
  return held;
}

void KeyringCopy::Clear() {
  for (auto& [address, secret] : items_)
    if (secret) WipeSecret(*secret);
  items_.clear();
}

}  // namespace raduru
