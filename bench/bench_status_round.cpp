// One status round through the adapter library with the built-in scenario:
// the OIDs one status tick sends (the connection state and the frame
// counters), with the card associated to an open network. Targets: < 20 us
// through the manager; < 5 us for the OIDs alone on the card every process
// shares when nothing changed (the window polls every second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "nic/ndis.h"
#include "nic/nic_manager.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "profiles/profile_defaults.h"
#include "raduru/raduru_control.h"
#include "tests/support/exported_library.h"
#include "tests/support/test_support.h"

namespace {

struct Request {
  uint32_t oid;
  int query;
  std::vector<uint8_t> in;
};

// The card every process shares (real time) or this process's own
// (simulated time).
enum class Card { kInProcess, kShared };

// The library, associated, and the requests of one tick as the program's
// own code made them.
class StatusRound {
 public:
  explicit StatusRound(Card card) : card_(card) {
    RaduruControl_Reset();
    if (card == Card::kInProcess) RaduruControl_UseSimulatedTime(1);
    clock_.Advance(10000);
    NicInfo info{};
    manager_.GetNICInfo(0, info);
    manager_.SetSelectedNIC(info.AdapterName, static_cast<int32_t>(info.AdapterKind),
                            std::string("\\Software\\Bench\\") + info.AdapterName, 0, 4);
    Profile lobby;
    manager_.GetProfile("", lobby);
    lobby.ProfileName = "Lobby";
    lobby.SSID = "Lobby";
    manager_.ApplyConnection(lobby);
    if (card == Card::kInProcess)
      RaduruControl_AdvanceTime(5000);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(600));

    RaduruControl_RecordRequests(1);
    RaduruControl_ClearRequests();
    Tick();
    for (int i = 0; i < RaduruControl_GetRequestCount(); ++i) {
      RaduruRequest recorded{};
      std::vector<uint8_t> in(4096);
      RaduruControl_GetRequest(i, &recorded, in.data(), static_cast<uint32_t>(in.size()), nullptr,
                               0);
      in.resize(recorded.Length);
      requests_.push_back({recorded.Oid, recorded.Query, std::move(in)});
    }
    connected_ = status_.mediaState == 0;
  }

  void Tick() {
    manager_.RefreshDynamicProperty(status_);
    uint32_t sent = 0;
    uint32_t received = 0;
    manager_.GetTxRxCounts(sent, received);
  }

  Card card() const { return card_; }
  const std::vector<Request>& requests() const { return requests_; }
  bool connected() const { return connected_; }

 private:
  Card card_;
  TempBaseFolder base_;
  ExportedNicLibrary library_;
  FakeClock clock_;
  CUINICManager manager_{library_, clock_};
  DynamicProperty status_;
  std::vector<Request> requests_;
  bool connected_ = false;
};

// One round at a time: the library is one per process. The last one goes at
// exit before the library's own objects: handlers registered after those run
// first.
StatusRound* current = nullptr;

StatusRound& Round(Card card) {
  if (current == nullptr || current->card() != card) {
    delete current;
    current = new StatusRound(card);
    static const int registered = std::atexit([] { delete current; });
    (void)registered;
  }
  return *current;
}

// The tick's OIDs replayed straight through WLAN_MacOIDRequest.
void StatusRoundOids(benchmark::State& state, Card card) {
  const std::vector<Request>& requests = Round(card).requests();
  if (!Round(card).connected()) state.SkipWithError("the card did not associate");
  std::vector<uint8_t> buffer(4096);
  for (auto _ : state) {
    for (const Request& request : requests) {
      std::copy(request.in.begin(), request.in.end(), buffer.begin());
      uint32_t bytes = 0;
      uint32_t status = 0;
      benchmark::DoNotOptimize(WLAN_MacOIDRequest(request.oid, buffer.data(),
                                                  static_cast<uint32_t>(request.in.size()), &bytes,
                                                  request.query, &status));
    }
  }
  state.counters["oids"] = static_cast<double>(requests.size());
}
BENCHMARK_CAPTURE(StatusRoundOids, InProcess, Card::kInProcess);
BENCHMARK_CAPTURE(StatusRoundOids, Shared, Card::kShared);

// The same tick made by the NIC manager and adapter object, parsing included.
void StatusRoundThroughManager(benchmark::State& state, Card card) {
  StatusRound& round = Round(card);
  if (!round.connected()) state.SkipWithError("the card did not associate");
  for (auto _ : state) round.Tick();
}
BENCHMARK_CAPTURE(StatusRoundThroughManager, InProcess, Card::kInProcess);
BENCHMARK_CAPTURE(StatusRoundThroughManager, Shared, Card::kShared);

// What a change by one process costs: a set that the card stores for the
// others (the power mode, toggled), then the next round, which reads it back.
void SetThenStatusRound(benchmark::State& state) {
  StatusRound& round = Round(Card::kShared);
  if (!round.connected()) state.SkipWithError("the card did not associate");
  uint32_t mode = ndis::Ndis802_11PowerModeCAM;
  for (auto _ : state) {
    mode = mode == ndis::Ndis802_11PowerModeCAM ? ndis::Ndis802_11PowerModeMAX_PSP
                                                : ndis::Ndis802_11PowerModeCAM;
    std::vector<uint8_t> buffer = U32Bytes(mode);
    uint32_t bytes = 0;
    uint32_t status = 0;
    WLAN_MacOIDRequest(ndis::OID_802_11_POWER_MODE, buffer.data(), 4, &bytes, WLAN_OID_SET,
                       &status);
    round.Tick();
  }
}
BENCHMARK(SetThenStatusRound);

}  // namespace
