#include "app/qt_shell_notify_area.h"

#include <qpa/qplatformnativeinterface.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "controls/plain_tool_tip.h"
#include "controls/rendered_images.h"

namespace {

// A tray host that does not answer within this time is taken as not up.
// Nothing waits for the answer, so a panel still starting up (busy at log-on)
// gets the bus's whole default time rather than losing the icon.
constexpr int kHostQueryTimeoutMs = 25000;

QIcon IconResource(int number) {
  if (number == 0) return {};
  return LoadNumberedIcon(number);
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

std::vector<uint32_t> MouseMessagesForActivation(QSystemTrayIcon::ActivationReason reason,
                                                 bool notifierItem) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      if (notifierItem) return {kMouseLeftDown, kMouseLeftDoubleClick};
      return {kMouseLeftDown};
    case QSystemTrayIcon::DoubleClick:
      return {kMouseLeftDoubleClick};
    case QSystemTrayIcon::Context:
      return {kMouseContextMenu};
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
      return {};
  }
  return {};
}

QtShellNotifyArea::QtShellNotifyArea(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), sessionBus_(std::move(sessionBus)) {
  watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcherService),
                                     sessionBus_, QDBusServiceWatcher::WatchForRegistration, this);
  connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this,
          &QtShellNotifyArea::OnNotifierHostMayHaveAppeared);
  // A watcher may be up before the panel that shows its items.
  sessionBus_.connect(QString::fromLatin1(kStatusNotifierWatcherService),
                      QString::fromLatin1(kStatusNotifierWatcherPath),
                      QString::fromLatin1(kStatusNotifierWatcherService),
                      QStringLiteral("StatusNotifierHostRegistered"), this,
                      SLOT(OnNotifierHostMayHaveAppeared()));
  if (OnX11()) {
    // Asking for the tray window once makes the platform report its changes.
    EmbeddedTrayIsUp();
    connect(QGuiApplication::platformNativeInterface(), SIGNAL(systemTrayWindowChanged(QScreen*)),
            this, SLOT(OnEmbeddedTrayChanged(QScreen*)));
  }
  AskForNotifierHost();
}

QtShellNotifyArea::~QtShellNotifyArea() = default;

bool QtShellNotifyArea::Add(const ShellIconRecord& record) {
  if (!trayIcon_) {
    if (!hostAnswered_) return false;
    notifierItem_ = hostUp_;
    if (!notifierItem_ && !EmbeddedTrayIsUp()) return false;
    trayIcon_ = std::make_unique<QSystemTrayIcon>();
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, &QtShellNotifyArea::OnActivated);
    shown_ = {};
  }
  added_ = true;
  Apply(record);
  return true;
}

bool QtShellNotifyArea::Modify(const ShellIconRecord& record) {
  if (!trayIcon_) return false;
  Apply(record);
  return added_;
}

bool QtShellNotifyArea::Delete() {
  if (!added_) return false;
  added_ = false;
  trayIcon_->hide();
  return true;
}

bool QtShellNotifyArea::ShowMessage(const std::string& title, const std::string& text) {
  if (!added_) return false;
  trayIcon_->showMessage(QString::fromStdString(title), QString::fromStdString(text),
                         QSystemTrayIcon::Warning);
  return true;
}

void QtShellNotifyArea::AskForNotifierHost() {
  if (hostQuestion_) {
    askAgain_ = true;
    return;
  }
  QDBusMessage question = QDBusMessage::createMethodCall(
      QString::fromLatin1(kStatusNotifierWatcherService),
      QString::fromLatin1(kStatusNotifierWatcherPath),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  question << QString::fromLatin1(kStatusNotifierWatcherService)
           << QStringLiteral("IsStatusNotifierHostRegistered");
  // A watcher that is not running is not up; it is not started for us.
  question.setAutoStartService(false);
  hostQuestion_ =
      new QDBusPendingCallWatcher(sessionBus_.asyncCall(question, kHostQueryTimeoutMs), this);
  connect(hostQuestion_, &QDBusPendingCallWatcher::finished, this,
          &QtShellNotifyArea::OnHostAnswer);
}

void QtShellNotifyArea::OnHostAnswer(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  hostQuestion_ = nullptr;
  if (askAgain_) {
    askAgain_ = false;
    AskForNotifierHost();
    return;
  }
  const QDBusPendingReply<QDBusVariant> reply = *call;
  hostAnswered_ = true;
  hostUp_ = !reply.isError() && reply.value().variant().toBool();
  if (hostUp_ || EmbeddedTrayIsUp()) OnTrayAppeared();
}

bool QtShellNotifyArea::EmbeddedTrayIsUp() const {
  if (!OnX11()) return false;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  QScreen* screen = QGuiApplication::primaryScreen();
  return native && screen && native->nativeResourceForScreen("traywindow", screen) != nullptr;
}

void QtShellNotifyArea::Apply(const ShellIconRecord& record) {
  if (record.icon != shown_.icon) {
    trayIcon_->setIcon(IconResource(record.icon));
    shown_.icon = record.icon;
  }
  if (record.tip != shown_.tip) {
    trayIcon_->setToolTip(PlainToolTip(QString::fromUtf8(record.tip)));
    shown_.tip = record.tip;
  }
  // An icon added before it has a picture shows once it gets one, rather
  // than as an empty spot in the panel.
  if (added_ && !trayIcon_->isVisible() && record.icon != 0) trayIcon_->show();
}

void QtShellNotifyArea::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  for (const uint32_t message : MouseMessagesForActivation(reason, notifierItem_))
    if (listener()) listener()->OnShellNotify(message);
}

void QtShellNotifyArea::OnTrayAppeared() {
  // Qt registers its item with a watcher that comes back by itself; taking
  // the item down and up again would only make the panel drop it meanwhile.
  if (trayIcon_ && notifierItem_) return;
  if (listener()) listener()->OnShellRestarted();
}

void QtShellNotifyArea::OnNotifierHostMayHaveAppeared() { AskForNotifierHost(); }

void QtShellNotifyArea::OnEmbeddedTrayChanged(QScreen*) {
  if (EmbeddedTrayIsUp()) OnTrayAppeared();
}
