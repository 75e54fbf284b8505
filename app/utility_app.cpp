/*
 * Starts the program: a Qt application that outlives its window, then the single-instance check
 * that turns a second start into a wake-up of the first. Only the copy holding the lock goes on to
 * load the adapter library from the program's folder, build the main window on it, and wire the
 * hot-plug callback, the tray wake-ups and logind's sleep signal to the window's logic before the
 * event loop runs. Everything is a local of Run, so the instance lock, the window and the sleep
 * watcher last exactly as long as the event loop.
 */
#include "app/utility_app.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

#include "app/main_dlg.h"
#include "app/qt_shell_notify_area.h"
#include "app/qt_timer_service.h"
#include "app/single_instance.h"
#include "app/sleep_watcher.h"
#include "nic/nic_library.h"
#include "platform/autostart.h"
#include "raduru/raduru_control.h"
#include "resources/string_table.h"

namespace {

// The library tells of adapters coming and going from inside one of its
// calls; the window takes the news once that call has returned.
void OnDeviceChange(void* context) {
  auto* window = static_cast<CMainDlg*>(context);
  // Posts to the window's event loop rather than calling the logic from inside the library's
  // callback.
  QMetaObject::invokeMethod(
      window, [window] { window->logic().OnDeviceChange(); }, Qt::QueuedConnection);
}

// A library that drives real cards has no hot-plug export: its adapters are
// then found again by the presence tick.
void SubscribeToDeviceChanges(const std::string& libraryPath, CMainDlg& window) {
  // RTLD_NOLOAD only returns a handle to a copy already in the process and never loads one; a null
  // handle means no copy at that path is loaded.
  void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) return;
  auto* subscribe = reinterpret_cast<decltype(RaduruControl_SetDeviceChangeCallback)*>(
      dlsym(handle, "RaduruControl_SetDeviceChangeCallback"));
  // The window's address is the context the library hands back to OnDeviceChange.
  if (subscribe != nullptr) subscribe(OnDeviceChange, &window);
  // Only drops the reference this dlopen added; the copy loaded earlier stays mapped.
  dlclose(handle);
}

// Centres the frame, title bar included, on the screen's area left free by panels; without a
// screen the window stays where it is.
void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

}  // namespace

int CUtilityApp::Run(int argc, char** argv) {
  QApplication application(argc, argv);
  // The program lives on in the notification area when its window closes.
  application.setQuitOnLastWindowClosed(false);
  const QString programPath = QCoreApplication::applicationFilePath();
  application.setApplicationName(QFileInfo(programPath).completeBaseName());

  // Uses InstanceFolder(); the lock stays held until instance is destroyed when Run returns.
  SingleInstance instance;
  if (!instance.TryLock()) {
    // Its result is not checked: whether or not the running copy was reached, this start ends with
    // 0.
    instance.WakeRunningCopy();
    return 0;
  }
  // Relative paths used from here on resolve against the program's folder.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  MirrorRunKeyToAutostart();

  // The library is taken from beside the executable, never from the loader's search path.
  const std::string libraryPath =
      QCoreApplication::applicationDirPath().toStdString() + "/" + kNicLibraryFileName;
  std::string error;
  const std::unique_ptr<NicLibrary> library = LoadNicLibrary(libraryPath, &error);
  if (!library) {
    const QString message =
        QStringLiteral("Cannot load the adapter library %1: %2")
            .arg(QString::fromStdString(libraryPath), QString::fromStdString(error));
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QString::fromUtf8(LoadResourceString(strings::kCaption)),
                          message);
    // Exit code 2 marks a failed library load, apart from the 0 of a normal end or a second start.
    return 2;
  }

  SystemClock clock;
  QtTimerService timers;
  QtShellNotifyArea shell;
  CMainDlg window({*library, clock, timers, shell,
                   MainDlgEnvironment::ForProgram(programPath.toStdString()),
                   [] { QCoreApplication::quit(); }});
  SubscribeToDeviceChanges(libraryPath, window);
  // Listened for only once the window exists, since the handler calls into its logic; a second
  // start before this point finds no socket and its WakeRunningCopy returns false.
  instance.Listen([&window](uint32_t mouseMessage) { window.logic().OnTrayNotify(mouseMessage); });

  SleepWatcher sleep(
      QDBusConnection::systemBus(), application.applicationName(),
      [&window](std::function<void()> done) { window.logic().OnSuspendQuery(std::move(done)); },
      [&window](const std::string& line) {
        // Sleep-watcher lines reach the log only while the session has a manager; otherwise they
        // are dropped.
        if (CUINICManager* manager = window.logic().session().manager()) manager->WriteLog(line);
      });
  sleep.Start();

  window.show();
  // Centred after show, so the frame geometry used is that of the shown window.
  CentreOnScreen(window);
  return application.exec();
}
