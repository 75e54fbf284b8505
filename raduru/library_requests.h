// What the card was told: the last requests made through WLAN_MacOIDRequest,
// kept for tests and demos to read back through the control interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bytes.h"

namespace raduru {

struct RecordedRequest {
  uint32_t oid = 0;
  bool query = false;
  bool ok = false;
  uint32_t status = 0;
  uint32_t length = 0;       // the caller's buffer length
  uint32_t bytes = 0;        // bytes written, read or needed, as reported to the caller
  std::vector<uint8_t> in;   // the caller's bytes before the request (capped)
  std::vector<uint8_t> out;  // the answer bytes of a successful query (capped)
};

class RequestLog {
 public:
  static constexpr size_t kCapacity = 4096;
  // Room for a scan answer of a few dozen networks. A scan buffer is 64 KiB
  // of zeros going in; keeping all of it for every request would make the
  // log's memory grow with scans, not with interest.
  static constexpr size_t kMaxRecordedBytes = 8192;

  // The slot for a new request; the oldest one is reused once the log is full.
  RecordedRequest& Add();
  size_t Count() const { return count_; }
  // 0 is the oldest request kept; null past the end.
  const RecordedRequest* At(size_t index) const;
  void Clear();

  static void Keep(std::vector<uint8_t>& target, ByteSpan bytes);

 private:
  std::vector<RecordedRequest> entries_;
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace raduru
