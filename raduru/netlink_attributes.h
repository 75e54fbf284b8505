// Netlink messages and attributes read from bytes the kernel (or a test)
// handed us. Nothing here trusts a length field: a message or an attribute
// whose header or payload would run past its container is never yielded.
// Netlink numbers are in host byte order.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "nic/wlan_api.h"
#include "platform/bytes.h"

namespace raduru {

struct NetlinkMessage {
  uint16_t type = 0;
  uint16_t flags = 0;
  uint32_t sequence = 0;
  ByteSpan payload;  // after the 16-byte header, inside the walked area
};

// Walks the messages of one receive buffer (or of several, concatenated).
class WLAN_EXPORT NetlinkMessageIterator {
 public:
  explicit NetlinkMessageIterator(ByteSpan area) : rest_(area) {}
  std::optional<NetlinkMessage> Next();

 private:
  ByteSpan rest_;
};

struct NetlinkAttribute {
  uint16_t type = 0;  // with the nested and byte-order flags masked off
  ByteSpan payload;
};

// Walks the attributes of one area (a message's or a nested attribute's).
class WLAN_EXPORT AttributeIterator {
 public:
  explicit AttributeIterator(ByteSpan area) : rest_(area) {}
  std::optional<NetlinkAttribute> Next();
  // After Next() returned nothing: the area ended at an attribute boundary.
  bool EndedCleanly() const { return rest_.empty(); }

 private:
  ByteSpan rest_;
};

// The attributes of one area indexed by type; types at or above N are
// ignored, and a repeated type keeps its last payload (as the kernel's own
// parser does).
template <size_t N>
class AttributeTable {
 public:
  explicit AttributeTable(ByteSpan area) {
    AttributeIterator it(area);
    while (auto attribute = it.Next())
      if (attribute->type < N) slots_[attribute->type] = attribute->payload;
  }
  const std::optional<ByteSpan>& operator[](size_t type) const { return slots_[type]; }
  bool Has(size_t type) const { return slots_[type].has_value(); }

 private:
  std::array<std::optional<ByteSpan>, N> slots_{};
};

// Fixed-size payload readers: nothing when the attribute is absent or shorter
// than the value.
template <typename T>
std::optional<T> AttributeValue(const std::optional<ByteSpan>& payload) {
  if (!payload || payload->size() < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, payload->data(), sizeof value);
  return value;
}

// The generic netlink body of a message: its command, and its attributes
// after the 4-byte family header. Nothing for a payload shorter than that.
struct GenericMessage {
  uint8_t command = 0;
  ByteSpan attributes;
};
WLAN_EXPORT std::optional<GenericMessage> GenericBody(const NetlinkMessage& message);

}  // namespace raduru
