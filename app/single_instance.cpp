#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <array>

#include "platform/base_folder.h"
#include "platform/bytes.h"

namespace {

// A wake-up is one mouse message, four bytes, least significant first.
constexpr size_t kWakeMessageSize = 4;
// How long a second start waits for the running copy before it gives up.
constexpr int kWakeTimeoutMs = 2000;

QString BaseFolderPath() { return QString::fromStdString(BaseFolder()); }

}  // namespace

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
  std::array<uint8_t, kWakeMessageSize> bytes{};
  WriteU32LE(bytes, 0, mouseMessage);
  if (socket.write(reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
      static_cast<qint64>(kWakeMessageSize))
    return false;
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
      if (socket->bytesAvailable() < static_cast<qint64>(kWakeMessageSize)) return;
      std::array<uint8_t, kWakeMessageSize> bytes{};
      socket->read(reinterpret_cast<char*>(bytes.data()), bytes.size());
      socket->disconnectFromServer();
      if (handler_) handler_(ReadU32LE(bytes, 0));
    });
  }
}
