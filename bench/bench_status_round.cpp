// One status round through the adapter library with the built-in scenario:
// the OIDs one status tick sends (the connection state and the frame
// counters), with the card associated to an open network. Target: < 20 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "nic/nic_manager.h"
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

// The library, associated, and the requests of one tick as the program's
// own code made them.
class StatusRound {
 public:
  StatusRound() {
    RaduruControl_Reset();
    RaduruControl_UseSimulatedTime(1);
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
    RaduruControl_AdvanceTime(5000);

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

  const std::vector<Request>& requests() const { return requests_; }
  bool connected() const { return connected_; }

 private:
  TempBaseFolder base_;
  ExportedNicLibrary library_;
  FakeClock clock_;
  CUINICManager manager_{library_, clock_};
  DynamicProperty status_;
  std::vector<Request> requests_;
  bool connected_ = false;
};

StatusRound& Round() {
  static StatusRound round;
  return round;
}

// The tick's OIDs replayed straight through WLAN_MacOIDRequest.
void BM_StatusRoundOids(benchmark::State& state) {
  const std::vector<Request>& requests = Round().requests();
  if (!Round().connected()) state.SkipWithError("the card did not associate");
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
BENCHMARK(BM_StatusRoundOids);

// The same tick made by the NIC manager and adapter object, parsing included.
void BM_StatusRoundThroughManager(benchmark::State& state) {
  StatusRound& round = Round();
  if (!round.connected()) state.SkipWithError("the card did not associate");
  for (auto _ : state) round.Tick();
}
BENCHMARK(BM_StatusRoundThroughManager);

}  // namespace
