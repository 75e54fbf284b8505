// The tray icon on a real session bus, read back as a desktop panel reads it.
// Runs under dbus-run-session and an X server (Qt's D-Bus tray is not offered
// by the offscreen platform); ctest starts it that way.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

#include "app/model/tray_icon.h"
#include "app/qt_shell_notify_area.h"
#include "tests/support/test_support.h"
#include "tests/ui_session_tray/status_notifier_watcher.h"

// After Qt's headers: X11's headers define names Qt uses.
#include <xcb/xcb.h>

namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// A connection of its own, as a panel has: calls on the program's connection
// would be answered locally, without crossing the bus.
QDBusConnection Reader() {
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
}

QDBusMessage CallAndWait(const QDBusMessage& call) {
  QDBusPendingCall pending = Reader().asyncCall(call, 5000);
  // The item answers from this thread, so the wait must keep events flowing.
  if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000)) return {};
  return pending.reply();
}

QVariant ItemProperty(const QString& item, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      item, kItemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kItemInterface << name;
  const QDBusMessage reply = CallAndWait(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

void CallItem(const QString& item, const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(item, kItemPath, kItemInterface, method);
  call << 10 << 10;
  CallAndWait(call);
}

// One image of an icon as the item sends it: width, height, ARGB bytes.
struct ItemImage {
  int width = 0;
  int height = 0;
  QByteArray argb;
  bool operator==(const ItemImage&) const = default;
};

std::vector<ItemImage> ReadImages(const QDBusArgument& argument) {
  std::vector<ItemImage> images;
  argument.beginArray();
  while (!argument.atEnd()) {
    ItemImage image;
    argument.beginStructure();
    argument >> image.width >> image.height >> image.argb;
    argument.endStructure();
    images.push_back(image);
  }
  argument.endArray();
  return images;
}

std::vector<ItemImage> IconImages(const QString& item) {
  return ReadImages(ItemProperty(item, QStringLiteral("IconPixmap")).value<QDBusArgument>());
}

QString ToolTipTitle(const QString& item) {
  const QDBusArgument tip = ItemProperty(item, QStringLiteral("ToolTip")).value<QDBusArgument>();
  QString iconName, title, text;
  tip.beginStructure();
  tip >> iconName;
  ReadImages(tip);
  tip >> title >> text;
  tip.endStructure();
  return title;
}

bool ItemShown(const QString& item) {
  return ItemProperty(item, QStringLiteral("ToolTip")).isValid();
}

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XReply = std::unique_ptr<T, FreeReply>;

// Whether a top-level window with this title is mapped, asked of the X server.
bool WindowShown(const QByteArray& title) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* x = x11->connection();
  const XReply<xcb_intern_atom_reply_t> name(
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 12, "_NET_WM_NAME"), nullptr));
  const XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
      x, xcb_query_tree(x, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root), nullptr));
  if (!name || !tree) return false;
  const xcb_window_t* windows = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, windows[i]), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    const XReply<xcb_get_property_reply_t> value(xcb_get_property_reply(
        x, xcb_get_property(x, 0, windows[i], name->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (value && QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())),
                            xcb_get_property_value_length(value.get())) == title)
      return true;
  }
  return false;
}

// The program itself, started as a user starts it.
void StartUtility(QProcess& utility) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Kept away from the machine's logind: no sleep lock taken by a test.
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent"));
  utility.setProcessEnvironment(environment);
  utility.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  utility.start(QStringLiteral(WLAN_UTILITY_PATH), {});
}

class TraySession : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run under an X server with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
  }

  bool WaitForRegistrations(int count) {
    return QTest::qWaitFor([&] { return watcher_.registrations().size() >= count; }, 10000);
  }

  WatcherRunner watcher_;
};

