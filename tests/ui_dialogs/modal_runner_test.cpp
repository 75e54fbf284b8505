// The real message boxes behind the seam, driven by their keys: texts are
// plain (a name holding markup shows as its characters) and a question
// whose Yes loses something answers No to Enter.
#include "pages/modal_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

struct Shown {
  Qt::TextFormat format = Qt::AutoText;
  QString text;
  bool defaultNo = false;
};

// Reads the box that opens next, then presses `key` in it.
void WhenTheBoxOpens(Shown& shown, Qt::Key key) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, &shown, key] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    poll->stop();
    poll->deleteLater();
    shown.format = box->textFormat();
    shown.text = box->text();
    shown.defaultNo = box->defaultButton() == box->button(QMessageBox::No);
    QTest::keyClick(box, key);
  });
  poll->start(10);
}

TEST(ModalRunner, BoxesShowPlainTextAndAQuestionThatLosesDataDefaultsToNo) {
  SetModalRunner(nullptr);
  const QString markup = QStringLiteral("<b>Home</b> <img src=x>");
  Shown shown;
  WhenTheBoxOpens(shown, Qt::Key_Return);
  EXPECT_FALSE(Modal().AskYesNoDefaultNo(nullptr, markup, QMessageBox::Question));
  EXPECT_EQ(shown.format, Qt::PlainText);
  EXPECT_EQ(shown.text, markup);
  EXPECT_TRUE(shown.defaultNo);

  WhenTheBoxOpens(shown, Qt::Key_Return);
  EXPECT_TRUE(Modal().AskYesNo(nullptr, markup, QMessageBox::Question));
  EXPECT_EQ(shown.format, Qt::PlainText);
  EXPECT_FALSE(shown.defaultNo);

  WhenTheBoxOpens(shown, Qt::Key_Return);
  Modal().Warn(nullptr, markup);
  EXPECT_EQ(shown.format, Qt::PlainText);
}

}  // namespace
