// One request to the kernel's nl80211 family and its replies. The card reads
// replies only through the parsers in nl80211_records.h, so tests can stand
// in for the kernel with recorded messages.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace raduru {

struct Nl80211Request {
  uint8_t command = 0;
  bool dump = false;
  std::optional<uint32_t> ifindex;
  std::optional<uint32_t> wiphy;
  bool splitWiphyDump = false;  // lets the kernel spread a wiphy over several replies

  static Nl80211Request For(uint8_t command) {
    Nl80211Request request;
    request.command = command;
    return request;
  }
  Nl80211Request& Dump() {
    dump = true;
    return *this;
  }
  Nl80211Request& OnInterface(uint32_t index) {
    ifindex = index;
    return *this;
  }
  Nl80211Request& OnWiphy(uint32_t index) {
    wiphy = index;
    return *this;
  }
  Nl80211Request& SplitWiphy() {
    splitWiphyDump = true;
    return *this;
  }
};

class Nl80211Transport {
 public:
  virtual ~Nl80211Transport() = default;
  // Sends the request and puts the reply messages, concatenated, in
  // `replies`. 0, or a negative errno (-ENODEV: the interface is gone).
  virtual int Exchange(const Nl80211Request& request, std::vector<uint8_t>& replies) = 0;
};

// A generic netlink socket on the nl80211 family (libnl-genl). Null with the
// reason when the kernel has no such family (no wireless stack loaded).
std::unique_ptr<Nl80211Transport> OpenNl80211(std::string* error);

}  // namespace raduru