// First in the file: Qt settles on its tray backend once per process, when
// the first icon is made, and the panel coming up late must be what it sees.
TEST_F(TraySession, TheIconReachesAPanelThatComesLateAndComesBackAfterItRestarts) {
  QtShellNotifyArea shell;
  CTrayIcon tray(shell);
  std::vector<uint32_t> clicks;
  tray.Create([&](uint32_t message) { clicks.push_back(message); });
  tray.SetIcon(312);
  tray.SetTooltip("802.11 Wireless LAN Card Utility");
  // No panel yet: nothing to show the icon on.
  EXPECT_EQ(shell.trayIcon(), nullptr);

  ASSERT_TRUE(watcher_.Start());
  ASSERT_TRUE(WaitForRegistrations(1));
  const QString item = watcher_.registrations().constFirst();
  EXPECT_EQ(ToolTipTitle(item), QStringLiteral("802.11 Wireless LAN Card Utility"));
  // Our own picture, never a name for the desktop theme to resolve.
  EXPECT_EQ(ItemProperty(item, QStringLiteral("IconName")).toString(), QString());
  const std::vector<ItemImage> noFigure = IconImages(item);
  ASSERT_FALSE(noFigure.empty());
  EXPECT_GE(noFigure.front().width, 16);

  tray.SetIcon(307);
  tray.SetTooltip("SSID : home\nSignal Excellent");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ToolTipTitle(item) == QStringLiteral("SSID : home\nSignal Excellent"); }, 5000));
  const std::vector<ItemImage> excellent = IconImages(item);
  ASSERT_FALSE(excellent.empty());
  EXPECT_NE(excellent, noFigure);

  CallItem(item, QStringLiteral("Activate"));
  CallItem(item, QStringLiteral("ContextMenu"));
  CallItem(item, QStringLiteral("SecondaryActivate"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks.size() >= 3; }, 5000));
  QTest::qWait(100);
  // A panel's click is the item's one activation: it opens the window as a
  // double click does.
  EXPECT_EQ(clicks,
            (std::vector<uint32_t>{kMouseLeftDown, kMouseLeftDoubleClick, kMouseContextMenu}));

  const qsizetype before = watcher_.registrations().size();
  ASSERT_TRUE(watcher_.Restart());
  ASSERT_TRUE(WaitForRegistrations(before + 1));
  const QString again = watcher_.registrations().constLast();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ToolTipTitle(again) == QStringLiteral("SSID : home\nSignal Excellent"); },
      5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return IconImages(again) == excellent; }, 5000));

  tray.SetVisible(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ItemShown(again); }, 5000));
  const qsizetype hidden = watcher_.registrations().size();
  ASSERT_TRUE(watcher_.Restart());
  QTest::qWait(500);
  EXPECT_EQ(watcher_.registrations().size(), hidden);
}

// The program itself, started as a user starts it, shows one of our tray
// pictures with its status as the tooltip, and comes back to a restarted panel.
TEST_F(TraySession, TheUtilityShowsItsOwnIconAndStatusToThePanel) {
  ASSERT_TRUE(watcher_.Start());

  // Our tray pictures as the panel receives them, from an icon of this process.
  QtShellNotifyArea shell;
  CTrayIcon reference(shell);
  reference.Create(nullptr);
  reference.SetIcon(230);
  ASSERT_TRUE(WaitForRegistrations(1));
  const QString referenceItem = watcher_.registrations().constLast();
  std::map<int, std::vector<ItemImage>> pictures;
  std::vector<ItemImage> previous;
  for (const int icon : {230, 307, 308, 309, 310, 311, 312}) {
    reference.SetIcon(icon);
    // Each picture differs from the one before, so a changed one is the new one.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          pictures[icon] = IconImages(referenceItem);
          return !pictures[icon].empty() && pictures[icon] != previous;
        },
        5000));
    previous = pictures[icon];
  }
  reference.SetVisible(false);

  TempBaseFolder home;
  QProcess utility;
  const qsizetype before = watcher_.registrations().size();
  StartUtility(utility);
  ASSERT_TRUE(utility.waitForStarted());
  ASSERT_TRUE(WaitForRegistrations(before + 1));
  const QString item = watcher_.registrations().constLast();
  EXPECT_NE(item, referenceItem);

  EXPECT_FALSE(ToolTipTitle(item).isEmpty());
  EXPECT_EQ(ItemProperty(item, QStringLiteral("IconName")).toString(), QString());
  const std::vector<ItemImage> shown = IconImages(item);
  int shownIcon = 0;
  for (const auto& [icon, images] : pictures)
    if (images == shown) shownIcon = icon;
  EXPECT_NE(shownIcon, 0) << "the item's picture is none of our tray icons";

  const qsizetype registered = watcher_.registrations().size();
  ASSERT_TRUE(watcher_.Restart());
  ASSERT_TRUE(WaitForRegistrations(registered + 1));
  EXPECT_TRUE(watcher_.registrations().mid(registered).contains(item));

  utility.terminate();
  EXPECT_TRUE(utility.waitForFinished(10000));
}

// A panel slow to say whether it shows items holds neither the window nor the
// icon: the window shows while the question is unanswered, the icon comes
// with the answer.
TEST_F(TraySession, TheWindowDoesNotWaitForASlowPanelAndTheIconComesWithItsAnswer) {
  watcher_.HoldAnswers(true);
  ASSERT_TRUE(watcher_.Start());
  TempBaseFolder home;
  QProcess utility;
  StartUtility(utility);
  ASSERT_TRUE(utility.waitForStarted());
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher_.hostQuestions() > 0; }, 10000));
  EXPECT_TRUE(
      QTest::qWaitFor([] { return WindowShown("802.11 Wireless LAN Card Utility"); }, 10000));
  EXPECT_TRUE(watcher_.registrations().isEmpty());

  watcher_.HoldAnswers(false);
  EXPECT_TRUE(WaitForRegistrations(1));

  utility.terminate();
  EXPECT_TRUE(utility.waitForFinished(10000));
}

}  // namespace
