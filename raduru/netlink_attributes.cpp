/*
 * Walks raw netlink buffers. NetlinkMessageIterator takes the 16-byte message headers off an area
 * and yields each payload, AttributeIterator does the same for the 4-byte attribute headers inside
 * a payload, and GenericBody strips the generic netlink header that sits between the two. Each
 * iterator holds only the unread rest of its area and shrinks it by the aligned length of what it
 * yields.
 */
#include "raduru/netlink_attributes.h"

#include <linux/netlink.h>

namespace raduru {
namespace {

constexpr size_t kMessageHeaderSize = 16;
constexpr size_t kAttributeHeaderSize = 4;
constexpr size_t kGenericHeaderSize = 4;

// Rounds up to netlink's 4-byte alignment: 5 becomes 8, and 8 stays 8.
size_t Aligned(size_t length) { return (length + 3) & ~size_t{3}; }

template <typename T>
T HostValue(ByteSpan bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Drops `length` bytes rounded up to the alignment, or all that is left when
// the padding of the last item is missing.
ByteSpan Advance(ByteSpan area, size_t length) {
  const size_t step = Aligned(length);
  return step >= area.size() ? ByteSpan() : area.subspan(step);
}

}  // namespace

std::optional<NetlinkMessage> NetlinkMessageIterator::Next() {
  if (rest_.size() < kMessageHeaderSize) return std::nullopt;
  const uint32_t length = HostValue<uint32_t>(rest_, 0);
  // A length shorter than the header, or one that runs past the buffer, makes the rest unreadable,
  // so the walk stops for good rather than trying to resynchronise.
  if (length < kMessageHeaderSize || length > rest_.size()) {
    rest_ = {};
    return std::nullopt;
  }
  NetlinkMessage message;
  message.type = HostValue<uint16_t>(rest_, 4);
  message.flags = HostValue<uint16_t>(rest_, 6);
  message.sequence = HostValue<uint32_t>(rest_, 8);
  message.payload = rest_.subspan(kMessageHeaderSize, length - kMessageHeaderSize);
  rest_ = Advance(rest_, length);
  return message;
}

std::optional<NetlinkAttribute> AttributeIterator::Next() {
  if (rest_.size() < kAttributeHeaderSize) return std::nullopt;
  const uint16_t length = HostValue<uint16_t>(rest_, 0);
  // Unlike the message walk, rest_ is left as it is here, so EndedCleanly() reports false after a
  // malformed attribute.
  if (length < kAttributeHeaderSize || length > rest_.size()) return std::nullopt;
  NetlinkAttribute attribute;
  attribute.type = static_cast<uint16_t>(HostValue<uint16_t>(rest_, 2) & NLA_TYPE_MASK);
  attribute.payload = rest_.subspan(kAttributeHeaderSize, length - kAttributeHeaderSize);
  rest_ = Advance(rest_, length);
  return attribute;
}

std::optional<GenericMessage> GenericBody(const NetlinkMessage& message) {
  if (message.payload.size() < kGenericHeaderSize) return std::nullopt;
  // The first header byte is the command; the remaining header bytes are skipped.
  return GenericMessage{message.payload[0], message.payload.subspan(kGenericHeaderSize)};
}

}  // namespace raduru
