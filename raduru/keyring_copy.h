// The desktop keyring as the library's callers meet it: a copy of its state
// and of our items, kept by a thread of its own, so that no call into the
// library waits on the bus (a window calls in on its own thread). The thread
// starts at the first question, reads the keyring then, every few seconds
// while questions keep coming, after every write, and when an answer the
// copy does not have is asked for. Writes to the keyring run there too, in
// the order asked.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "raduru/secret_vault.h"

namespace raduru {

// How often the copy is read anew while it is asked, and how long after the
// last question it keeps doing so.
inline constexpr std::chrono::milliseconds kKeyringReadPeriod{5000};
inline constexpr std::chrono::milliseconds kKeyringQuietAfter{60000};
// How long a patient question waits for the keyring's answer.
inline constexpr std::chrono::milliseconds kKeyringPatience{10000};

class KeyringCopy final : public SecretReader {
 public:
  explicit KeyringCopy(std::shared_ptr<KeyringBus> bus);
  // Runs the writes still asked for, then stops.
  ~KeyringCopy() override;
  KeyringCopy(const KeyringCopy&) = delete;
  KeyringCopy& operator=(const KeyringCopy&) = delete;

  // kNotKnownYet before the first reading.
  VaultState State() override;
  // kNotKnownYet before the first reading, and for an item the copy lacks
  // until a reading begun after it was asked for says it is missing: another
  // program may have just stored it.
  SecretLookup Lookup(const SecretAddress& address, std::string* secret) override;

  // A patient copy answers State and Lookup from a reading begun after the
  // question (waiting kKeyringPatience at most), and Post returns once the
  // job ran: for a program that does one thing and ends, which may wait
  // where a window may not.
  void SetPatient(bool patient);

  // Moves whenever the copy may answer differently than before: a reading
  // found the keyring changed or settled a question, or a job wrote to it.
  uint64_t Changes();

  // The keyring itself, for jobs only: every call goes to the bus, and what
  // they store or forget is kept in the copy at once.
  std::shared_ptr<SecretVault> Through() { return through_; }
  // Runs `job` on the keyring's thread; the copy is read anew after it.
  void Post(std::function<void()> job);
  // Runs `job` there and hands back its result; the caller may wait for it
  // without holding anything the job needs.
  template <typename Result>
  std::future<Result> Ask(std::function<Result()> job) {
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    Post([task] { (*task)(); });
    return result;
  }

 private:
  class WriteThrough;
  using Clock = std::chrono::steady_clock;
  using Lock = std::unique_lock<std::mutex>;

  void Run();
  void ReadKeyring(Lock& lock);
  // Starts the thread at the first question and keeps it reading while asked.
  void Asked();
  void Start();
  // Has a reading begin after now, and with patience waits until it is done.
  void WantReading(Lock& lock);
  SecretLookup Answer(const SecretAddress& address, std::string* secret);
  void Keep(const SecretAddress& address, std::optional<std::string> secret);
  // Takes what `address` names out of the copy; false when it held none.
  bool Drop(const SecretAddress& address);
  void Clear();

  std::shared_ptr<KeyringBus> bus_;
  std::shared_ptr<SecretVault> through_;

  std::mutex mutex_;
  std::condition_variable changed_;
  VaultState state_ = VaultState::kNotKnownYet;
  std::map<SecretAddress, std::optional<std::string>> items_;
  // Readings are numbered as they begin; the copy is the one `read_` made.
  uint64_t begun_ = 0;
  uint64_t read_ = 0;
  bool wantReading_ = false;
  uint64_t changes_ = 0;
  // Items the copy lacked when asked for, with the last reading begun then.
  std::map<SecretAddress, uint64_t> misses_;
  std::deque<std::function<void()>> jobs_;
  uint64_t posted_ = 0;
  uint64_t ran_ = 0;
  bool patient_ = false;
  bool stopping_ = false;
  Clock::time_point lastQuestion_;
  Clock::time_point lastReading_;
  std::thread thread_;
};

}  // namespace raduru
