// One copy of the program per user session: a lock file named after the
// instance mutex, and a local socket of the same name through which a second
// start hands its wake-up (the tray double-click) to the running copy.
// A copy killed outright leaves its lock file and socket behind; the lock
// holds the process id, so the next start sees the holder is gone and takes
// both over instead of never starting again.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/shell_icon.h"

class QSocketNotifier;

// What a second start tells the running copy: the tray mouse message to act
// on, and the activation token its launcher gave it (empty when none), with
// which a Wayland compositor lets the running copy's window take focus.
struct WakeMessage {
  uint32_t mouseMessage = 0;
  QByteArray activationToken;
};
// The wake-up in `bytes`; nothing while they do not hold a whole one yet.
std::optional<WakeMessage> ParseWakeMessage(const QByteArray& bytes);

inline constexpr const char* kInstanceMutexName = "{D5B7W678-EP05-1195-EDX7-N771CJH245K3-MZZBSIW}";

// Where the lock and the socket live: the base folder when WLANUTIL_HOME
// moves it (a test's or a second setup's copy is then its own), else the
// user's runtime folder, else the base folder.
QString InstanceFolder();

class SingleInstance final : public QObject {
  Q_OBJECT

 public:
  // Gets the mouse message a later start sent.
  using WakeHandler = std::function<void(uint32_t mouseMessage)>;

  explicit SingleInstance(const QString& folder = InstanceFolder(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the instance lock, held until this object goes. False when another
  // running copy holds it. True otherwise, also when no lock can be made at
  // all (an unwritable folder): this copy then runs unguarded.
  bool TryLock();
  // A second start: sends `mouseMessage`, with this process's activation
  // token, to the running copy. False when no copy could be reached (it has
  // not started listening yet, or it is gone).
  bool WakeRunningCopy(uint32_t mouseMessage = kMouseLeftDoubleClick);
  // The running copy: wake-ups from later starts go to `handler` from now on;
  // a token that came with one is set as this process's activation token first.
  // False when the socket could not be made.
  bool Listen(WakeHandler handler);

  QString lockPath() const;
  QString socketPath() const;

 private:
  void OnConnection();

  QString folder_;
  // An flock on the lock file, which the system lets go of when the process
  // ends however it ends; -1 while not held.
  int lockFd_ = -1;
  // A plain Unix socket rather than Qt's local server, which would bring the
  // whole network module and its libraries into every start.
  int serverFd_ = -1;
  QSocketNotifier* listener_ = nullptr;
  WakeHandler handler_;
};
