#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <array>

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
    : QObject(parent), folder_(folder), lock_(lockPath()) {
  // The running copy holds the lock for as long as it runs; only a dead
  // holder makes it stale.
  lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::lockPath() const {
  return QDir(folder_).filePath(QString::fromLatin1(kInstanceMutexName) + ".lock");
}

QString SingleInstance::socketPath() const {
  return QDir(folder_).filePath(QString::fromLatin1(kInstanceMutexName));
}

bool SingleInstance::TryLock() {
  EnsurePrivateFolder(folder_.toStdString());
  if (lock_.tryLock(0)) return true;
  return lock_.error() != QLockFile::LockFailedError;
}

bool SingleInstance::WakeRunningCopy(uint32_t mouseMessage) {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(kWakeTimeoutMs)) return false;
  QByteArray token = qgetenv(kActivationTokenVariable);
  // A token too long to carry is useless cut, so none is sent.
  if (static_cast<size_t>(token.size()) > kMaxTokenSize) token.clear();
  std::array<uint8_t, kWakeMessageSize> bytes{};
  WriteU32LE(bytes, 0, mouseMessage);
  QByteArray message(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  message.append(static_cast<char>(token.size()));
  message.append(token);
  if (socket.write(message) != message.size()) return false;
  if (!socket.waitForBytesWritten(kWakeTimeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::Listen(WakeHandler handler) {
  handler_ = std::move(handler);
  if (server_) return server_->isListening();
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
  // With the lock taken, a socket left there belongs to a copy that is gone.
  QLocalServer::removeServer(socketPath());
  return server_->listen(socketPath());
}

void SingleInstance::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // One wake-up per start; whatever else the caller sends is dropped with it.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      const std::optional<WakeMessage> wake =
          ParseWakeMessage(socket->peek(kWakeMessageSize + 1 + kMaxTokenSize));
      if (!wake) return;
      socket->disconnectFromServer();
      // Presented by the platform when the window asks to come forward.
      if (!wake->activationToken.isEmpty())
        qputenv(kActivationTokenVariable, wake->activationToken);
      if (handler_) handler_(wake->mouseMessage);
    });
  }
}
