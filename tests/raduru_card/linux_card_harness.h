// The Linux card over a stand-in kernel and a sysfs tree, rfkill device and
// owner sockets of the test's own. By default: one station interface wlan0
// on an a/b/g wiphy, associated with "CafeNet" (WPA2-PSK, CCMP) on channel 6.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "raduru/backend.h"
#include "tests/raduru_card/card_harness.h"
#include "tests/raduru_card/nl80211_fixtures.h"
#include "tests/support/test_support.h"

namespace cardtest {

inline constexpr uint32_t kRfkillIndex = 2;

class LinuxHarness {
 public:
  LinuxHarness();

  // Creates the card and selects the first adapter, as the program does.
  void Start();
  // The system bus the card will find its owner on (before Start); the
  // runtime folder then holds the takeover record.
  void UseSystemBus(const std::string& address) { systemBus_ = address; }

  nlfixture::KernelScript& kernel() { return *kernel_; }
  raduru::CardBackend& card() { return *card_; }
  FakeClock& clock() { return clock_; }
  std::vector<raduru::BackendEvent>& events() { return events_; }
  const std::string& folder() const { return folder_.path(); }
  std::string RfkillPath() const { return folder_.path() + "/rfkill"; }

  // Kernel states.
  void Associate(const nlfixture::Station& station = {});
  void Disassociate();
  void SetScan(const std::vector<nlfixture::Bss>& entries);
  // The rfkill device's events, as the kernel lists them on open.
  void SetRfkill(bool soft, bool hard);
  // The requests of one command the kernel has seen.
  size_t Requests(uint8_t command) const;
  // Log lines the card has sent up.
  std::vector<std::string> LogLines() const;

  Reply Query(uint32_t oid, size_t length) { return QueryCard(*card_, oid, length); }
  Reply QueryCustom(uint32_t subcode, size_t length = 12) {
    return QueryCardCustom(*card_, subcode, length);
  }
  Reply Set(uint32_t oid, std::vector<uint8_t> bytes) {
    return SetCard(*card_, oid, std::move(bytes));
  }

  // The access point every default reply describes.
  static nlfixture::Bss CafeNet();

 private:
  TempBaseFolder folder_;
  FakeClock clock_{5000};
  std::shared_ptr<nlfixture::KernelScript> kernel_ = std::make_shared<nlfixture::KernelScript>();
  std::unique_ptr<raduru::CardBackend> card_;
  std::vector<raduru::BackendEvent> events_;
  std::string systemBus_;
};

}  // namespace cardtest
