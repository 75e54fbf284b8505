#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/base_folder.h"
#include "platform/bytes.h"

namespace {

// A wake-up is one mouse message, four bytes, least significant first, then
// the second start's activation token: its length in one byte and its bytes.
constexpr size_t kWakeMessageSize = 4;
constexpr size_t kMaxTokenSize = 255;
// The variable through which a launcher hands a program its activation token,
// and through which Qt's Wayland platform presents it when a window asks to
// be activated.
constexpr const char* kActivationTokenVariable = "XDG_ACTIVATION_TOKEN";
// How long a second start waits for the running copy before it gives up.
constexpr int kWakeTimeoutMs = 2000;

QString BaseFolderPath() { return QString::fromStdString(BaseFolder()); }

// False when the path is too long for a socket address.
bool SocketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  address = {};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return true;
}

// One later start's connection: its wake-up is read as it comes, and the
// connection ends with it (or when the caller goes away first).
class WakeConnection final : public QObject {
 public:
  using Deliver = std::function<void(const WakeMessage&)>;

  WakeConnection(int fd, Deliver deliver, QObject* parent)
      : QObject(parent),
        fd_(fd),
        deliver_(std::move(deliver)),
        notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &WakeConnection::Read);
  }
  ~WakeConnection() override { close(fd_); }
  WakeConnection(const WakeConnection&) = delete;
  WakeConnection& operator=(const WakeConnection&) = delete;

 private:
  void Read() {
    std::array<char, kWakeMessageSize + 1 + kMaxTokenSize> buffer{};
    const size_t room = buffer.size() - static_cast<size_t>(received_.size());
    const ssize_t count = recv(fd_, buffer.data(), room, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count > 0) received_.append(buffer.data(), count);
    const std::optional<WakeMessage> wake = ParseWakeMessage(received_);
    if (!wake && count > 0 && static_cast<size_t>(count) < room) return;
    // Whatever else the caller sends is dropped with the connection.
    notifier_->setEnabled(false);
    deleteLater();
    if (wake) deliver_(*wake);
  }

  int fd_;
  Deliver deliver_;
  QSocketNotifier* notifier_;
  QByteArray received_;
};

}  // namespace

std::optional<WakeMessage> ParseWakeMessage(const QByteArray& bytes) {
  if (static_cast<size_t>(bytes.size()) < kWakeMessageSize + 1) return std::nullopt;
  const ByteSpan view(reinterpret_cast<const uint8_t*>(bytes.constData()),
                      static_cast<size_t>(bytes.size()));
  const size_t tokenSize = view[kWakeMessageSize];
  if (view.size() < kWakeMessageSize + 1 + tokenSize) return std::nullopt;
  return WakeMessage{ReadU32LE(view, 0), bytes.mid(kWakeMessageSize + 1, tokenSize)};
}

QString InstanceFolder() {
  if (!qEnvironmentVariableIsEmpty(kBaseFolderVariable)) return BaseFolderPath();
  // Qt warns and invents a folder when the variable is missing; ours is quieter.
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;
  }
  return BaseFolderPath();
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() {
  if (lockFd_ >= 0) close(lockFd_);
  if (serverFd_ < 0) return;
  close(serverFd_);
  QFile::remove(socketPath());
}

QString SingleInstance::lockPath() const {
  return QDir(folder_).filePath(QString::fromLatin1(kInstanceMutexName) + ".lock");
}

QString SingleInstance::socketPath() const {
  return QDir(folder_).filePath(QString::fromLatin1(kInstanceMutexName));
}

bool SingleInstance::TryLock() {
  if (lockFd_ >= 0) return true;
  EnsurePrivateFolder(folder_.toStdString());
  // Only the lock matters, not what the file holds: nothing is written to it
  // (a lock file that is written is also flushed, which cost the start a
  // disk flush before its window).
  const int fd = open(QFile::encodeName(lockPath()).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lockFd_ = fd;
    return true;
  }
  const bool heldElsewhere = errno == EWOULDBLOCK;
  close(fd);
  return !heldElsewhere;
}

bool SingleInstance::WakeRunningCopy(uint32_t mouseMessage) {
  QByteArray token = qgetenv(kActivationTokenVariable);
  // A token too long to carry is useless cut, so none is sent.
  if (static_cast<size_t>(token.size()) > kMaxTokenSize) token.clear();
  std::array<uint8_t, kWakeMessageSize> bytes{};
  WriteU32LE(bytes, 0, mouseMessage);
  QByteArray message(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  message.append(static_cast<char>(token.size()));
  message.append(token);

  sockaddr_un address;
  if (!SocketAddress(socketPath(), address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Bounds both the connect (a copy too busy to accept) and the send.
  const timeval timeout{kWakeTimeoutMs / 1000, (kWakeTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const bool sent =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, message.constData(), static_cast<size_t>(message.size()), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(message.size());
  close(fd);
  return sent;
}

bool SingleInstance::Listen(WakeHandler handler) {
  handler_ = std::move(handler);
  if (serverFd_ >= 0) return true;
  sockaddr_un address;
  if (!SocketAddress(socketPath(), address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // With the lock taken, a socket left there belongs to a copy that is gone.
  unlink(address.sun_path);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return false;
  }
  serverFd_ = fd;
  listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::OnConnection);
  return true;
}

void SingleInstance::OnConnection() {
  for (;;) {
    const int client = accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) return;
    // One wake-up per start.
    new WakeConnection(
        client,
        [this](const WakeMessage& wake) {
          // Presented by the platform when the window asks to come forward.
          if (!wake.activationToken.isEmpty())
            qputenv(kActivationTokenVariable, wake.activationToken);
          if (handler_) handler_(wake.mouseMessage);
        },
        this);
  }
}
