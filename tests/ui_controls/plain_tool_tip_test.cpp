// A tooltip holding markup shows the characters typed, never the markup's
// rendering; a plain one is left as it is.
#include "controls/plain_tool_tip.h"

#include <gtest/gtest.h>

#include <QTextDocument>

TEST(PlainToolTip, MarkupShowsAsItsCharacters) {
  for (const QString& text :
       {QStringLiteral("Last attempt failed: <b>Home</b>"),
        QStringLiteral("<img src=\"x\"> & <a href=x>y</a>"), QStringLiteral("<p>two\nlines</p>")}) {
    SCOPED_TRACE(text.toStdString());
    const QString tip = PlainToolTip(text);
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_EQ(shown.toPlainText(), text);
  }
  EXPECT_EQ(PlainToolTip(QStringLiteral("Home 5 < 6")), QStringLiteral("Home 5 < 6"));
}
