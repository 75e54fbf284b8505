// A hostile air in the window: network names with shell syntax, terminal
// escapes, markup, C1 controls, bytes that are not UTF-8 and the longest
// name are listed as visible characters, become profiles holding exactly
// their bytes, and reach the tray's tooltip and the Profile page as text.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <nlohmann/json.hpp>

#include "controls/plain_tool_tip.h"
#include "pages/page_site_survey.h"
#include "pages/profile_editor.h"
#include "platform/visible_text.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

const std::vector<std::string> kNames = {
    "$(touch ran1)",
    "\x1b]0;title\x07\x1b[31mRed",
    "<b>bold</b><img src=x>",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",  // 32 bytes, the most an SSID holds
    "a\nb *;'\"\\",
    "\xc2\x9b"
    "31mC1",
    "\xff\xfe\x80not-utf8",
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return out;
}

std::string HostileScenario() {
  nlohmann::json networks = nlohmann::json::array();
  for (size_t i = 0; i < kNames.size(); ++i)
    networks.push_back({{"bssid", "00:1A:2B:3C:00:" + Hex(std::string(1, char(i + 1)))},
                        {"ssidHex", Hex(kNames[i])},
                        {"channel", 1 + i},
                        {"signalDbm", -40 - int(i)}});
  return nlohmann::json{{"adapters",
                         {{{"kind", 6},
                           {"adapterName", "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}"},
                           {"displayName", "Virtual 802.11a/b/g Wireless LAN Card"},
                           {"driverKey", "SYSTEM\\Class\\0007"},
                           {"mac", "02:4A:56:00:10:01"}}}},
                        {"networks", networks}}
      .dump();
}

// A control character other than the line break between a tooltip's lines.
bool HoldsControls(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control && c != QLatin1Char('\n')) return true;
  return false;
}

}  // namespace

TEST_F(PagesTest, HostileNamesAreShownAsTextAndStoredAsTheirBytes) {
  UseScenario(HostileScenario());
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  ASSERT_EQ(list->rowCount(), int(kNames.size()));
  for (int row = 0; row < list->rowCount(); ++row)
    EXPECT_FALSE(HoldsControls(list->item(row, 0)->text())) << row;
  // Markup is shown as its characters; controls as escapes.
  EXPECT_GE(RowOf(list, "<b>bold</b><img src=x>"), 0);
  EXPECT_GE(RowOf(list, "\\x1b]0;title\\x07\\x1b[31mRed"), 0);

  // Each name, double-clicked and saved as the editor shows it, is stored
  // under its own bytes, for its own network.
  for (const std::string& name : kNames) {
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
  ConnectTo(kNames[1]);
  const QString tip = QString::fromUtf8(shell_.shown.tip);
  EXPECT_TRUE(tip.contains(QString::fromStdString(VisibleText(kNames[1])))) << tip.toStdString();
  EXPECT_FALSE(HoldsControls(tip)) << tip.toStdString();
  ConnectTo(kNames[2]);
  EXPECT_EQ(PlainToolTip(QString::fromUtf8(shell_.shown.tip)).contains("<b>"), false);
}
