// A hostile air in the window: network names with shell syntax, terminal
// escapes, markup, C1 controls, bytes that are not UTF-8 and the longest
// name are listed as visible characters, become profiles holding exactly
// their bytes, and reach the tray's tooltip and the Profile page as text.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>

#include "controls/plain_tool_tip.h"
#include "pages/page_site_survey.h"
#include "pages/profile_editor.h"
#include "platform/visible_text.h"
#include "tests/support/hostile_air.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

// A control character other than the line break between a tooltip's lines.
bool HoldsControls(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\n')) return true;
  return false;
}

}  // namespace

TEST_F(PagesTest, HostileNamesAreShownAsTextAndStoredAsTheirBytes) {
  UseScenario(HostileAirScenario());
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  ASSERT_EQ(list->rowCount(), int(HostileNetworkNames().size()));
  for (int row = 0; row < list->rowCount(); ++row)
    EXPECT_FALSE(HoldsControls(list->item(row, 0)->text())) << row;
  // Markup is shown as its characters; controls as escapes.
  EXPECT_GE(RowOf(list, "<b>bold</b><img src=x>"), 0);
  EXPECT_GE(RowOf(list, "\\x1b]0;title\\x07\\x1b[31mRed"), 0);

  // Each name, double-clicked and saved as the editor shows it, is stored
  // under its own bytes, for its own network.
  for (const std::string& name : HostileNetworkNames()) {
    SCOPED_TRACE(testing::PrintToString(name));
    const QString shown = QString::fromStdString(VisibleText(name));
    modal_.handlers.push_back([](QDialog& editor) {
      editor.findChild<QPushButton*>(QString::fromLatin1(ids::kOk))->click();
      return editor.result();
    });
    ShowPage(ids::site_survey_page::kPage);
    DoubleClickRow(ids::site_survey_page::kList, shown.toStdString());
    Profile stored;
    ASSERT_TRUE(window_->logic().session().LoadProfile(name, stored));
    EXPECT_EQ(stored.SSID, name);
  }
  EXPECT_TRUE(modal_.messages.empty()) << testing::PrintToString(modal_.messages);

  // Connected to the one with terminal escapes: the tray names it without
  // a control character, and as text, not markup.
  const std::string& escapes = HostileNetworkNames()[3];
  const std::string& markup = HostileNetworkNames()[4];
  ConnectTo(escapes);
  const QString tip = QString::fromUtf8(shell_.shown.tip);
  EXPECT_TRUE(tip.contains(QString::fromStdString(VisibleText(escapes)))) << tip.toStdString();
  EXPECT_FALSE(HoldsControls(tip)) << tip.toStdString();
  ConnectTo(markup);
  EXPECT_EQ(PlainToolTip(QString::fromUtf8(shell_.shown.tip)).contains("<b>"), false);
}
