// The Card Status page read through the real accessibility bus of a desktop
// session (at-spi2-core's bus, started on demand by the session bus), the
// way a screen reader reads it, by a small script over D-Bus.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/test_support.h"

namespace {

constexpr int kSkipped = 77;

TEST(AtSpiSession, TheCardStatusPageReadsAsAScreenReaderExpects) {
  TempBaseFolder home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  // Kept away from the machine's logind: no sleep lock taken by a test.
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent"));
  QProcess utility;
  utility.setProcessEnvironment(environment);
  utility.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  utility.start(QStringLiteral(WLAN_UTILITY_PATH), {});
  ASSERT_TRUE(utility.waitForStarted());

  QProcess reader;
  reader.setProcessChannelMode(QProcess::MergedChannels);
  // Debian's python3, where python3-dbus installs, not one earlier on the PATH.
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(WLAN_SOURCE_DIR "/tests/ui_session_atspi/read_card_status.py")});
  const bool finished = reader.waitForFinished(60000);
  const std::string output = reader.readAll().toStdString();
  utility.terminate();
  utility.waitForFinished(10000);

  ASSERT_TRUE(finished) << output;
  if (reader.exitCode() == kSkipped) GTEST_SKIP() << output;
  EXPECT_EQ(reader.exitCode(), 0) << output;
}

}  // namespace
