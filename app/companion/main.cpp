// The companion the window hands over to before the computer sleeps: started
// hidden, it waits for the wake-up that logind announces, starts the utility
// again from the path the utility recorded, and ends.
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

#include "app/model/main_dlg_logic.h"
#include "app/sleep_watcher.h"
#include "platform/processes.h"
#include "platform/registry_key.h"

namespace {

class ResumeRelauncher final : public QObject {
  Q_OBJECT

 public:
  // Starts the recorded program and ends the event loop after the wake-up.
  Q_SLOT void OnPrepareForSleep(bool sleeping) {
    if (sleeping) return;
    CRegistryKey key;
    key.SetRoot(HKEY_CURRENT_USER);
    const std::string program =
        key.OpenKey(kHandOverKeyPath) ? key.ReadString(kHandOverValueName) : std::string();
    if (program.empty() || !StartHidden(program))
      std::fprintf(stderr, "VelkUtilityCtl: could not start the utility again (\"%s\")\n",
                   program.c_str());
    QCoreApplication::quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::systemBus();
  ResumeRelauncher relauncher;
  if (!bus.isConnected() ||
      !bus.connect(QString::fromLatin1(kLoginService), QString::fromLatin1(kLoginPath),
                   QString::fromLatin1(kLoginManagerInterface), QStringLiteral("PrepareForSleep"),
                   &relauncher, SLOT(OnPrepareForSleep(bool)))) {
    std::fputs("VelkUtilityCtl: no system bus to hear the wake-up on\n", stderr);
    return 1;
  }
  return QCoreApplication::exec();
}

#include "main.moc"
