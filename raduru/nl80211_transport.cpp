#include "raduru/nl80211_transport.h"

#include <linux/nl80211.h>
#include <netlink/genl/ctrl.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/bytes.h"
#include "raduru/netlink_attributes.h"

namespace raduru {
namespace {

// A reply that takes longer than this means the kernel will not answer; the
// caller then treats the card as not ready rather than blocking the window.
constexpr time_t kReplyTimeoutSeconds = 1;
// Dumps of a busy scan list run to some hundred kilobytes.
constexpr int kReceiveBufferBytes = 1 << 20;

struct SocketDeleter {
  void operator()(nl_sock* socket) const { nl_socket_free(socket); }
};
struct MessageDeleter {
  void operator()(nl_msg* message) const { nlmsg_free(message); }
};
struct BufferDeleter {
  void operator()(unsigned char* buffer) const { std::free(buffer); }
};

class LibnlTransport final : public Nl80211Transport {
 public:
  LibnlTransport(std::unique_ptr<nl_sock, SocketDeleter> socket, int family)
      : socket_(std::move(socket)), family_(family) {}

  int Exchange(const Nl80211Request& request, std::vector<uint8_t>& replies) override {
    replies.clear();
    std::unique_ptr<nl_msg, MessageDeleter> message(nlmsg_alloc());
    if (!message) return -ENOMEM;
    const int flags = request.dump ? NLM_F_DUMP : 0;
    if (genlmsg_put(message.get(), NL_AUTO_PORT, NL_AUTO_SEQ, family_, 0, flags, request.command,
                    0) == nullptr)
      return -ENOMEM;
    if ((request.ifindex &&
         nla_put_u32(message.get(), NL80211_ATTR_IFINDEX, *request.ifindex) < 0) ||
        (request.wiphy && nla_put_u32(message.get(), NL80211_ATTR_WIPHY, *request.wiphy) < 0) ||
        (request.splitWiphyDump && nla_put_flag(message.get(), NL80211_ATTR_SPLIT_WIPHY_DUMP) < 0))
      return -ENOMEM;
    const int sent = nl_send_auto(socket_.get(), message.get());
    if (sent < 0) return -EIO;
    const uint32_t sequence = nlmsg_hdr(message.get())->nlmsg_seq;
    return Receive(sequence, request.dump, replies);
  }

 private:
  // Reads datagrams until the request is answered: its one reply, the end of
  // its dump, or an error.
  int Receive(uint32_t sequence, bool dump, std::vector<uint8_t>& replies) {
    for (;;) {
      sockaddr_nl peer{};
      unsigned char* raw = nullptr;
      const int length = nl_recv(socket_.get(), &peer, &raw, nullptr);
      std::unique_ptr<unsigned char, BufferDeleter> buffer(raw);
      if (length <= 0) return length == 0 ? -EIO : -ETIMEDOUT;
      NetlinkMessageIterator messages(ByteSpan(raw, static_cast<size_t>(length)));
      while (auto reply = messages.Next()) {
        if (reply->sequence != sequence) continue;  // a late answer to an earlier request
        if (reply->type == NLMSG_DONE) return 0;
        if (reply->type == NLMSG_ERROR) {
          int error = 0;
          if (reply->payload.size() >= sizeof error)
            std::memcpy(&error, reply->payload.data(), sizeof error);
          return error;  // 0 is the acknowledgement of a request without a reply
        }
        if (reply->type < NLMSG_MIN_TYPE) continue;
        const uint8_t* start = reply->payload.data() - NLMSG_HDRLEN;
        replies.insert(replies.end(), start, start + NLMSG_HDRLEN + reply->payload.size());
        // Keep each message at the alignment the walk expects.
        replies.resize(NLMSG_ALIGN(replies.size()), 0);
        if (!dump) return 0;
      }
    }
  }

  std::unique_ptr<nl_sock, SocketDeleter> socket_;
  int family_;
};

}  // namespace

std::unique_ptr<Nl80211Transport> OpenNl80211(std::string* error) {
  std::unique_ptr<nl_sock, SocketDeleter> socket(nl_socket_alloc());
  if (!socket) {
    if (error != nullptr) *error = "no memory for a netlink socket";
    return nullptr;
  }
  if (const int result = genl_connect(socket.get()); result < 0) {
    if (error != nullptr) *error = std::string("generic netlink: ") + nl_geterror(result);
    return nullptr;
  }
  const int family = genl_ctrl_resolve(socket.get(), NL80211_GENL_NAME);
  if (family < 0) {
    if (error != nullptr) *error = "the kernel has no nl80211 (no wireless stack loaded)";
    return nullptr;
  }
  // Replies come as they are; errors arrive as messages even without the
  // acknowledgement flag.
  nl_socket_disable_auto_ack(socket.get());
  nl_socket_enable_msg_peek(socket.get());
  nl_socket_set_buffer_size(socket.get(), kReceiveBufferBytes, 0);
  const timeval timeout{kReplyTimeoutSeconds, 0};
  setsockopt(nl_socket_get_fd(socket.get()), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return std::make_unique<LibnlTransport>(std::move(socket), family);
}

}  // namespace raduru
