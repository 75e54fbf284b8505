// The yardstick for the window's idle cost: a bare Qt program with what any
// tray utility has (a tab window, a tray icon and a one-second timer that
// does nothing). Escape hides the window, as it does the utility's.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

namespace {

class Window final : public QTabWidget {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape)
      hide();
    else
      QTabWidget::keyPressEvent(event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  Window window;
  window.setWindowTitle(QStringLiteral("Baseline Tab Window"));
  for (const char* name : {"Card Status", "Profile", "Site Survey", "About"})
    window.addTab(new QLabel(QString::fromLatin1(name)), QString::fromLatin1(name));
  window.resize(600, 420);
  QSystemTrayIcon tray(application.style()->standardIcon(QStyle::SP_ComputerIcon));
  tray.show();
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [] {});
  timer.start(1000);
  window.show();
  return application.exec();
}
